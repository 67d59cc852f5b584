#pragma once
// A section number laid out for the page header.

#include <string>
#include <string_view>

// The displayed form of a section number (without blanks and periods) and
// the width of its field in the header (at least 8).  The number mode (0
// and 1 plain, 2 short pairs, 3 full pairs) chooses plain digits or pairs;
// mode 2 becomes 1 where the pairs fit the short field.  A number of
// another length than 5, 6, 8, 10, 11 or 14 displays empty.
std::string formatHeaderNumber(std::string_view number, int& width, int& mode);
