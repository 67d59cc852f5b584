#include "workspace/projectwindow/SectionTreeModel.h"

#include <wx/imaglist.h>

#include <cstdint>

#include "app/shell/WxText.h"
#include "workspace/projectwindow/PFileViewers.h"

SectionTreeModel::SectionTreeModel(const PFileViewers& viewers, wxImageList* icons)
    : viewers_(viewers), icons_(icons) {}

SectionTreeModel::~SectionTreeModel() = default;

bool SectionTreeModel::nodesChanged() {
    const auto& nodes = viewers_.nodes();
    const std::size_t n = nodes.size();
    // A node's parent comes before it; one that does not hangs under the root.
    std::vector<int> parents(n, -1);
    std::vector<std::uint32_t> identities(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const int parent = nodes[i].parent;
        if (i > 0) parents[i] = parent >= 0 && static_cast<std::size_t>(parent) < i ? parent : 0;
        identities[i] = (static_cast<std::uint32_t>(nodes[i].kind) << 16) | nodes[i].code;
    }
    if (n > 0 && parents == parents_ && identities == identities_) return false;
    parents_ = std::move(parents);
    identities_ = std::move(identities);
    // Children in the nodes' order: a counting sort by parent.
    firstChild_.assign(n + 1, 0);
    for (std::size_t i = 1; i < n; ++i) ++firstChild_[static_cast<std::size_t>(parents_[i]) + 1];
    for (std::size_t i = 0; i < n; ++i) firstChild_[i + 1] += firstChild_[i];
    children_.assign(n > 0 ? n - 1 : 0, 0);
    std::vector<int> next(firstChild_.begin(), firstChild_.end() - 1);
    for (std::size_t i = 1; i < n; ++i)
        children_[static_cast<std::size_t>(next[static_cast<std::size_t>(parents_[i])]++)] = static_cast<int>(i);
    selected_ = -1;
    Cleared();
    return true;
}

wxDataViewItem SectionTreeModel::itemOf(int node) const {
    if (node < 0 || static_cast<std::size_t>(node) >= parents_.size()) return wxDataViewItem();
    return wxDataViewItem(reinterpret_cast<void*>(static_cast<std::uintptr_t>(node) + 1));
}

int SectionTreeModel::nodeOf(const wxDataViewItem& item) const {
    const auto id = reinterpret_cast<std::uintptr_t>(item.GetID());
    if (id == 0 || id > parents_.size()) return -1;
    return static_cast<int>(id - 1);
}

int SectionTreeModel::nodeIcon(int node, bool selected) const {
    const auto& nodes = viewers_.nodes();
    if (node < 0 || static_cast<std::size_t>(node) >= nodes.size()) return -1;
    const TreeNode& t = nodes[static_cast<std::size_t>(node)];
    return selected ? t.selectedIcon : t.icon;
}

void SectionTreeModel::setSelectedNode(int node) {
    if (node == selected_) return;
    const int before = selected_;
    selected_ = node;
    if (nodeOf(itemOf(before)) >= 0) ItemChanged(itemOf(before));
    if (nodeOf(itemOf(node)) >= 0) ItemChanged(itemOf(node));
}

void SectionTreeModel::GetValue(wxVariant& variant, const wxDataViewItem& item, unsigned int) const {
    const int node = nodeOf(item);
    const auto& nodes = viewers_.nodes();
    if (node < 0 || static_cast<std::size_t>(node) >= nodes.size()) {
        variant << wxDataViewIconText();
        return;
    }
    wxBitmapBundle bitmap;
    const int image = nodeIcon(node, node == selected_);
    if (icons_ && image >= 0 && image < icons_->GetImageCount()) {
        if (bitmaps_.empty()) bitmaps_.resize(static_cast<std::size_t>(icons_->GetImageCount()));
        wxBitmapBundle& b = bitmaps_[static_cast<std::size_t>(image)];
        if (!b.IsOk()) b = wxBitmapBundle(icons_->GetBitmap(image));
        bitmap = b;
    }
    variant << wxDataViewIconText(fromAnsi(viewers_.nodeLabel(static_cast<std::size_t>(node))), bitmap);
}

bool SectionTreeModel::GetAttr(const wxDataViewItem& item, unsigned int, wxDataViewItemAttr& attr) const {
    // The project's root node is bold.
    if (nodeOf(item) != 0) return false;
    attr.SetBold(true);
    return true;
}

wxDataViewItem SectionTreeModel::GetParent(const wxDataViewItem& item) const {
    const int node = nodeOf(item);
    if (node <= 0) return wxDataViewItem();
    return itemOf(parents_[static_cast<std::size_t>(node)]);
}

bool SectionTreeModel::IsContainer(const wxDataViewItem& item) const {
    if (!item.IsOk()) return true;
    const int node = nodeOf(item);
    if (node < 0) return false;
    const auto n = static_cast<std::size_t>(node);
    return firstChild_[n + 1] > firstChild_[n];
}

unsigned int SectionTreeModel::GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const {
    if (!item.IsOk()) {
        if (parents_.empty()) return 0;
        children.push_back(itemOf(0));
        return 1;
    }
    const int node = nodeOf(item);
    if (node < 0) return 0;
    const auto n = static_cast<std::size_t>(node);
    for (int i = firstChild_[n]; i < firstChild_[n + 1]; ++i) children.push_back(itemOf(children_[static_cast<std::size_t>(i)]));
    return static_cast<unsigned int>(firstChild_[n + 1] - firstChild_[n]);
}
