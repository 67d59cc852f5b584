#pragma once
// Builders for section texts in the legacy line form.  Every text line is a
// format byte, the text and CR LF; an attribute line is its code, the marks
// and CR LF.
#include <cstdint>
#include <string>

namespace lineform {

inline std::string line(std::uint8_t format, const std::string& text) {
    return std::string(1, static_cast<char>(format)) + text + "\r\n";
}

inline std::string attr(char code, const std::string& marks) {
    return std::string(1, code) + marks + "\r\n";
}

// Text padded with blanks so that `rest` starts at 1-based `column`.
inline std::string at(std::string text, int column, const std::string& rest) {
    if (static_cast<int>(text.size()) < column - 1) text.resize(column - 1, ' ');
    return text + rest;
}

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The default English short ruler line: 48 bytes ending in 15 blanks.
inline std::string englishRuler() {
    return std::string("\x00\x03", 2) + "!!6 6;@EJOTY^chhhhhh!! ! ! #!" + blanks(15) + "\r\n";
}

}  // namespace lineform
