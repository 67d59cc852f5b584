#pragma once
#include <string>
#include <string_view>

#include "common/SectionCode.h"

class KVTPIO;

// The display text of a section-number text and the column width it needs,
// chosen by the text's length and the caller's numbering mode (0 or 1
// plain; 2 expanded, which becomes 1 when the text fits 8 columns; 3
// expanded with width adjustment). The width is at least 8.
std::string sectionNumberDisplay(std::string_view number, int& mode, int& width);

// Sort comparison of two sections by their displayed numbers (levels
// included), ignoring letter case: negative, 0 or positive. A code that
// names no section compares as an empty number.
int compareSectionsByNumber(KVTPIO& pio, const codenum* a, const codenum* b);
