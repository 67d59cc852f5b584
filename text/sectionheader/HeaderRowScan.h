#pragma once
#include <string_view>

// Tests on one header row, used to find the page and date rows of a header
// taller than three rows.

// Position (from 1) of the word "page" (any letter case) that is followed
// by blanks and a number standing alone; 0 for none.
int findPageNumber(std::string_view row);

// True when ten consecutive characters of the row form a date: year-month-
// day, month-day-year or day-month-year, with any separators and a four-digit
// year beginning with 1 or 2.
bool rowHoldsDate(std::string_view row);
