#pragma once
// The menu of the project window's adding, list-of-contents and output
// commands; the project list view enables and retitles its entries.

class ResourceLibrary;
class wxMenu;

wxMenu* makeProjectCommandMenu(const ResourceLibrary& texts);
