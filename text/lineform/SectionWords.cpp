/*
 * Picks single words out of section text and brings text into the form in which two versions are
 * compared. The word functions build on skipBlanks and copyWord and return the offset where they
 * stopped, so that a caller can read on from there. Only the space character ends a word, while
 * normaliseText also trims tabs and line ends.
 */
#include "text/lineform/SectionWords.h"

namespace {

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos;
}

std::size_t copyWord(std::string& word, std::string_view text, std::size_t pos) {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != ' ') ++pos;
    word.assign(text.substr(start, pos - start));
    return pos;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Going on after the inserted text keeps a replacement from being searched again.
        pos += to.size();
    }
}

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::size_t partNumberAfter(std::string& word, std::string_view text, bool french) {
    const std::string_view key = french ? "PARTIE" : "PART";
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) {
        word.clear();
        return 0;
    }
    return copyWord(word, text, skipBlanks(text, at + key.size()));
}

std::size_t firstWord(std::string& word, std::string_view text) {
    word.clear();
    if (text.empty()) return 0;
    return copyWord(word, text, skipBlanks(text, 0));
}

std::size_t firstWordAndGap(std::string& word, std::string_view text) {
    const std::size_t end = firstWord(word, text);
    return text.empty() ? 0 : skipBlanks(text, end);
}

std::string normaliseText(std::string_view text) {
    std::string s(text);
    replaceAll(s, "&nbsp;", "");
    // The break with a blank behind it must go first; otherwise "a<br> b" would end up with two
    // blanks instead of one.
    replaceAll(s, "<br> ", " ");
    replaceAll(s, "<br>", " ");
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isWhite(s[b])) ++b;
    while (e > b && isWhite(s[e - 1])) --e;
    return s.substr(b, e - b);
}
