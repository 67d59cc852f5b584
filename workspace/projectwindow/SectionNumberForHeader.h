#pragma once
// The display text of a section number in a page-header number item, with
// the width in characters the item needs.

#include <string>
#include <string_view>

// mode: 1 the plain number format, 2 the expanded format, 3 the expanded
// format with width adjustment; it may come back lowered to 1 when the
// plain width suffices.  width is at least 8.
std::string formatSectionNumberForHeader(std::string_view number, int& width, int& mode);
