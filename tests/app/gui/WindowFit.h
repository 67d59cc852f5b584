#pragma once
// Window tests of the texts a window shows: none wider than its control,
// none past the window's edge, no list header cut (a shortened one ends in
// an ellipsis beside at least the title's first three characters and shows
// the title under the pointer), no notebook tab hidden behind scroll
// arrows, and under a French interface no stock button left in English.

#include <string>
#include <vector>

class wxWindow;

namespace gui {

// True when nothing is cut below top (top included); each cut is written
// to the error output once, named by what.
bool fits(wxWindow* top, const std::string& what);
// The cuts themselves, each described as fits writes it.
std::vector<std::string> cuts(wxWindow* top);

}  // namespace gui
