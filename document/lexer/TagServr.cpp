#include "document/lexer/TagServr.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/formatter/StandardPrefix.h"
#include "document/lexer/ByteScan.h"
#include "document/lexer/NewInputStream.h"
#include "document/lexer/PackedKeyIndex.h"
#include "document/output/ConversionLogSink.h"
#include "platform/PathMapper.h"

namespace {

// Refill when fewer characters than this remain unread.
constexpr std::size_t kRefillMargin = 10;
// Text in a region may end no later than its last position but one.
constexpr std::size_t kTextLimit = TagServr::kRegionSize - 2;
constexpr std::string_view kCloseTag = "</standref>";
constexpr std::size_t kMaxEntityName = 10;
constexpr std::size_t kMaxKeyword = 20;
constexpr std::string_view kPopTextPrefix = "            text='";
constexpr std::size_t kPopTextLine = 120;

constexpr std::size_t npos = std::string::npos;

// A read's first run is copied as this many characters (at least a read).
constexpr std::size_t kFixedCopy = bytescan::stepped(TagServr::kReadLength);
// It fits in the region after the longest rest and carry.
static_assert(TagServr::kMiddle + TagServr::kMaxCarry + kFixedCopy <= TagServr::kRegionSize);

char foldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

std::size_t findNoCase(std::string_view text, std::size_t from, std::string_view what) {
    if (what.empty() || text.size() < what.size()) return npos;
    const std::size_t last = text.size() - what.size();
    if (!isLetter(what[0]) && what.size() >= 8 && what.size() <= 16) {
        // Candidates found by their first character, which has no case,
        // each checked in two words that overlap rather than character by
        // character (a region holds many tags, and how far each matches
        // would be guessed wrong).  OR-ing 0x20 into a byte makes the
        // lower-case letter of either case and of nothing else, so the
        // letters are folded and the other bytes compared exactly.
        const std::size_t second = what.size() - 8;
        std::array<char, 16> folds{};
        std::array<char, 16> lower{};
        for (std::size_t k = 0; k < what.size(); ++k) {
            folds[k] = isLetter(what[k]) ? 0x20 : 0;
            lower[k] = static_cast<char>(what[k] | folds[k]);
        }
        std::uint64_t headFold = 0;
        std::uint64_t tailFold = 0;
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&headFold, folds.data(), 8);
        std::memcpy(&tailFold, folds.data() + second, 8);
        std::memcpy(&head, lower.data(), 8);
        std::memcpy(&tail, lower.data() + second, 8);
        for (std::size_t i = from; i <= last;) {
            const char* hit = bytescan::findByte(text.data() + i, text.data() + last + 1, what[0]);
            if (hit == nullptr) return npos;
            std::uint64_t first = 0;
            std::uint64_t next = 0;
            std::memcpy(&first, hit, 8);
            std::memcpy(&next, hit + second, 8);
            if ((((first | headFold) ^ head) | ((next | tailFold) ^ tail)) == 0)
                return static_cast<std::size_t>(hit - text.data());
            i = static_cast<std::size_t>(hit - text.data()) + 1;
        }
        return npos;
    }
    if (!isLetter(what[0])) {
        // Candidates found by their first character, which has no case.
        for (std::size_t i = from; i <= last;) {
            const char* hit = bytescan::findByte(text.data() + i, text.data() + last + 1, what[0]);
            if (hit == nullptr) return npos;
            i = static_cast<std::size_t>(hit - text.data());
            std::size_t k = 1;
            while (k < what.size() && foldCase(text[i + k]) == foldCase(what[k])) ++k;
            if (k == what.size()) return i;
            ++i;
        }
        return npos;
    }
    for (std::size_t i = from; i <= last; ++i)
        if (equalsNoCase(text.substr(i, what.size()), what)) return i;
    return npos;
}

#if defined(__SSE2__)
// Bit i set where p[i] is a, b or c, for the sixteen characters at p.
inline unsigned matchAny16(const char* p, char a, char b, char c) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ab = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(a)), _mm_cmpeq_epi8(chunk, _mm_set1_epi8(b)));
    const __m128i hits = _mm_or_si128(ab, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(c)));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The first a or b in region[from, to), else `to`.  Names and values are
// short: sixteen characters a step (a region is followed by sixteen
// readable ones; hits past `to` do not count).
[[gnu::always_inline]] inline std::size_t firstOfTwo(const char* region, std::size_t from, std::size_t to, char a,
                                                     char b) {
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    for (std::size_t q = from; q < to; q += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(region + q));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, wantA), _mm_cmpeq_epi8(chunk, wantB));
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits))) {
            const std::size_t at = q + static_cast<std::size_t>(std::countr_zero(mask));
            return at < to ? at : to;
        }
    }
    return to;
#else
    std::size_t q = from;
    while (q < to && region[q] != a && region[q] != b) ++q;
    return q;
#endif
}

// The first line end, NUL or carriage return in s[from, length), else length.
std::size_t nextControl(const char* s, std::size_t from, std::size_t length) {
    std::size_t q = from;
#if defined(__SSE2__)
    // Sixteen characters a step while they lie inside the text.
    for (; q + 16 <= length; q += 16) {
        const unsigned hits = matchAny16(s + q, '\n', '\r', '\0');
        if (hits != 0) return q + static_cast<std::size_t>(std::countr_zero(hits));
    }
#endif
    for (; q < length; ++q)
        if (s[q] == '\n' || s[q] == '\r' || s[q] == '\0') return q;
    return length;
}

// What may follow "<" in markup: a letter, "!" or "/".
constexpr std::array<bool, 256> kStartsMarkupName = [] {
    std::array<bool, 256> t{};
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = true;
    t['!'] = t['/'] = true;
    return t;
}();

// The first word of "empty" as namewords::ofPadded gives it.
constexpr std::uint64_t kEmptyWords = 0x7974706d65ull;

// Blank, ">" and line end: what ends a tag name.
constexpr std::array<bool, 256> kEndsTagName = [] {
    std::array<bool, 256> t{};
    t[' '] = t['>'] = t['\n'] = true;
    return t;
}();

[[gnu::noinline]] bool startsWithStandref(std::string_view name) { return startsWithNoCase(name, "standref"); }

// The name starts with "standref" in any letter case; most names are told
// apart by their length and first letter without a call.
[[gnu::always_inline]] inline bool isStandrefName(std::string_view name) {
    return name.size() >= 8 && (name[0] == 's' || name[0] == 'S') && startsWithStandref(name);
}

// The first c in region[from, to), npos when none.  Ranges are short (a
// line at most): scanned inline, sixteen characters a step, as a region is
// followed by sixteen readable ones.
[[gnu::always_inline]] inline std::size_t findIn(const char* region, std::size_t from, std::size_t to, char c) {
    return bytescan::find(region, from, to, c);
}

// Drive and folder of a path as written ("sub\x.sgm" -> "sub\").
std::string folderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\:");
    return slash == npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string withTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

bool isAbsoluteStoredPath(std::string_view path) {
    if (path.empty()) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    return path.size() >= 2 && isLetter(path[0]) && path[1] == ':';
}

std::filesystem::path canonicalFolder(const std::string& folder, std::error_code& ec) {
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    if (ec) return {};
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return std::filesystem::path(s);
}

bool isWithin(const std::filesystem::path& path, const std::filesystem::path& root) {
    const std::string p = path.string();
    const std::string r = root.string();
    if (r.empty()) return false;
    if (r == "/") return !p.empty() && p[0] == '/';
    return p == r || (p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/');
}

}  // namespace

TagServr::TagServr() {
    text_.reserve(kInitialText);
    carry_.reserve(kMaxCarry);
    resetInput();
}

TagServr::~TagServr() = default;

void TagServr::resetInput() {
    entityMap_.clear();
    level_ = 0;
    documentPath_.clear();
    memoryCopy_.clear();
    memoryText_ = {};
    haveMemoryText_ = false;
    manualStandref_ = false;
    pendingAutoStandrefs_ = 0;
    carry_.clear();
    text_.clear();
    attributeCount_ = 0;
    for (Level& l : levels_) {
        l.stream.reset();
        l.memory = false;
        l.memoryPos = 0;
        l.memoryStopKnown = false;
        l.folder.clear();
        l.pos = l.end = 0;
        l.base = 0;
        l.regionChanged();
        l.openFrom = npos;
    }
}

void TagServr::setDocumentPath(std::string path) { documentPath_ = std::move(path); }

void TagServr::setMemoryText(std::string_view text) {
    memoryCopy_.assign(text);
    setMemoryTextView(memoryCopy_);
}

void TagServr::setMemoryTextView(std::string_view text) {
    memoryText_ = text;
    haveMemoryText_ = true;
}

std::string_view TagServr::attributeName(int i) const {
    return (i >= 0 && i < attributeCount_) ? attributes_[static_cast<std::size_t>(i)].nameView()
                                           : std::string_view();
}

std::string_view TagServr::attributeValue(int i) const {
    return (i >= 0 && i < attributeCount_) ? attributes_[static_cast<std::size_t>(i)].valueView()
                                           : std::string_view();
}

// ---------------------------------------------------------------- log

void TagServr::logFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlog(format, args);
    va_end(args);
}

void TagServr::vlog(const char* format, va_list args) {
    if (logSink_ == nullptr && logStream_ == nullptr) return;
    std::string line(static_cast<std::size_t>(3 * std::max(level_, 1)), ' ');
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        const std::size_t indent = line.size();
        line.resize(indent + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(line.data() + indent, static_cast<std::size_t>(n) + 1, format, args);
        line.pop_back();
    }
    writeLog(std::move(line));
}

void TagServr::logMessage(std::string_view message) {
    if (logSink_ == nullptr && logStream_ == nullptr) return;
    std::string line(static_cast<std::size_t>(3 * std::max(level_, 1)), ' ');
    line.append(message);
    writeLog(std::move(line));
}

void TagServr::logLine(std::string_view message) {
    if (logSink_ == nullptr && logStream_ == nullptr) return;
    writeLog(std::string(message));
}

void TagServr::writeLog(std::string line) {
    if (logSink_ != nullptr) logSink_->writeLogLine(line);
    if (logStream_ != nullptr) {
        line.push_back('\n');
        logStream_->write(line.data(), static_cast<std::streamsize>(line.size()));
    }
}

void TagServr::flushLog() {
    if (logStream_ != nullptr) logStream_->flush();
}

// ---------------------------------------------------------------- inputs

int TagServr::openTraceFile(bool english, std::unique_ptr<std::istream> document) {
    if (!logFolder_.empty()) {
        const std::string path = withTrailingSlash(logFolder_) + (english ? "EViewer.txt" : "FViewer.txt");
        auto log = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
        if (log->is_open()) {
            logStream_ = std::move(log);
        } else {
            logStream_.reset();
            logFormat("ERROR: Unable to open trace file '%s'.", logFolder_.c_str());
        }
    }
    if (document == nullptr) {
        logFormat("ERROR: Unable to open entity file '%s'.", documentPath_.c_str());
        return 0;
    }
    if (level_ != 0) return 0;
    enterLevel(std::move(document), false, folderOf(documentPath_));
    return 1;
}

int TagServr::openBuffer() {
    if (level_ != 0 || !haveMemoryText_) return 0;
    enterLevel(nullptr, true, std::string());
    return 1;
}

void TagServr::closeInputs() {
    for (Level& l : levels_) {
        l.stream.reset();
        l.memory = false;
        l.memoryPos = 0;
        l.memoryStopKnown = false;
    }
}

void TagServr::enterLevel(std::unique_ptr<std::istream> stream, bool memory, std::string folder) {
    ++level_;
    Level& l = levels_[static_cast<std::size_t>(level_)];
    l.stream = std::move(stream);
    l.memory = memory;
    l.memoryPos = 0;
    l.memoryStopKnown = false;
    l.folder = std::move(folder);
    l.pos = l.end = 0;
    l.base = 0;
    l.regionChanged();
    l.openFrom = npos;
    carry_.clear();
}

void TagServr::leaveLevel() {
    logFormat("   WARNING - Pop: pending text size=%d, atr size=%d, map_size=%d.", static_cast<int>(text_.size()),
               attributeCount_, declaredEntityCount());
    if (!text_.empty() && text_.view() != " ") {
        const std::size_t room = kPopTextLine - kPopTextPrefix.size() - 1;
        const std::size_t n = std::min(room, text_.size());
        logFormat("            text='%.*s'", static_cast<int>(n), text_.view().data() + text_.size() - n);
    }
    Level& l = levels_[static_cast<std::size_t>(level_)];
    l.stream.reset();
    l.memory = false;
    l.pos = l.end = 0;
    l.base = 0;
    l.regionChanged();
    l.openFrom = npos;
    --level_;
    flushLog();
    text_.clear();
    attributeCount_ = 0;
}

std::string TagServr::entityBaseFolderForMessage() const {
    if (levels_[1].memory) return libraryFolders_.empty() ? std::string() : withTrailingSlash(libraryFolders_.front());
    return levels_[1].folder;
}

// The declared path is relative to the document's folder and must stay
// inside the root that the document belongs to.
std::string TagServr::resolveEntityPath(const std::string& declared) const {
    namespace fs = std::filesystem;
    if (declared.empty() || declared.find('\0') != npos || isAbsoluteStoredPath(declared)) return {};
    std::error_code ec;
    fs::path root;
    fs::path documentFolder;
    if (levels_[1].memory || documentPath_.empty()) {
        if (libraryFolders_.empty() || libraryFolders_.front().empty()) return {};
        root = canonicalFolder(libraryFolders_.front(), ec);
        if (ec) return {};
        documentFolder = root;
    } else {
        fs::path folder = fs::path(documentPath_).parent_path();
        documentFolder = canonicalFolder(folder.empty() ? std::string(".") : folder.string(), ec);
        if (ec) return {};
        root = documentFolder;
        for (const std::string& library : libraryFolders_) {
            if (library.empty()) continue;
            std::error_code libraryError;
            const fs::path candidate = canonicalFolder(library, libraryError);
            if (!libraryError && isWithin(documentFolder, candidate)) {
                root = candidate;
                break;
            }
        }
    }
    // Mapped from the root so that ".." may climb up to it but not past it.
    std::string stored;
    const fs::path relative = documentFolder.lexically_relative(root);
    if (!relative.empty() && relative != ".") {
        stored = relative.generic_string();
        std::replace(stored.begin(), stored.end(), '/', '\\');
        stored.push_back('\\');
    }
    stored += declared;
    const std::string local = PathMapper::current().toLocal(stored, root.string());
    if (local.empty()) return {};
    const fs::path resolved = fs::weakly_canonical(local, ec);
    if (ec || !isWithin(resolved, root)) return {};
    return resolved.string();
}

void TagServr::enterEntity(const std::string& declaredPath) {
    if (level_ >= kMaxLevel) {
        logFormat("ERROR: Exceeded entity level, entity not processed.");
        return;
    }
    const std::string shown = entityBaseFolderForMessage() + declaredPath;
    const std::string local = resolveEntityPath(declaredPath);
    std::unique_ptr<std::istream> stream = local.empty() ? nullptr : NewInputStream(local);
    if (stream == nullptr) {
        ++level_;  // reported as from the level that could not be entered
        logFormat("ERROR: Unable to open entity file '%s'.", shown.c_str());
        --level_;
        return;
    }
    enterLevel(std::move(stream), false, folderOf(declaredPath));
}

int TagServr::peekByte(Level& l) {
    if (l.memory) {
        return l.memoryPos < memoryText_.size() ? static_cast<unsigned char>(memoryText_[l.memoryPos]) : EOF;
    }
    if (l.stream == nullptr) return EOF;
    return l.stream->peek();
}

int TagServr::getByte(Level& l) {
    if (l.memory) {
        return l.memoryPos < memoryText_.size() ? static_cast<unsigned char>(memoryText_[l.memoryPos++]) : EOF;
    }
    if (l.stream == nullptr) return EOF;
    return l.stream->get();
}

bool TagServr::inputExhausted(Level& l) { return peekByte(l) == EOF; }

bool TagServr::inputFailed(const Level& l) const { return !l.memory && l.stream != nullptr && l.stream->bad(); }

// Up to max bytes of the current line; a carriage return before the line
// end is dropped.  Stops before a line end and before a NUL byte.
[[gnu::always_inline]] inline std::size_t TagServr::readPiece(Level& l, char* out, std::size_t max) {
    std::size_t n = 0;
    if (l.memory) {
        // The same rules, straight from the text: ordinary characters are
        // copied in runs up to the next line end, NUL or carriage return,
        // which is looked for once per run rather than once per read.
        const char* s = memoryText_.data();
        const std::size_t length = memoryText_.size();
        std::size_t p = l.memoryPos;
        while (n < max && p < length) {
            if (!l.memoryStopKnown || l.memoryStop < p) {
                l.memoryStop = nextControl(s, p, length);
                l.memoryStopKnown = true;
            }
            const std::size_t k = std::min(max - n, l.memoryStop - p);
            // The first run of a read is copied as a fixed block where the
            // text goes on that far: the region has room past any read.
            if (n == 0 && length - p >= kFixedCopy)
                bytescan::copyFixed<kFixedCopy>(out, s + p);
            else
                std::memcpy(out + n, s + p, k);
            n += k;
            p += k;
            if (n >= max || p >= length) break;
            const char c = s[p];
            if (c == '\n' || c == '\0') break;
            ++p;  // a carriage return
            if (p < length && s[p] == '\n') continue;
            out[n++] = c;
        }
        l.memoryPos = p;
        return n;
    }
    while (n < max) {
        const int c = peekByte(l);
        if (c == EOF || c == '\n' || c == 0) break;
        getByte(l);
        if (c == '\r' && peekByte(l) == '\n') continue;
        out[n++] = static_cast<char>(c);
    }
    return n;
}

TagServr::Fill TagServr::refill(Level& l) {
    const std::size_t rest = l.end - l.pos;
    if (carry_.empty() && inputExhausted(l)) {
        if (inputFailed(l)) return Fill::Error;
        return rest == 0 ? Fill::EndOfLevel : Fill::Nothing;
    }
    // A rest known to hold no line end keeps that knowledge: a piece holds
    // none either, so only carried text can bring one.
    const std::size_t restAt = l.base + l.pos;
    const bool restOpen = (l.breakFrom <= l.pos && l.breakAt == l.end) || rest == 0 || l.openFrom <= restAt;
    assert(!restOpen || findIn(l.region(), l.pos, l.end, '\n') == npos);
    // A line end known within the rest moves with it; what is read goes after it.
    std::size_t restBreak = l.knownLineEnd();
    if (restBreak == rest) restBreak = npos;
    // So does an open rest: a store position, it stands while the window slides.
    if (restOpen) l.openFrom = restAt;
    l.regionChanged();
    // The unread rest ends just before the middle, the new piece follows:
    // the window slides to it while the store has room, else the rest moves
    // to the store's start.
    if (restAt + rest >= kMiddle && restAt + rest - kMiddle + kRegionSize <= kStoreSize) {
        l.base = restAt + rest - kMiddle;
    } else {
        std::memmove(l.store.data() + kMiddle - rest, l.store.data() + restAt, rest);
        l.base = 0;
        if (l.openFrom != npos) l.openFrom = l.openFrom - restAt + (kMiddle - rest);
    }
    l.pos = kMiddle - rest;
    l.end = kMiddle;
    l.setKnownLineEnd(restBreak);
    const bool carried = !carry_.empty();
    if (carried && std::memchr(carry_.data(), '\n', carry_.size()) != nullptr) l.openFrom = npos;
    if (carried) std::memcpy(l.region() + l.end, carry_.data(), carry_.size());
    l.end += carry_.size();
    const std::size_t max = kReadLength - carry_.size();
    carry_.clear();
    if (l.memory && l.memoryPos < memoryText_.size() && memoryText_[l.memoryPos] == '\n') {
        // Only the line end is there to read: as below, without the piece.
        ++l.memoryPos;
        l.region()[l.end++] = '\n';
        l.openFrom = l.base + l.end;
        if (restOpen && !carried) {
            l.breakFrom = l.pos;
            l.breakAt = l.end - 1;
        }
        return Fill::Ok;
    }
    const std::size_t n = readPiece(l, l.region() + l.end, max);
    l.end += n;
    if (n != 0 && l.memory) {  // memory input cannot fail
        if (restOpen && !carried) {
            l.breakFrom = l.pos;
            l.breakAt = l.end;
        }
        return Fill::Ok;
    }
    if (inputFailed(l)) return Fill::Error;
    if (n == 0) {
        const int c = getByte(l);
        if (c == '\n') {
            l.region()[l.end++] = '\n';
            l.openFrom = l.base + l.end;
        } else if (c != EOF)
            logFormat("   WARNING - getTag: read single character hex '%X'.", static_cast<unsigned>(c));
        if (inputFailed(l)) return Fill::Error;
        if (restOpen && !carried) {
            l.breakFrom = l.pos;
            l.breakAt = c == '\n' ? l.end - 1 : l.end;
        }
    }
    return Fill::Ok;
}

// ---------------------------------------------------------------- scanning

std::size_t TagServr::lineEnd(const Level& l, std::size_t from) const {
    // Asked again from a later position on the same line, the answer stands
    // while the region is unchanged.
    if (from >= l.breakFrom && from <= l.breakAt) {
        assert(l.breakAt == std::min(findIn(l.region(), from, l.end, '\n'), l.end));  // what is kept holds
        return l.breakAt;
    }
    return findLineEnd(l, from);
}

std::size_t TagServr::findLineEnd(const Level& l, std::size_t from) const {
    l.breakFrom = from;
    if (l.openFrom <= l.base + from) {
        assert(findIn(l.region(), from, l.end, '\n') == npos);
        l.breakAt = l.end;
        return l.end;
    }
    const std::size_t mark = findIn(l.region(), from, l.end, '\n');
    if (mark == npos) l.openFrom = l.base + from;
    l.breakAt = mark == npos ? l.end : mark;
    return l.breakAt;
}


[[gnu::always_inline]] inline std::size_t TagServr::markupNameEnd(const Level& l, std::size_t p) const {
    const char* r = l.region();
    if (r[p] != '<') return npos;
    const std::size_t next = p + 1;
    // The line ends at the next line-break mark or the end of the region.
    if (next >= l.end || r[next] == '\n') return next;
    const char c = r[next];
    if (!kStartsMarkupName[static_cast<unsigned char>(c)]) return npos;
    // The name must end within `most` characters after its first one, or
    // the region end come first.
    const std::size_t most = c == '/' ? kMaxTagName + 1 : kMaxTagName;
    const std::size_t last = std::min(l.end, next + most + 1);
    std::size_t q = next;
#if defined(__SSE2__)
    // Names are short: sixteen characters looked at in one step (a region
    // is followed by sixteen readable ones; hits past `last` do not count).
    {
        const unsigned hits = matchAny16(r + next, ' ', '>', '\n');
        if (hits != 0) {
            const std::size_t at = next + static_cast<std::size_t>(std::countr_zero(hits));
            if (at < last) return at;
            q = last;
        } else {
            q = std::min(last, next + 16);
        }
    }
#endif
    for (; q < last; ++q)
        if (kEndsTagName[static_cast<unsigned char>(r[q])]) return q;
    return l.end <= next + most ? l.end : npos;
}

// The first markup start in [from, to), npos when none.  Inline: once per
// piece of character data.
[[gnu::always_inline]] inline std::size_t TagServr::nextMarkupStart(const Level& l, std::size_t from,
                                                                    std::size_t to) const {
    const char* r = l.region();
    for (std::size_t q = from; q < to; ++q) {
        q = findIn(r, q, to, '<');
        if (q == npos) return npos;
        const std::size_t nameEnd = markupNameEnd(l, q);
        if (nameEnd != npos) {
            l.markupAt = q;
            l.markupNameStop = nameEnd;
            return q;
        }
    }
    return npos;
}

std::size_t TagServr::pieceEnd(const Level& l, std::size_t from) const { return pieceEnd(l, from, lineEnd(l, from)); }

std::size_t TagServr::pieceEnd(const Level& l, std::size_t from, std::size_t lineStop) const {
    const std::size_t markup = nextMarkupStart(l, from, lineStop);
    return markup == npos ? lineStop : markup;
}

[[gnu::always_inline]] inline TagServr::Attribute* TagServr::takeAttributeSlot(std::string_view name,
                                                                           std::string_view value) {
    if (attributeCount_ >= kMaxAttributes) return nullptr;
    Attribute& a = attributes_[static_cast<std::size_t>(attributeCount_++)];
    a.nameSize = std::min(name.size(), kMaxAttributeText);
    a.valueSize = std::min(value.size(), kMaxAttributeText);
    return &a;
}

void TagServr::addAttribute(std::string_view name, std::string_view value) {
    if (Attribute* a = takeAttributeSlot(name, value)) {
        std::memcpy(a->name.data(), name.data(), a->nameSize);
        std::memcpy(a->value.data(), value.data(), a->valueSize);
    }
}

[[gnu::always_inline]] inline void TagServr::addRegionAttribute(std::string_view name, std::string_view value) {
    static_assert(bytescan::stepped(kMaxAttributeText) <= Attribute::kRoom);
    if (Attribute* a = takeAttributeSlot(name, value)) {
        bytescan::copy(a->name.data(), name.data(), a->nameSize);
        bytescan::copy(a->value.data(), value.data(), a->valueSize);
    }
}

// Parses name=value pairs in [from, to); an attribute without "=" ends the
// tag's attributes.  With midLine (the range ends where the region was cut
// inside a line) an attribute that runs into the end is left for the next
// read: the result is where parsing stopped.
std::size_t TagServr::parseAttributes(const Level& l, std::size_t from, std::size_t to, bool midLine) {
    const char* r = l.region();
    std::size_t p = from;
    while (!attributesEnded_) {
        while (p < to && (r[p] == ' ' || r[p] == '\n')) ++p;
        if (p >= to) break;
        const std::size_t start = p;
        p = firstOfTwo(r, p, to, '=', ' ');
        const std::string_view name(r + start, p - start);
        while (p < to && r[p] == ' ') ++p;
        if (p >= to || r[p] != '=') {
            if (p >= to && midLine) return start;
            attributesEnded_ = true;
            break;
        }
        ++p;
        while (p < to && r[p] == ' ') ++p;
        std::string_view value;
        if (p < to && r[p] == '"') {
            const std::size_t q = findIn(r, p + 1, to, '"');
            if (q == npos) {
                if (midLine) return start;
                value = std::string_view(r + p + 1, to - p - 1);
                p = to;
            } else {
                value = std::string_view(r + p + 1, q - p - 1);
                p = q + 1;
            }
        } else {
            const std::size_t valueStart = p;
            const std::size_t blank = findIn(r, p, to, ' ');
            p = blank == npos ? to : blank;
            if (p >= to && midLine) return start;
            value = std::string_view(r + valueStart, p - valueStart);
        }
        addRegionAttribute(name, value);
    }
    return to;
}

// <!ENTITY name SYSTEM "path">: the text after "!ENTITY" up to `to`.
void TagServr::readEntityDeclaration(const Level& l, std::size_t from, std::size_t to) {
    const char* r = l.region();
    std::size_t p = from;
    auto skipBlanks = [&] {
        while (p < to && r[p] == ' ') ++p;
    };
    auto word = [&] {
        const std::size_t start = p;
        while (p < to && r[p] != ' ') ++p;
        return std::string(r + start, p - start);
    };
    skipBlanks();
    std::string name = word();
    skipBlanks();
    std::string keyword = word();
    if (name.size() > kMaxEntityName) name.resize(kMaxEntityName);
    if (keyword.size() > kMaxKeyword) keyword.resize(kMaxKeyword);
    std::string path;
    if (keyword == "SYSTEM") {
        skipBlanks();
        if (p < to && r[p] == '"') {
            // A quoted path runs to its closing quote, blanks included.
            const std::size_t q = findIn(r, p + 1, to, '"');
            const std::size_t stop = q == npos ? to : q;
            path.assign(r + p + 1, stop - p - 1);
        } else {
            path = word();
        }
    }
    if (!name.empty()) entityMap_[name] = std::move(path);
}

void TagServr::TokenText::grow(std::size_t n) { buffer_.resize(std::max(2 * buffer_.size(), n + kSlack)); }

void TagServr::TokenText::appendStepped(const char* from, std::size_t n) {
    ensure(size_ + bytescan::stepped(n));
    if (bytescan::copyFinding(buffer_.data() + size_, from, n, '&')) ampersand_ = true;
    size_ += n;
}

// ---------------------------------------------------------------- tokens

#if KVT_TOKEN_READ_INLINE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"  // inline only at the link (TagServr.h)
#endif
int TagServr::readTag(int& kind) {
    text_.clear();
    attributeCount_ = 0;
    attributesEnded_ = false;
    kind = kStartTag;
    // The name is set where a token is found (or cleared at the end).
    TokenName& name = name_;

    Mode mode = Mode::Normal;
    bool doctype = false;        // the tag going on over lines is a DOCTYPE
    bool lineStart = false;      // a line-break mark was passed
    bool continuesText = false;  // character data goes on from the line before

    // The level read from, found again only where it changes.
    Level* current = level_ == 0 ? nullptr : &levels_[static_cast<std::size_t>(level_)];
    for (;;) {
        if (current == nullptr) {
            name.clear();
            return 0;
        }
        Level& l = *current;

        // The line end found for the top-up test serves the scan below.
        std::size_t le = npos;
        bool wantsFill = l.pos >= kMiddle || l.end - l.pos < kRefillMargin;
        if (!wantsFill && l.end - l.pos <= kMiddle) {
            // Keep the whole current line in the region when it fits, so
            // that a tag or a designation is not cut by a read.
            le = lineEnd(l, l.pos);
            wantsFill = le == l.end && !inputExhausted(l);
        }
        if (wantsFill) {
            const Fill fill = refill(l);
            if (fill == Fill::Error) {
                logFormat("ERROR: Reading file '%s', terminating.", l.folder.c_str());
                level_ = 0;
                name.clear();
                return 0;
            }
            if (fill == Fill::EndOfLevel) {
                if (level_ == 1) {
                    level_ = 0;
                    name.clear();
                    return 0;
                }
                leaveLevel();
                current = &levels_[static_cast<std::size_t>(level_)];
                mode = Mode::Normal;
                doctype = false;
                lineStart = false;
                continuesText = false;
                attributesEnded_ = false;
                continue;
            }
            // Look again: the line may still want more of the input.
            if (fill == Fill::Ok) continue;
        }
        if (l.pos >= l.end) continue;

        const char* r = l.region();
        if (le == npos) le = lineEnd(l, l.pos);
        // Whether the region ends inside the line with more input to come:
        // asked only where it matters (a tag over lines, a piece running to
        // the region's end), as most tokens end well before.  No input is
        // read before it is asked, so the answer is the same as here.
        const bool lineAtEnd = le == l.end;
        const auto midLine = [&] { return lineAtEnd && !inputExhausted(l); };

        if (r[l.pos] == '\n') {
            ++l.pos;
            lineStart = true;
            continue;
        }

        if (mode == Mode::Comment) {
            const std::size_t gt = findIn(r, l.pos, le, '>');
            if (gt == npos) {
                l.pos = le;
                continue;
            }
            l.pos = gt + 1;
            kind = kComment;
            name.clear();
            return 1;
        }

        if (mode == Mode::Tag) {
            std::size_t stop = findIn(r, l.pos, le, '>');
            if (doctype) stop = std::min(stop, findIn(r, l.pos, le, '['));
            if (stop != npos) {
                parseAttributes(l, l.pos, stop, false);
                l.pos = stop + 1;
                return 1;
            }
            const bool cut = midLine();
            std::size_t q = parseAttributes(l, l.pos, le, cut);
            if (q == l.pos && cut) q = parseAttributes(l, l.pos, le, false);
            l.pos = q;
            continue;
        }

        const std::size_t nameEnd =
            r[l.pos] != '<' ? npos : (l.markupAt == l.pos ? l.markupNameStop : markupNameEnd(l, l.pos));
        if (nameEnd != npos) {
            continuesText = false;
            const bool atLineStart = lineStart;
            lineStart = false;
            std::size_t p = l.pos + 1;
            kind = kStartTag;
            if (p < le && r[p] == '/') {
                kind = kEndTag;
                ++p;
            } else if (r[p] == '!' && le - p >= 3 && std::memcmp(r + p, "!--", 3) == 0) {
                kind = kComment;
            }
            const std::size_t nameStart = p;
            // The first blank, ">" or line end after "<" is known already.
            std::size_t gt = npos;
            std::size_t blank = npos;
            if (nameEnd >= p && nameEnd < le && r[nameEnd] == '>') {
                gt = nameEnd;
            } else if (nameEnd >= p && nameEnd < le && r[nameEnd] == ' ') {
                blank = nameEnd;
                gt = findIn(r, nameEnd + 1, le, '>');
            } else {
                gt = findIn(r, p, le, '>');
                blank = findIn(r, p, gt == npos ? le : gt, ' ');
            }

            if (gt != npos && blank != npos) {
                name.setFromRegion(r + nameStart, blank - nameStart);
                if (kind == kComment) {
                    name.clear();
                    l.pos = gt + 1;
                    return 1;
                }
                // Declarations start with "!": most tags are told from them by that.
                const bool declaration = r[nameStart] == '!';
                if (declaration && equalsNoCase(name, "!ENTITY")) {
                    name = "!ENTITY";
                    readEntityDeclaration(l, blank, gt);
                    l.pos = gt + 1;
                    return 1;
                }
                if (declaration && equalsNoCase(name, "!DOCTYPE")) {
                    // An internal subset is read as ordinary markup.
                    name = "!DOCTYPE";
                    const std::size_t bracket = findIn(r, blank, gt, '[');
                    l.pos = (bracket == npos ? gt : bracket) + 1;
                    return 1;
                }
                parseAttributes(l, blank, gt, false);
                l.pos = gt + 1;
                if (kind == kStartTag && pendingAutoStandrefs_ > 0 && isStandrefName(name)) {
                    // The lexer's own attributes: the public ones may be a token taken ahead.
                    std::string_view idref;
                    for (int i = 0; i < attributeCount_; ++i) {
                        const Attribute& a = attributes_[static_cast<std::size_t>(i)];
                        if (a.nameView() == "idref") {
                            idref = a.valueView();
                            break;
                        }
                    }
                    insertStandardRefClose(l.end - l.pos, idref);
                    --pendingAutoStandrefs_;
                }
                return 1;
            }

            if (gt != npos) {
                name.setFromRegion(r + nameStart, gt - nameStart);
                l.pos = gt + 1;
                if (kind == kComment) {
                    name.clear();
                    return 1;
                }
                if (isStandrefName(name)) {
                    if (kind == kStartTag) {
                        manualStandref_ = true;
                        addAttribute("idref", "OTHR");
                        const std::string_view line(r + l.pos, lineEnd(l, l.pos) - l.pos);
                        const std::size_t close = findNoCase(line, 0, kCloseTag);
                        if (close != npos)
                            logFormat("   Note - getTag: found manual <standref> '%.*s'.", static_cast<int>(close),
                                       line.data());
                        else
                            logFormat("   Note - getTag: found manually edited standard number.");
                    } else {
                        manualStandref_ = false;
                    }
                }
                // Told by the name's words, without a loop over its letters.
                if (atLineStart && name.isLettersNoCase(5, kEmptyWords)) {
                    if (text_.empty())
                        text_.push_back(kLineStartMark);
                    else if (text_.back() != ' ')
                        text_.push_back(' ');
                }
                return 1;
            }

            if (blank != npos) {
                name.setFromRegion(r + nameStart, blank - nameStart);
                if (kind == kComment) {
                    name.clear();
                    mode = Mode::Comment;
                    l.pos = le;
                    continue;
                }
                mode = Mode::Tag;
                const bool declaration = r[nameStart] == '!';
                if (declaration && equalsNoCase(name, "!ENTITY")) {
                    name = "!ENTITY";
                    readEntityDeclaration(l, blank, le);
                    l.pos = le;
                    continue;
                }
                if (declaration && equalsNoCase(name, "!DOCTYPE")) {
                    name = "!DOCTYPE";
                    const std::size_t bracket = findIn(r, blank, le, '[');
                    if (bracket != npos) {
                        l.pos = bracket + 1;
                        return 1;
                    }
                    doctype = true;
                    l.pos = le;
                    continue;
                }
                std::size_t q = parseAttributes(l, blank, le, midLine());
                l.pos = q;
                continue;
            }

            // Neither: the name runs to the end of the line.
            name.setFromRegion(r + nameStart, le - nameStart);
            if (kind == kComment) {
                name.clear();
                mode = Mode::Comment;
            } else {
                mode = Mode::Tag;
                if (equalsNoCase(name, "!DOCTYPE")) {
                    name = "!DOCTYPE";
                    doctype = true;
                } else if (equalsNoCase(name, "!ENTITY")) {
                    name = "!ENTITY";
                }
            }
            l.pos = le;
            continue;
        }

        // Character data.
        if (!continuesText && r[l.pos] == '&') {
            const std::size_t semi = findIn(r, l.pos + 1, std::min(le, l.pos + 2 + kMaxEntityName), ';');
            if (semi != npos && semi > l.pos + 1) {
                const std::string entity(r + l.pos + 1, semi - l.pos - 1);
                const auto found = entityMap_.find(entity);
                if (found != entityMap_.end()) {
                    const std::string path = found->second;
                    logFormat("Found entity instance '%s', path '%s'.", entity.c_str(), path.c_str());
                    if (!text_.empty() || attributeCount_ > 0)
                        logFormat("   WARNING - Push: pending text size=%d, atr size=%d, map_size=%d.",
                                   static_cast<int>(text_.size()), attributeCount_, declaredEntityCount());
                    l.pos = semi + 1;
                    enterEntity(path);
                    current = &levels_[static_cast<std::size_t>(level_)];
                    continue;
                }
                if (entity.compare(0, 2, "s0") == 0 || entity.compare(0, 2, "s1") == 0) {
                    logFormat("entity instance '%s' NOT FOUND!", entity.c_str());
                    l.pos = semi + 1;
                    continue;
                }
            }
        }
        std::size_t stop = npos;
        if (!manualStandref_) {
            const int inserted = insertStandardRefOpen(stop, le);
            if (inserted < 0) {
                const std::size_t n = static_cast<std::size_t>(-inserted);
                if (carry_.size() + n <= kMaxCarry) {
                    carry_.assign(r + l.end - n, n);
                    // A line end known before the held-back tail stays; one in it or none: the new end.
                    const std::size_t known = l.knownLineEnd();
                    l.end -= n;
                    l.regionChanged();
                    l.openFrom = std::min(l.openFrom, l.base + l.end);
                    if (known != npos) l.setKnownLineEnd(std::min(known, l.end - l.pos));
                    stop = npos;
                }
            }
        }
        if (stop == npos || stop > l.end) stop = pieceEnd(l, l.pos);
        // Where a read cut the line, the last characters wait for the rest
        // of it, so that no word is split between two reads.
        const bool heldForRead = stop == l.end && l.end - l.pos > kMaxCarry && midLine();
        stop = heldForRead ? l.end - kMaxCarry : stop;
        if (stop > l.pos) {
            if (lineStart) {
                if (!text_.empty()) {
                    if (text_.back() != ' ') text_.push_back(' ');
                } else if (r[l.pos] != ' ') {
                    text_.push_back(kLineStartMark);
                }
            }
            appendText(r + l.pos, stop - l.pos);
            lineStart = false;
        }
        // The character at the region's end may be read: sixteen follow it.
        continuesText = heldForRead | (stop >= l.end) | (r[stop] == '\n');
        l.pos = stop;
    }
}
#if KVT_TOKEN_READ_INLINE
#pragma GCC diagnostic pop
#endif

// ---------------------------------------------------------------- standard references

// Puts an opening standref tag before the first designation of the piece at
// the read position.  Result: characters inserted, or minus the number of
// characters to hold back because a designation may be cut by the read.
int TagServr::insertStandardRefOpen(std::size_t& pieceStop, std::size_t lineStop) {
    Level& l = levels_[static_cast<std::size_t>(level_)];
    char* r = l.region();
    const std::string_view region(r, l.end);

    const std::size_t limit = pieceEnd(l, l.pos, lineStop);
    // While nothing is inserted or held back the piece ends there.
    pieceStop = limit;
    // A closing tag ahead in the region (as after one of our opening tags)
    // is found by the check below for any designation in the piece: the
    // piece is left alone without looking.
    const std::size_t closeAt = l.closeAt - l.base;
    if (l.closeAt != npos && l.closeAt >= l.base && closeAt >= l.pos && closeAt + kCloseTag.size() <= l.end &&
        std::memcmp(r + closeAt, kCloseTag.data(), kCloseTag.size()) == 0)
        return 0;
    int separator = 0;
    const std::size_t first = findStandardBody(region, l.pos, limit, l.pos, &separator, StandardMode::Sgml);
    if (first == kNoStandardBody) return 0;
    return insertStandardRefOpenAt(pieceStop, limit, first, separator);
}

int TagServr::insertStandardRefOpenAt(std::size_t& pieceStop, std::size_t limit, std::size_t first,
                                      int firstSeparator) {
    Level& l = levels_[static_cast<std::size_t>(level_)];
    char* r = l.region();
    const std::string_view region(r, l.end);
    // Text already inside a standref element is left alone; looked at only
    // once a designation may start, as most pieces hold none.
    bool closeChecked = false;
    std::size_t from = l.pos;
    int separator = firstSeparator;
    for (std::size_t a = first;; a = findStandardBody(region, from, limit, l.pos, &separator, StandardMode::Sgml)) {
        if (a == kNoStandardBody) return 0;
        if (!closeChecked) {
            closeChecked = true;
            std::size_t markup = limit;
            if (markup < l.end && r[markup] == '\n') {
                markup = nextMarkupStart(l, markup + 1, l.end);
                if (markup == npos) markup = l.end;
            }
            if (markup < l.end && findNoCase(region, markup, kCloseTag) != npos) return 0;
        }
        // Nothing is held back once no further input can complete it.
        if (l.end - a <= kMaxCarry && !inputExhausted(l)) return -static_cast<int>(l.end - a);
        int row = 0;
        if (matchStandardPrefix(&row, region.substr(a), StandardMode::Sgml) == 0) {
            from = a + 4;
            continue;
        }
        // Built in place: no heap string per designation.
        constexpr std::string_view kOpen = "<standref idref=";
        std::array<char, 64> buffer;
        std::size_t length = 0;
        if (separator != 0 && std::strchr(">)(;:,", separator) != nullptr) buffer[length++] = kJoinMark;
        const std::string_view body = standardPrefix(row).body;
        if (length + kOpen.size() + body.size() + 1 > buffer.size()) return 0;  // no body is that long
        std::memcpy(buffer.data() + length, kOpen.data(), kOpen.size());
        length += kOpen.size();
        std::memcpy(buffer.data() + length, body.data(), body.size());
        length += body.size();
        buffer[length++] = '>';
        const std::string_view tag(buffer.data(), length);
        // Room for the closing tag is kept, so that an opened element is always closed.
        std::size_t at = a;
        const std::size_t known = l.knownLineEnd();
        if (!makeRoom(l, tag.size() + kCloseTag.size(), at)) {
            pieceStop = npos;  // the region may have moved
            logFormat("ERROR: Overflow inserting OPENING <standref> tag by %d.",
                       static_cast<int>(l.end + tag.size() + kCloseTag.size() - kTextLimit));
            return 0;
        }
        insertInRegion(l, at, tag, known);
        ++pendingAutoStandrefs_;
        pieceStop = npos;
        return static_cast<int>(tag.size());
    }
}

// Puts `text` into the region at `at`, at or after the read position.  A
// line end known before (`known`, as from knownLineEnd, which makeRoom's
// move leaves as it is) stays known: at or after `at` it moves on.
void TagServr::insertInRegion(Level& l, std::size_t at, std::string_view text, std::size_t known) {
    char* r = l.region();
    l.regionChanged();
    std::memmove(r + at + text.size(), r + at, l.end - at);
    std::memcpy(r + at, text.data(), text.size());
    l.end += text.size();
    // The text holds no line end: an open end at or after it moves on.
    if (l.openFrom != npos && l.openFrom >= l.base + at) l.openFrom += text.size();
    if (known != npos) l.setKnownLineEnd(l.pos + known >= at ? known + text.size() : known);
}

// Makes room for `extra` more characters by moving the unread text to the
// start of the region when needed; `anchor` follows the move.
bool TagServr::makeRoom(Level& l, std::size_t extra, std::size_t& anchor) {
    if (l.end + extra <= kTextLimit) return true;
    if (l.pos == 0) return false;
    const std::size_t shift = l.pos;
    l.regionChanged();
    // Moved within the window: the callers hold pointers into it.
    std::memmove(l.region(), l.region() + shift, l.end - shift);
    l.end -= shift;
    l.pos = 0;
    if (l.openFrom != npos) l.openFrom = l.openFrom >= l.base + shift ? l.openFrom - shift : l.base;
    anchor -= shift;
    return l.end + extra <= kTextLimit;
}

// Puts "</standref>" after the designation that follows an inserted opening
// tag; the read position is just after that tag.
int TagServr::insertStandardRefClose(std::size_t /*restLength*/, std::string_view idref) {
    Level& l = levels_[static_cast<std::size_t>(level_)];
    char* r = l.region();
    const std::string_view after(r + l.pos, l.end - l.pos);
    if (after.empty()) return 0;
    const int k = standardRowFor(idref, after);
    if (k != 0) {
        int length = standardNumberLength(k, after, StandardMode::Sgml);
        trimStandardNumber(after, &length);
        std::size_t at = l.pos + static_cast<std::size_t>(length);
        const std::size_t known = l.knownLineEnd();
        if (!makeRoom(l, kCloseTag.size(), at)) {
            logFormat("ERROR: Overflow inserting CLOSING </standref> tag by %d.",
                       static_cast<int>(l.end + kCloseTag.size() - kTextLimit));
            return 0;
        }
        insertInRegion(l, at, kCloseTag, known);
        l.closeAt = l.base + at;
        return static_cast<int>(kCloseTag.size());
    }
    return 0;
}

// ---------------------------------------------------------------- element text

int TagServr::findElementText(std::string_view name, std::string_view& text, int windowLength) {
    text = {};
    elementText_.clear();
    const std::size_t window = windowLength > 0 ? static_cast<std::size_t>(windowLength) : 0;
    Level& l = levels_[static_cast<std::size_t>(std::max(level_, 1))];
    if (l.memory) {
        elementText_.assign(memoryText_.data(), std::min(window, memoryText_.size()));
    } else if (l.stream != nullptr) {
        std::istream& s = *l.stream;
        if (s.peek() == EOF) return 0;
        const std::istream::pos_type saved = s.tellg();
        s.seekg(0);
        elementText_.resize(window);
        s.read(elementText_.data(), static_cast<std::streamsize>(window));
        elementText_.resize(static_cast<std::size_t>(std::max<std::streamsize>(s.gcount(), 0)));
        s.clear();
        s.seekg(saved);
    } else {
        return 0;
    }
    // Built piece by piece: GCC 12 warns wrongly on "<" + name + ">".
    std::string open(1, '<');
    open.append(name).push_back('>');
    std::string close("</");
    close.append(name).push_back('>');
    const std::size_t start = findNoCase(elementText_, 0, open);
    if (start == npos) return 0;
    const std::size_t from = start + open.size();
    std::size_t stop = findNoCase(elementText_, from, close);
    if (stop == npos) stop = elementText_.size();
    text = std::string_view(elementText_).substr(from, stop - from);
    return 1;
}
