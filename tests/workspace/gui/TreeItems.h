#pragma once
// Test support: the items of a tree control in the order they were
// appended, which is the order of the binder's nodes.

#include <wx/treectrl.h>

#include <functional>
#include <vector>

inline std::vector<wxTreeItemId> treeItemsInOrder(wxTreeCtrl* tree) {
    std::vector<wxTreeItemId> items{tree->GetRootItem()};
    std::function<void(wxTreeItemId)> walk = [&](wxTreeItemId parent) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie)) {
            items.push_back(c);
            walk(c);
        }
    };
    walk(tree->GetRootItem());
    return items;
}
