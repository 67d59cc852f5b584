#include "app/ProjectCommandMenu.h"

#include <wx/menu.h>

#include "app/CommandIds.h"
#include "app/WxText.h"
#include "resources/ResourceLibrary.h"

namespace {

// 0 separates groups.  The link command (32877) stays out of the menu, as
// the add command's update takes it out.
constexpr int kItems[] = {32775, 0,     32780, 32895, 32896, 32781, 32897, 32898, 0,     32785, 32890,
                          32891, 0,     32837, 32838, 0,     32776, 32822, 0,     32850, 32777, 32842};

constexpr int kHeaderToggle = 32850;
constexpr int kOpenHeaderWindow = 32832;

}  // namespace

wxMenu* makeProjectCommandMenu(const ResourceLibrary& texts) {
    auto* menu = new wxMenu;
    for (int id : kItems) {
        if (id == 0)
            menu->AppendSeparator();
        else
            // The header window's command is retitled open or close by its
            // update; it starts as "open" (string 32832).
            menu->Append(cmd::toWxId(id), fromAnsi(texts.string(id == kHeaderToggle ? kOpenHeaderWindow : id)));
    }
    return menu;
}

const std::vector<int>& projectCommandMenuIds() {
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        for (int id : kItems)
            if (id != 0) out.push_back(id);
        return out;
    }();
    return ids;
}
