#pragma once
#include <string>
#include <string_view>

#include "store/SectionCode.h"

class KVTPIO;

// Display form of a section-number text, chosen by its length:
// 011100 -> "01 11 00", 01113105 and 011131.05 -> "01 11 31.05",
// 0111310502 -> "01 11 31.05.02"; other texts come back unchanged.
std::string formatSectionNumberText(std::string_view text);

// Sort comparison of two sections by their displayed numbers (levels
// included), ignoring letter case: negative, 0 or positive. A code that
// names no section compares as an empty number.
int compareSectionsByNumber(KVTPIO& pio, const codenum* a, const codenum* b);
