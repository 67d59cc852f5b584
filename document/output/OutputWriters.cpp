#include "document/output/OutputWriters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/lexer/ByteScan.h"
#include "document/output/ApiDumpSink.h"
#include "platform/ProcessLauncher.h"
#include "platform/ResultCodes.h"
#include "platform/ShellOpener.h"

namespace {

constexpr std::array<std::string_view, FlatKindRecord::kCount> kKindNames = {
    "          ", "NEWLINE   ", "PART      ", "PARA      ", "SUBPARA   ", "SPEC NOTE ", "SECTN TOPL",
    "HDR PRJNAM", "HDR TITLE ", "HDR NUMBER", "HDR DATE  ", "HDR PAGENO", "TABLE     ", "TBL ENTRY ",
};

constexpr unsigned char kFiller = 0xB6;

// Leading blanks of 21 or more put the line at a paragraph level: level k
// stands for column 16 + 5k + 1.
int levelOf(int leadingBlanks) { return leadingBlanks >= 21 ? std::min(9, (leadingBlanks - 16) / 5) : 0; }

// Blanks at the start of chars[0..n), eight at a time.
std::size_t leadingBlanks(const char* chars, std::size_t n) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, chars + i, 8);
        if (const std::uint64_t other = word ^ kBlanks) {
            if constexpr (std::endian::native == std::endian::little) return i + std::countr_zero(other) / 8;
            break;
        }
    }
    while (i < n && chars[i] == ' ') ++i;
    return i;
}

// The characters of n cells into chars; whether any cell is underlined,
// and whether any character is a NUL.
struct Unpacked {
    bool underlined = false;
    bool nul = false;
};

Unpacked unpackChars(char* chars, const Cell* cells, std::size_t n) {
    int underlined = 0;
    int nul = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen cells at a time; a last short piece overlaps the one before.
    if (n >= 16) {
        const __m128i low = _mm_set1_epi16(0x00FF);
        const __m128i zero = _mm_setzero_si128();
        const auto block = [&](std::size_t at) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at + 8));
            const __m128i ch = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
            const __m128i attr = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(chars + at), ch);
            underlined |= _mm_movemask_epi8(attr);
            nul |= _mm_movemask_epi8(_mm_cmpeq_epi8(ch, zero));
        };
        for (; i + 16 <= n; i += 16) block(i);
        if (i < n) block(n - 16);
        i = n;
    }
#endif
    for (; i < n; ++i) {
        chars[i] = static_cast<char>(cells[i].ch);
        underlined |= cells[i].attr & 0x80;
        nul |= cells[i].ch == 0;
    }
    return {underlined != 0, nul != 0};
}

// Copies n characters (a line's worth, no more than the scratch holds);
// the count before the first NUL, n when there is none.
std::size_t copyToNul(char* to, const char* from, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen at a time; a last short piece overlaps the one before.
    if (n >= 16) {
        const __m128i zero = _mm_setzero_si128();
        int nul = 0;
        const auto block = [&](std::size_t at) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), c);
            nul |= _mm_movemask_epi8(_mm_cmpeq_epi8(c, zero));
        };
        for (; i + 16 <= n; i += 16) block(i);
        if (i < n) block(n - 16);
        if (!nul) return n;
        return static_cast<std::size_t>(static_cast<const char*>(std::memchr(from, 0, n)) - from);
    }
#endif
    if (n >= 4 && n <= 16) {
        // The first and the last word, which between them cover all n: a
        // short line is copied without a step per character.
        const bool nul = n >= 8 ? bytescan::copyEnds<std::uint64_t>(to, from, n) != 0
                                : bytescan::copyEnds<std::uint32_t>(to, from, n) != 0;
        if (!nul) return n;
        return static_cast<std::size_t>(static_cast<const char*>(std::memchr(from, 0, n)) - from);
    }
    for (; i < n; ++i) {
        if (from[i] == 0) return i;
        to[i] = from[i];
    }
    return n;
}

}  // namespace

void OutputWriters::reset() {
    target_.closeFile();
    target_.dropBuffer();
    trace_.close();
    apiDumpPath_.clear();
    recordOpen_ = false;
}

std::string OutputWriters::tracePath(std::string_view fileName) const {
    if (traceFolder_.empty() || fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        return {};
    }
    return (std::filesystem::path(traceFolder_) / std::string(fileName)).string();
}

int OutputWriters::openTraceFile(std::string_view fileName, bool append) {
    trace_.close();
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

void OutputWriters::writeLegacyLine(std::size_t blanks, std::span<const Cell> cells, int, int) {
    // An empty line is its level byte 0 and the line end: blank lines
    // between paragraphs come often enough to skip the scratch for them.
    if (cells.empty() && blanks == 0) {
        writeEmptyLine();
        return;
    }
    // The line and its mark line are built in one piece of scratch and
    // written at once: the level byte goes just before the text, over the
    // last leading blank it leaves out.  Cell i of the line is cells[i -
    // blanks] from `blanks` on; the blank cells before carry no underline.
    std::size_t n = blanks + cells.size();
    char* const chars = lineScratch(blanks, n);
    const Unpacked unpacked = unpackChars(chars + blanks, cells.data(), cells.size());
    bool underlined = unpacked.underlined;
    // The characters end at the first NUL.
    if (unpacked.nul) {
        n = static_cast<std::size_t>(static_cast<const char*>(std::memchr(chars, 0, n)) - chars);
        underlined = false;
        for (std::size_t i = blanks; i < n; ++i) underlined |= (cells[i - blanks].attr & 0x80) != 0;
    }
    finishLegacyLine(blanks, n, underlined, [&](std::size_t i) { return (cells[i - blanks].attr & 0x80) != 0; });
}

void OutputWriters::writeLegacyChars(std::size_t blanks, std::string_view text, std::uint8_t attr) {
    std::size_t n = blanks + text.size();
    char* const chars = lineScratch(blanks, n);
    // The characters end at the first NUL.
    n = blanks + copyToNul(chars + blanks, text.data(), text.size());
    const bool marks = (attr & 0x80) != 0;
    finishLegacyLine(blanks, n, marks && n > blanks, [marks](std::size_t) { return marks; });
}

char* OutputWriters::lineScratch(std::size_t blanks, std::size_t n) {
    constexpr std::size_t kShortBlanks = 64;  // blanked in one fixed-size store
    const std::size_t need = std::max(2 * n + 8, kShortBlanks + 8);
    if (line_.size() < need) line_.resize(need);
    char* const chars = line_.data() + 1;
    // A constant size for the common short lead: stores in line, no call.
    if (blanks <= kShortBlanks) {
        std::memset(chars, ' ', kShortBlanks);
    } else {
        std::memset(chars, ' ', blanks);
    }
    return chars;
}

template <class UnderlinedAt>
void OutputWriters::finishLegacyLine(std::size_t blanks, std::size_t n, bool underlined, UnderlinedAt underlinedAt) {
    char* const base = line_.data();
    char* const chars = base + 1;
    const std::size_t marked = n;
    while (n > 0 && static_cast<unsigned char>(chars[n - 1]) == kFiller) --n;

    // The first `blanks` characters are blanks already.
    const std::size_t known = std::min(blanks, n);
    const int level = levelOf(static_cast<int>(known + leadingBlanks(chars + known, n - known)));
    const std::size_t from = level ? static_cast<std::size_t>(5 * level + 16) : 0;
    base[from] = static_cast<char>(level);
    char* end = chars + n;
    *end++ = '\r';
    *end++ = '\n';

    if (underlined && n > from) {
        // '_' under each underlined cell (i >= blanks), up to the last one.
        std::size_t first = blanks;
        while (!underlinedAt(first)) ++first;
        std::size_t last = marked;
        while (!underlinedAt(last - 1)) --last;
        const int markLevel = levelOf(static_cast<int>(first));
        const std::size_t markFrom = markLevel ? static_cast<std::size_t>(5 * markLevel + 16) : 0;
        *end++ = static_cast<char>('@' + markLevel);
        std::size_t i = markFrom;
        for (; i < blanks && i < last; ++i) *end++ = ' ';
        for (; i < last; ++i) *end++ = underlinedAt(i) ? '_' : ' ';
        *end++ = '\r';
        *end++ = '\n';
    }
    target_.write(std::string_view(base + from, static_cast<std::size_t>(end - (base + from))));
}

void OutputWriters::writeFlatRecord(const FlatKindRecord* kind, std::optional<std::string_view> text, int newline) {
    if (kind && (!recordOpen_ || kind->kind != 0)) {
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
        if (recordOpen_) target_.write(kLineEnd);
        recordOpen_ = false;
    }
}

int OutputWriters::openApiDump(OutputCallback& cb) {
    if (!dynamic_cast<ApiDumpSink*>(&cb)) return rc::OK;
    recordOpen_ = false;
    apiDumpPath_.clear();
    const std::string path = tracePath(kApiDumpName);
    if (path.empty()) return rc::OK;
    const int result = target_.openFile(path);
    if (result == rc::OK) apiDumpPath_ = path;
    return result;
}

int OutputWriters::closeApiDump(OutputCallback& cb) {
    if (!dynamic_cast<ApiDumpSink*>(&cb)) return rc::OK;
    target_.closeFile();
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
