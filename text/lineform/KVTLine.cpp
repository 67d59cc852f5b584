/*
 * Keeps one line in two forms, the bare text and the text moved to its column, and answers what
 * kind of line it is. KVTParser fills it through setText and then setAttribute or clearAttribute.
 * Note, article, part, command and level tests read the bare text, while isBlank, hasTextLeftOf
 * and firstNonBlankFrom read the indented one. For a line set with column 0 the two forms are
 * equal, so their columns agree.
 */
#include "text/lineform/KVTLine.h"

#include <algorithm>

#include "text/lineform/KVTParser.h"

namespace {

// Each entry is exactly kKeywordLength bytes, since isNoteKeyword compares that many. The last
// literal is split because the letters D, A and C would otherwise be read as part of the hex
// escape.
constexpr std::string_view kNoteKeywords[] = {
    "SPEC NOTE", "REDACTEUR", "R\xC9" "DACTEUR"};

// Compared without regard to case over the keyword's length, so "$tables"
// is a command too.
constexpr std::string_view kCommands[] = {"$table", "$cols", "$end", "$space",
                                          "$reset", "$foot", "$page"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

KVTLine::KVTLine(std::uint8_t format, std::string text)
    : format_(format), text_(text), indented_(std::move(text)) {}

KVTLine& KVTLine::assign(const KVTLine& other) {
    // The call is virtual, so a derived class that overrides copyFrom changes assign as well.
    copyFrom(other);
    return *this;
}

void KVTLine::copyFrom(const KVTLine& other) {
    if (this != &other) *this = other;
}

// Columns count from 1, so column 22 puts 21 blanks in front. The attribute of the previous line
// stays until setAttribute or clearAttribute is called.
void KVTLine::setText(std::uint8_t format, std::string text, std::uint8_t column) {
    format_ = format;
    if (column > 0) {
        indented_.assign(column - 1u, ' ');
        indented_ += text;
    } else {
        indented_ = text;
    }
    text_ = std::move(text);
    textAccessed_ = 0;
}

void KVTLine::setAttribute(std::uint8_t code, std::string marks, std::uint8_t column) {
    hasAttribute_ = 1;
    attributeCode_ = code;
    if (column > 0) {
        indentedAttribute_.assign(column - 1u, ' ');
        indentedAttribute_ += marks;
    } else {
        indentedAttribute_ = marks;
    }
    attributeText_ = std::move(marks);
    attributeAccessed_ = 0;
}

void KVTLine::clearAttribute() {
    hasAttribute_ = 0;
    attributeCode_ = 0;
    attributeAccessed_ = 0;
    attributeText_.clear();
    indentedAttribute_.clear();
}

const std::string& KVTLine::indentedText() {
    textAccessed_ = 1;
    return indented_;
}

const std::string& KVTLine::indentedAttribute() {
    attributeAccessed_ = 1;
    return indentedAttribute_;
}

// Only the low four bits count: format 11 gives 10, and 0x10 gives 0, a plain line.
int KVTLine::level() const { return std::min(format_ & 0x0F, kMaxLevel); }

bool KVTLine::isNoteKeyword(std::string_view text) {
    for (auto k : kNoteKeywords)
        if (text.substr(0, kKeywordLength) == k) return true;
    return false;
}

bool KVTLine::isNoteAt(int column) const {
    // This range test also keeps the substr below from throwing.
    if (column < 1 || static_cast<std::size_t>(column) > text_.size()) return false;
    return isNoteKeyword(std::string_view(text_).substr(column - 1));
}

bool KVTLine::isParagraphOrNoteAt(int column) const {
    const int len = static_cast<int>(text_.size());
    // The mark takes two characters, so the last column cannot start one; text_[column] is the
    // character after the 1-based column.
    if (column < 1 || column >= len) return false;
    if (text_[column - 1] == '.' && isDigit(text_[column])) return true;
    return isNoteAt(column);
}

bool KVTLine::findParagraphOrNote(int column) const {
    const int len = static_cast<int>(text_.size());
    // A line with a level has its bare text starting at the mark, so the column is ignored; a
    // plain line is searched from the column past its blanks.
    if (!isPlain()) {
        if (len < 2) return false;
        if (text_[0] == '.') return isDigit(text_[1]);
        return isNoteAt(1);
    }
    if (column < 1 || len < column) return false;
    int i = column;
    while (i <= len && text_[i - 1] == ' ') ++i;
    if (i >= len) return false;
    if (text_[i - 1] == '.' && isDigit(text_[i])) return true;
    return isNoteAt(i);
}

bool KVTLine::isArticleNumber(int wantedDigit, int* lastNumber) const {
    const std::size_t len = text_.size();
    if (len == 0) return false;
    const char first = text_[0];
    if (wantedDigit == -1) {
        if (first < '1' || first > '3') return false;
    } else if (first != static_cast<char>('0' + wantedDigit) || wantedDigit < 1 ||
               wantedDigit > 3) {
        return false;
    }
    bool sawDot = false;
    long long sequence = 0;
    std::size_t i = 1;
    for (; i < len; ++i) {
        const char c = text_[i];
        if (c == '.') {
            // A dot needs a digit from 1 to 9 behind it, so "1.01 " and "1. " are refused.
            if (i + 1 >= len || text_[i + 1] < '1' || text_[i + 1] > '9') return false;
            sawDot = true;
        } else if (isDigit(c)) {
            // Digits after the first dot run together across later dots: "1.12 " gives 12 and
            // "1.2.3 " gives 23. The limit keeps a long run of digits from overflowing.
            if (sawDot && sequence < 1000000000LL) sequence = sequence * 10 + (c - '0');
        } else {
            break;
        }
    }
    // The number must end inside the line, at a blank or a hard space.
    if (!sawDot || i >= len) return false;
    // The cast matters where char is signed, as the byte would then be negative and never equal
    // 0xB0.
    if (text_[i] != ' ' && static_cast<unsigned char>(text_[i]) != 0xB0) return false;
    const int v = static_cast<int>(std::min(sequence, 1000000000LL));
    if (lastNumber) {
        // After 3, the numbers 1 to 4 are accepted and 5 is refused with *lastNumber unchanged; 1
        // always passes, so numbering can start again.
        if (v > 1 && v > *lastNumber + 1) return false;
        *lastNumber = v;
    }
    return true;
}

bool KVTLine::isBlank() const {
    // An empty line counts as blank, but a tab does not.
    return std::all_of(indented_.begin(), indented_.end(), [](char c) { return c == ' '; });
}

bool KVTLine::isPartText(std::string_view text) {
    std::size_t pos;
    if (text.substr(0, 5) == "PART ")
        pos = 4;
    else if (text.substr(0, 7) == "PARTIE ")
        pos = 6;
    else
        return false;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // The blanks before the digit may be several, so "PART  2" passes and "PART 4" does not.
    return pos < text.size() && text[pos] >= '1' && text[pos] <= '3';
}

bool KVTLine::isPartHeading() const { return isPlain() && isPartText(text_); }

bool KVTLine::isCommandText(std::string_view text) {
    for (std::string_view word : kCommands) {
        if (text.size() < word.size()) continue;
        bool same = true;
        // Only the text is lowered, so the entries of kCommands must be in lower case.
        for (std::size_t i = 0; i < word.size() && same; ++i)
            same = lower(text[i]) == word[i];
        if (same) return true;
    }
    return false;
}

bool KVTLine::isCommandLine() const { return isPlain() && isCommandText(text_); }

bool KVTLine::hasTextLeftOf(int column) const {
    // A column of 1 or less gives 0 here, as a negative value would turn into a huge unsigned one.
    const std::size_t n = std::min<std::size_t>(indented_.size(), column > 1 ? column - 1 : 0);
    for (std::size_t i = 0; i < n; ++i)
        if (indented_[i] != ' ') return true;
    return false;
}

int KVTLine::firstNonBlankFrom(int column) const {
    const int len = static_cast<int>(indented_.size());
    int i = std::max(column, 1);
    while (i <= len && indented_[i - 1] == ' ') ++i;
    // A start column beyond the text also gives len + 1, not the column asked for.
    return i <= len ? i : len + 1;
}

std::string KVTLine::trimRight(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && isWhite(text[n - 1])) --n;
    return std::string(text.substr(0, n));
}

std::string KVTLine::trimBlanks(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string(text.substr(0, n));
}

// The result serves as an element type: DocMeta::kindIndexOf turns a level into Paragraph, -1 into
// Note and -26 into Other.
int KVTLine::paragraphLevel(int layout) const {
    if (!isPlain()) return (!text_.empty() && text_[0] == '.') ? level() : -1;
    const int col1 = KVTParser::indentColumn(layout, 1);
    const int len = static_cast<int>(text_.size());
    if (len < col1) return -26;
    int i = col1;
    while (i <= len && text_[i - 1] == ' ') ++i;
    if (i > len || text_[i - 1] != '.') return -1;
    int n = 1;
    // The columns rise with the level, so the last one at or left of the dot wins: in layout 1 a
    // dot in column 12 lies between 10 and 15 and gives level 2. Plain lines reach level 7 at
    // most.
    for (int k = 2; k <= 7; ++k)
        if (KVTParser::indentColumn(layout, k) <= i) n = k;
    return n;
}
