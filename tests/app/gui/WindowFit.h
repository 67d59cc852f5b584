#pragma once
// Window tests of the texts a window shows: none wider than its control,
// none past the window's edge, no list header cut (a shortened one ends in
// an ellipsis and shows its title under the pointer), no notebook tab
// hidden behind scroll arrows, and under a French interface no stock button
// left in English.

#include <string>

class wxWindow;

namespace gui {

// True when nothing is cut below top (top included); each cut is written
// to the error output once, named by what.
bool fits(wxWindow* top, const std::string& what);

}  // namespace gui
