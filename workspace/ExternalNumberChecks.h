#pragma once
// The number checks of the external-section fields, as the list import and
// the commands use them.

#include <string>
#include <string_view>

// A section number: at most six characters, leading digits (no sign) whose
// value is 1 to 489999.  Message 173 with the text when asked.
int checkSectionNumber(std::string_view text, bool showMessage);
// A page count: leading digits whose value is 0 to 255.  Message 174 when
// asked.
int checkNumber0To255(std::string_view text, bool showMessage);

// A number that passed the check, as it is stored: shorter than five
// characters it becomes six digits ("12" gives "000012"); others stay.
std::string padSectionNumber(std::string_view text);
