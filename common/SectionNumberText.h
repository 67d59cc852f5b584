#pragma once
// The two written forms of a section number: compact digits ("013300",
// "01330013") as references carry them in identifiers, and the display
// form in pairs ("01 33 00", "01 33 00.13").

#include <string>
#include <string_view>

// Compact digits of a number: 5, 6 and 10 characters stay as they are;
// "NN NN NN" (blanks or hard spaces), "NNNNNN.NN", "NN NN NN.NN" and
// "NN NN NN.NN.NN" lose their separators; an 8-character text in another
// shape is kept.  Anything else is empty.  Never more than 10 characters.
std::string compactSectionNumber(std::string_view text);

// The display form of a number: compact digits in pairs ("013300" gives
// "01 33 00", "01330013" gives "01 33 00.13"); 5, 11 and 14 characters and
// an 8-character text with a blank or hard space are kept.  Anything else
// is empty.  With nonBreaking every blank becomes "&nbsp;".
std::string displaySectionNumber(std::string_view text, bool nonBreaking);

// Display form of a section-number text, chosen by its length:
// 011100 -> "01 11 00", 01113105 and 011131.05 -> "01 11 31.05",
// 0111310502 -> "01 11 31.05.02"; other texts come back unchanged.
std::string formatSectionNumberText(std::string_view text);
