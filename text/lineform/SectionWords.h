#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Small text functions shared by the section parse and the exporters.
// Offsets count bytes from the start of the text; 0 means nothing found.

// The word after the first "PARTIE" (French) or "PART" and its blanks.
std::size_t partNumberAfter(std::string& word, std::string_view text, bool french);
// The first word after leading blanks.
std::size_t firstWord(std::string& word, std::string_view text);
// As firstWord, the offset also passing the blanks after the word.
std::size_t firstWordAndGap(std::string& word, std::string_view text);
// The text identity of the version comparison: "&nbsp;" removed, line
// breaks turned into one blank, white space trimmed at both ends.
std::string normaliseText(std::string_view text);
