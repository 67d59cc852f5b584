/*
 * Writes finished output to one target, either as legacy lines led by a level byte or as tagged
 * flat records, and trace lines to a file of their own. A flat record may be built over several
 * calls: `recordOpen_` tells whether one is still unfinished, and a newline ends it. An API dump
 * points the target at a file in the trace folder between its open and close calls. Without a
 * trace folder, trace and dump files are skipped and the result is still OK.
 */
#include "document/OutputWriters.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "document/ApiDumpSink.h"
#include "platform/ProcessLauncher.h"
#include "platform/ShellOpener.h"
#include "store/ResultCodes.h"

namespace {

// Indexed by record kind; each name is padded to ten characters so that the headers line up.
constexpr std::array<std::string_view, FlatKindRecord::kCount> kKindNames = {
    "          ", "NEWLINE   ", "PART      ", "PARA      ", "SUBPARA   ", "SPEC NOTE ", "SECTN TOPL",
    "HDR PRJNAM", "HDR TITLE ", "HDR NUMBER", "HDR DATE  ", "HDR PAGENO", "TABLE     ", "TBL ENTRY ",
};

constexpr unsigned char kFiller = 0xB6;

// Leading blanks of 21 or more put the line at a paragraph level: level k
// stands for column 16 + 5k + 1.
int levelOf(int leadingBlanks) { return leadingBlanks >= 21 ? std::min(9, (leadingBlanks - 16) / 5) : 0; }

int leadingBlanks(std::string_view text) {
    const std::size_t n = text.find_first_not_of(' ');
    return static_cast<int>(n == std::string_view::npos ? text.size() : n);
}

}  // namespace

// The trace folder stays set, so a trace can be opened again afterwards.
void OutputWriters::reset() {
    target_.closeFile();
    target_.dropBuffer();
    trace_.close();
    apiDumpPath_.clear();
    recordOpen_ = false;
}

// Gives an empty path when no folder is set or the name is not a single path component. The
// explicit length 3 keeps the NUL in the set of refused characters.
std::string OutputWriters::tracePath(std::string_view fileName) const {
    if (traceFolder_.empty() || fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        return {};
    }
    return (std::filesystem::path(traceFolder_) / std::string(fileName)).string();
}

int OutputWriters::openTraceFile(std::string_view fileName, bool append) {
    trace_.close();
    // With no folder the trace stays closed, and writeTraceLine then drops its lines.
    if (traceFolder_.empty()) return rc::OK;
    const std::string path = tracePath(fileName);
    if (path.empty()) return rc::BAD_ARGUMENT;
    return trace_.open(path, append);
}

void OutputWriters::writeTraceLine(std::string_view chars) {
    if (!trace_.isOpen()) return;
    trace_.write(chars.substr(0, chars.find('\0')));
    trace_.write(kLineEnd);
}

void OutputWriters::writeLegacyLine(std::string_view chars, std::string_view attrs, int, int) {
    std::size_t n = std::min(chars.find('\0'), chars.size());

    std::string marks;
    bool underlined = false;
    const std::size_t marked = std::min(n, attrs.size());
    // All attributes are joined first, so that a line without any underline bit skips the marking
    // loop.
    unsigned char any = 0;
    for (std::size_t i = 0; i < marked; ++i) any |= static_cast<unsigned char>(attrs[i]);
    for (std::size_t i = 0; (any & 0x80) != 0 && i < marked; ++i) {
        if (static_cast<unsigned char>(attrs[i]) & 0x80) {
            if (!underlined) marks.assign(n, ' ');
            underlined = true;
            marks[i] = '_';
        }
    }
    while (n > 0 && static_cast<unsigned char>(chars[n - 1]) == kFiller) --n;
    // At least one '_' is present here, so the search finds a position.
    if (underlined) marks.erase(marks.find_last_not_of(' ') + 1);

    const std::string_view text = chars.substr(0, n);
    const int level = levelOf(leadingBlanks(text));
    // 28 leading blanks give level 2 and `from` 26: the level byte replaces 26 blanks and two stay
    // in the body. `from` is at most the number of leading blanks, so no text is cut.
    const std::size_t from = level ? static_cast<std::size_t>(5 * level + 16) : 0;
    // The line in its three pieces, without building it first.
    const char levelByte = static_cast<char>(level);
    const std::string_view body = text.substr(from);
    target_.write(std::string_view(&levelByte, 1));
    target_.write(body);
    target_.write(kLineEnd);

    // The underline follows as a line of its own, with a level taken from its own leading blanks,
    // which may differ from the text's. Its first byte is '@' for level 0, 'A' for 1, up to 'I'
    // for 9.
    if (underlined && text.size() > from) {
        const int markLevel = levelOf(leadingBlanks(marks));
        const std::size_t markFrom = markLevel ? static_cast<std::size_t>(5 * markLevel + 16) : 0;
        std::string markLine(1, static_cast<char>('@' + markLevel));
        markLine.append(std::string_view(marks).substr(markFrom));
        markLine.append(kLineEnd);
        target_.write(markLine);
    }
}

void OutputWriters::writeFlatRecord(const FlatKindRecord* kind, std::optional<std::string_view> text, int newline) {
    // A kind other than 0 starts a new header even while a record is open; kind 0 does so only
    // when none is open, otherwise its text continues the record.
    if (kind && (!recordOpen_ || kind->kind != 0)) {
        // A kind outside the table gets the blank name of entry 0.
        const bool known = kind->kind >= 0 && kind->kind < FlatKindRecord::kCount;
        std::string head = "[";
        head.append(kKindNames[static_cast<std::size_t>(known ? kind->kind : 0)]);
        head.append("]");
        recordOpen_ = true;
        if (newline == 0 && text) {
            // The label, left-aligned in ten characters.
            std::string label(text->substr(0, std::min<std::size_t>(text->find('\0'), 10)));
            label.resize(10, ' ');
            target_.write(head + "[" + label + "]");
            return;
        }
        // The position, as in "[BODY  3: 2]", takes twelve characters for one- and two-digit
        // numbers, as do the bracketed label and the blank filling, so the text starts in the same
        // column.
        if (kind->kind == FlatKindRecord::kTableEntry) {
            char position[48];
            std::snprintf(position, sizeof position, "[%s %2d:%2d]", kind->bodyFlag ? "BODY" : "HEAD", kind->row,
                          kind->column);
            head.append(position);
        } else {
            head.append(12, ' ');
        }
        target_.write(head);
    }
    if (text && !text->empty()) {
        target_.write(*text);
        recordOpen_ = true;
    }
    if (newline) {
        // A newline with no open record writes nothing, so repeated newlines leave no empty lines.
        if (recordOpen_) target_.write(kLineEnd);
        recordOpen_ = false;
    }
}

int OutputWriters::openApiDump(OutputCallback& cb) {
    // Other callbacks do not write a dump file, so the target is left alone for them.
    if (!dynamic_cast<ApiDumpSink*>(&cb)) return rc::OK;
    recordOpen_ = false;
    apiDumpPath_.clear();
    const std::string path = tracePath(kApiDumpName);
    if (path.empty()) return rc::OK;
    const int result = target_.openFile(path);
    // The path is kept only after a successful open, so closeApiDump shows no file that could not
    // be opened.
    if (result == rc::OK) apiDumpPath_ = path;
    return result;
}

int OutputWriters::closeApiDump(OutputCallback& cb) {
    if (!dynamic_cast<ApiDumpSink*>(&cb)) return rc::OK;
    target_.closeFile();
    // Taking the path out clears it, so a second close does not show the file again.
    const std::string path = std::exchange(apiDumpPath_, std::string());
    if (!path.empty() && ProcessLauncher::current().available()) ShellOpener::current().viewText(path, true);
    return rc::OK;
}

void OutputWriters::logMessage(std::string_view message) {
    if (log_) log_->logMessage(message);
}

void OutputWriters::logLine(std::string_view message) {
    if (log_) log_->logLine(message);
}

// Skips the four-character prefix and stops at the first '@' or NUL, with at most 24 characters
// kept: ".?AVEmpty@@" gives "Empty".
std::string rttiClassName(std::string_view decoratedName) {
    if (decoratedName.size() <= 4) return {};
    std::string_view name = decoratedName.substr(4);
    name = name.substr(0, std::min(name.find('@'), name.find('\0')));
    return std::string(name.substr(0, 24));
}

OutputWriters& outputWriters() {
    static OutputWriters writers;
    return writers;
}
