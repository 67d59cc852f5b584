#pragma once
// The menu of the project window's adding, list-of-contents and output
// commands; the project list view enables and retitles its entries.

class ResourceLibrary;
class wxMenu;

#include <vector>

wxMenu* makeProjectCommandMenu(const ResourceLibrary& texts);
// The command ids of that menu.
const std::vector<int>& projectCommandMenuIds();
