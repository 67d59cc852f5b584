#pragma once
// Hand-written section texts in the legacy line form.
#include <algorithm>
#include <string>
#include <string_view>

namespace legacy {

// One line: format byte, text, CR LF.
inline std::string line(char fmt, std::string_view text) {
    std::string s(1, fmt);
    s.append(text);
    s += "\r\n";
    return s;
}

// Puts text at a column (from 1), widening the row with blanks.
inline void place(std::string& row, int column, std::string_view text) {
    const std::size_t at = static_cast<std::size_t>(column - 1);
    if (row.size() < at + text.size()) row.resize(at + text.size(), ' ');
    row.replace(at, text.size(), text);
}

inline std::string trimmed(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// A header row of the default type-1 layout: P at column 1, S at 27 and the
// right-hand item (S#, Pg or Dt) at 57.
inline std::string row1(std::string_view p, std::string_view s, std::string_view right) {
    std::string r;
    place(r, 1, p);
    place(r, 27, s);
    place(r, 57, right);
    return trimmed(r);
}

// The short English ruler line that opens a section.
inline std::string ruler() {
    return std::string("\x00\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!", 31) + std::string(15, ' ') + "\r\n";
}

inline std::string rule(int width = 72) { return line('@', std::string(static_cast<std::size_t>(width), '_')); }
inline std::string empty() { return line('\0', ""); }

// The usual three header rows.
inline std::string threeRows() {
    return line('\0', row1("Velmoran Regional", "SUBMITTAL PROCEDURES", "Section 01 33 00")) +
           line('\0', row1("Master Construction", "", "Page 1")) +
           line('\0', row1("Specification", "", "2024-05-01"));
}

inline std::string body() {
    return empty() + line('\0', "PART 1 GENERAL") + line('@', "______________") + empty() +
           line('\0', "1.1  SUMMARY");
}

}  // namespace legacy
