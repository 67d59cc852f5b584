/*
 * Rewrites the section numbers in a text file by way of a lookup table. The file is read whole,
 * each line goes through the line routine with a lookup bound to the open table, and the results
 * are collected before anything is written. Backup and replacement then share one result code, so
 * a failure at either step stops the rest.
 */
#include "headers/TextFileRenumbering.h"

#include <algorithm>

#include "common/FileHelpers.h"
#include "common/SectionNumberText.h"
#include "headers/SectionXrefTable.h"
#include "platform/MessageSink.h"
#include "text/references/ReferenceScanners.h"

namespace {

constexpr int kLastColumn = 999;
constexpr std::size_t kLongestKey = 14;

void say(const std::string& text) { MessageSink::current().show(text, programTitle(), MessageIcon::None); }

}  // namespace

std::string TextFileRenumbering::renumberLine(std::string line, bool spaces, const Lookup& lookup, int& converted) {
    int column = 1;
    for (;;) {
        SectionReferenceMatch match{};
        std::string title;
        int end = kLastColumn;
        const std::size_t at = findSectionReference(line, title, column, &end, &match);
        if (at == kNoReference) break;
        // Form 1 takes five characters whatever length the match reports; other forms take the
        // reported length, cut to 14. The substr below may return fewer at the end of the line,
        // which is why later steps use number.size().
        const std::size_t length = match.form == 1 ? 5 : std::min<std::size_t>(
                                                              static_cast<std::size_t>(match.numberLength), kLongestKey);
        const std::string number = line.substr(at, length);
        std::string found;
        std::size_t next = at + number.size();
        if (lookup(number, found) == 1) {
            std::string shown = formatSectionNumberText(found);
            if (!spaces) shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
            // The old number's own length is replaced wherever it stands.
            line = line.substr(0, at) + shown + line.substr(std::min(at + number.size(), line.size()));
            next = at + shown.size();
            ++converted;
        } else {
            say("Section number '" + number + "' not found.");
        }
        // Never back to a column already searched.
        column = std::max(static_cast<int>(next) + 1, column + 1);
    }
    return line;
}

std::string TextFileRenumbering::backupName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot inside a folder name is no extension: "/a.b/spec" becomes "/a.b/spec.bak", and
    // "/a.b/spec.txt" gives the same name.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".bak";
}

TextFileRenumbering::Result TextFileRenumbering::renumberFile(const std::string& path, const std::string& xrefPath) {
    Result result;
    std::int64_t size = 0;
    if (!fileExists(path, &size)) {
        say("Severe: File is not accessible!");
        return result;
    }
    if (size == 0) {
        say("Warning: File is empty!");
        return result;
    }
    std::string original;
    StringList lines;
    // Read twice on purpose: the raw text feeds the backup unchanged, the split lines feed the
    // conversion.
    if (readFileToBuffer(path, original) != 0 || readFileLines(path, lines) != 0) {
        say("Severe: File cannot be read!");
        return result;
    }
    const bool spaces = MessageSink::current().show("Want spaces in new section numbers?", programTitle(),
                                                    MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;

    SectionXrefTable table(xrefPath);
    StringList kept;
    // If the table does not open, kept stays empty, the write step is skipped and the file is left
    // untouched.
    if (table.openXrefTable() == 0) {
        const Lookup lookup = [&table](std::string_view number, std::string& number2004) {
            SectionXrefTable::Record record;
            const int found = table.seekXrefRecord(0, SectionXrefTable::kIndex, number, record);
            if (found == 1) number2004 = record.number2004;
            return found;
        };
        for (std::string& line : lines) kept.push_back(renumberLine(std::move(line), spaces, lookup, result.converted));
        table.closeRecordset();
    }

    if (!kept.empty()) {
        // The old text goes to the backup first (a copy: the file itself is
        // never missing), then the new text replaces the file in one rename.
        const std::string backup = backupName(path);
        if (localPath(backup) != localPath(path)) result.written = writeWholeFile(backup, original, true);
        std::string text;
        // Each step runs only while written is still 0, so a failed backup keeps the file from
        // being replaced.
        if (result.written == 0) result.written = linesToBuffer(text, 0, kept);
        if (result.written == 0) result.written = writeWholeFile(path, text, true);
        if (result.written != 0) {
            MessageSink::current().show("Severe: File cannot be written! (rc=" + std::to_string(result.written) + ")",
                                        programTitle(), MessageIcon::Warning);
            // The file does not hold the new numbers, so none count as converted.
            result.converted = 0;
            return result;
        }
        result.lines = static_cast<int>(kept.size());
    }
    say("Converted " + std::to_string(result.converted) + " section numbers on " + std::to_string(result.lines) +
        " lines.");
    return result;
}
