#pragma once
// The menu of the project window's adding, list-of-contents and output
// commands; the project list view enables and retitles its entries.

#include <span>

class ResourceLibrary;
class wxMenu;

wxMenu* makeProjectCommandMenu(const ResourceLibrary& texts);

// The menu's command numbers in order; 0 separates groups.
std::span<const int> projectCommandMenuItems();
// The string number an entry is labelled with when the menu is made: the
// header window toggle (32850) starts as "Open Header Window" (32832), as
// no header window is open yet.
int projectCommandMenuLabel(int commandId);
