/*
 * Builds the project window's menu from one ordered table of command numbers, where 0 becomes a
 * separator and the other numbers give both the entry's id and, with one exception, its label.
 */
#include "app/shell/ProjectCommandMenu.h"

#include <wx/menu.h>

#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "resources/ResourceLibrary.h"

namespace {

// The link command (32877) stays out of the menu, as the add command's
// update takes it out.
constexpr int kItems[] = {32775, 0,     32780, 32895, 32896, 32781, 32897, 32898, 0,     32785,
                          32890, 32891, 0,     32837, 32838, 0,     32776, 32822, 0,     32850,
                          32777, 32842};

constexpr int kHeaderToggle = 32850;
constexpr int kOpenHeaderWindow = 32832;

}  // namespace

std::span<const int> projectCommandMenuItems() { return kItems; }

// Only the label is swapped: entry 32850 keeps its own command id but shows string 32832.
int projectCommandMenuLabel(int commandId) { return commandId == kHeaderToggle ? kOpenHeaderWindow : commandId; }

// The new menu is handed to the caller; no pointer to it is kept here.
wxMenu* makeProjectCommandMenu(const ResourceLibrary& texts) {
    auto* menu = new wxMenu;
    for (int id : kItems) {
        if (id == 0)
            menu->AppendSeparator();
        else
            menu->Append(cmd::toWxId(id), fromAnsi(texts.string(projectCommandMenuLabel(id))));
    }
    return menu;
}
