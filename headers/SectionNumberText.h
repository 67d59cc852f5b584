#pragma once
#include <string>
#include <string_view>

// Display form of a section-number text, chosen by its length:
// 011100 -> "01 11 00", 01113105 and 011131.05 -> "01 11 31.05",
// 0111310502 -> "01 11 31.05.02"; other texts come back unchanged.
std::string formatSectionNumberText(std::string_view text);
