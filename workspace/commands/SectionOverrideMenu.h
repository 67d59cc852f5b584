#pragma once
// The override commands' two submenus of the project list's context menu;
// their update handlers give each item its text and state.

class wxMenu;

void appendOverrideMenus(wxMenu& menu, bool french);
