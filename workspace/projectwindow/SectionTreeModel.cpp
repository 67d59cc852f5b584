#include "workspace/projectwindow/SectionTreeModel.h"

#include <wx/imaglist.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "app/shell/WxText.h"
#include "workspace/projectwindow/PFileViewers.h"

namespace {

// An id is one more than (occurrence << 18 | kind << 16 | code): the same
// section keeps its item from one refresh to the next.
constexpr std::size_t kFlatIds = std::size_t(3) << 16;

std::uintptr_t baseId(const TreeNode& node) {
    return (static_cast<std::uintptr_t>(node.kind) << 16 | node.code) + 1;
}

// More families came, went or changed than this, and one reset is the
// cheaper way.
std::size_t changeLimit(std::size_t families) { return std::max<std::size_t>(64, families / 16); }

// The toolkit places a family added at position p with some p * p / 2
// steps; a reset of n families costs it some 4 * n * n (opening the root
// again).  Past half that, or a few million steps, one reset.
bool addingCostsMore(std::uint64_t steps, std::size_t families) {
    const std::uint64_t n = families;
    return steps > std::max<std::uint64_t>(2 * n * n, 4000000);
}

// Up to this many labels are redrawn one by one; more, and the shown ones
// are repainted together.
constexpr std::size_t kLabelChangesOneByOne = 64;

// The positions (in seq) of a longest increasing subsequence of seq.
std::vector<std::size_t> longestIncreasing(const std::vector<int>& seq) {
    std::vector<std::size_t> tails;  // positions of the smallest tail of each length
    std::vector<std::size_t> before(seq.size(), SIZE_MAX);
    for (std::size_t i = 0; i < seq.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), seq[i],
                                         [&](std::size_t t, int v) { return seq[t] < v; });
        if (at != tails.begin()) before[i] = *(at - 1);
        if (at == tails.end()) tails.push_back(i);
        else *at = i;
    }
    std::vector<std::size_t> kept;
    for (std::size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = before[i]) kept.push_back(i);
    std::reverse(kept.begin(), kept.end());
    return kept;
}

}  // namespace

int SectionTreeModel::Shape::nodeOfId(std::uintptr_t id) const {
    if (id == 0) return -1;
    if (id - 1 < flat.size()) return flat[id - 1];
    const auto at = more.find(id);
    return at == more.end() ? -1 : at->second;
}

void SectionTreeModel::Shape::clearIndex() {
    if (flat.size() != kFlatIds) flat.assign(kFlatIds, -1);
    for (const std::uintptr_t id : ids)
        if (id - 1 < flat.size()) flat[id - 1] = -1;
    more.clear();
}

SectionTreeModel::SectionTreeModel(const PFileViewers& viewers, wxImageList* icons)
    : viewers_(viewers), icons_(icons) {
    shape_.clearIndex();
    spare_.clearIndex();
}

SectionTreeModel::~SectionTreeModel() = default;

void SectionTreeModel::build(Shape& s) const {
    const auto& nodes = viewers_.nodes();
    const std::size_t n = nodes.size();
    s.clearIndex();
    s.ids.assign(n, 0);
    s.parents.assign(n, -1);
    s.looks.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const TreeNode& t = nodes[i];
        // A node's parent comes before it; one that does not hangs under the root.
        if (i > 0) s.parents[i] = t.parent >= 0 && static_cast<std::size_t>(t.parent) < i ? t.parent : 0;
        s.looks[i] = viewers_.nodeLooks(i);
        std::uintptr_t id = baseId(t);
        if (s.flat[id - 1] < 0) {
            s.flat[id - 1] = static_cast<int>(i);
        } else {
            // The same kind and code once more: the next free occurrence.
            for (std::uintptr_t occurrence = 1;; ++occurrence) {
                const std::uintptr_t other = ((occurrence << 18) | (id - 1)) + 1;
                if (s.more.emplace(other, static_cast<int>(i)).second) {
                    id = other;
                    break;
                }
            }
        }
        s.ids[i] = id;
    }
    // Children in the nodes' order: a counting sort by parent.
    s.firstChild.assign(n + 1, 0);
    for (std::size_t i = 1; i < n; ++i) ++s.firstChild[static_cast<std::size_t>(s.parents[i]) + 1];
    for (std::size_t i = 0; i < n; ++i) s.firstChild[i + 1] += s.firstChild[i];
    s.children.assign(n > 0 ? n - 1 : 0, 0);
    std::vector<int> next(s.firstChild.begin(), s.firstChild.end() - 1);
    for (std::size_t i = 1; i < n; ++i)
        s.children[static_cast<std::size_t>(next[static_cast<std::size_t>(s.parents[i])]++)] = static_cast<int>(i);
}

SectionTreeModel::Update SectionTreeModel::nodesChanged() {
    Update update;
    Shape next = std::move(spare_);
    build(next);
    const Shape& old = shape_;

    // The children of a node, as (index, id) in their order.
    const auto childrenOf = [](const Shape& shape, int node) {
        std::vector<int> out;
        for (int k = shape.firstChild[node]; k < shape.firstChild[node + 1]; ++k)
            out.push_back(shape.children[static_cast<std::size_t>(k)]);
        return out;
    };

    bool reset = old.ids.empty() || next.ids.empty() || old.ids[0] != next.ids[0] ||
                 old.hasChildren(0) != next.hasChildren(0);
    std::vector<int> deleted;  // old families
    std::vector<int> added;    // new families
    std::vector<std::pair<int, int>> kept;  // (old, new) families that stay where they are
    // Versions that went from, or came to, a family that stays: (family,
    // version) in the old and in the new tree.
    std::vector<std::pair<int, int>> versionsGone;
    std::vector<std::pair<int, int>> versionsCame;
    std::vector<std::pair<int, int>> same;  // (old, new) of every node that stays
    if (!reset) {
        // The root's families that are still there, in the new order, and
        // their old places.  A family that stays keeps its item in the
        // control; only its versions that went or came are told.  (A family
        // deleted and added again would come back without its versions in
        // the toolkit's tree.)
        std::vector<std::pair<int, int>> present;
        std::vector<int> oldPlaces;
        std::vector<char> stays(old.ids.size(), 0);
        for (const int n : childrenOf(next, 0)) {
            const int o = old.nodeOfId(next.ids[n]);
            // A family that gets its first version or loses its last is
            // added again: the toolkit then asks whether it has children.
            if (o > 0 && old.parents[o] == 0 && old.hasChildren(o) == next.hasChildren(n)) {
                present.emplace_back(o, n);
                oldPlaces.push_back(o);
            }
        }
        // Those whose order among the others changed move: the fewest.
        std::vector<char> inOrder(present.size(), 0);
        for (const std::size_t i : longestIncreasing(oldPlaces)) inOrder[i] = 1;
        for (std::size_t i = 0; i < present.size(); ++i)
            if (inOrder[i]) {
                kept.push_back(present[i]);
                stays[static_cast<std::size_t>(present[i].first)] = 1;
            }
        for (const int o : childrenOf(old, 0))
            if (!stays[static_cast<std::size_t>(o)]) deleted.push_back(o);
        std::size_t keptAt = 0;
        std::uint64_t steps = 0;
        int k = 0;
        for (const int n : childrenOf(next, 0)) {
            if (keptAt < kept.size() && kept[keptAt].second == n) {
                ++keptAt;
            } else {
                added.push_back(n);
                const auto p = static_cast<std::uint64_t>(k);
                steps += p * p / 2;
            }
            ++k;
        }
        // The versions of each family that stays: those still there in
        // their order stay, the others go or come.
        for (const auto& [o, n] : kept) {
            same.emplace_back(o, n);
            const std::vector<int> before = childrenOf(old, o);
            const std::vector<int> after = childrenOf(next, n);
            std::vector<std::pair<int, int>> found;
            std::vector<int> places;
            for (const int b : after) {
                const int a = old.nodeOfId(next.ids[b]);
                if (a > 0 && old.parents[a] == o && !old.hasChildren(a) && !next.hasChildren(b)) {
                    found.emplace_back(a, b);
                    places.push_back(a);
                }
            }
            std::vector<char> versionStays(found.size(), 0);
            for (const std::size_t i : longestIncreasing(places)) versionStays[i] = 1;
            std::vector<int> stayingOld;
            std::vector<int> stayingNew;
            for (std::size_t i = 0; i < found.size(); ++i)
                if (versionStays[i]) {
                    same.push_back(found[i]);
                    stayingOld.push_back(found[i].first);
                    stayingNew.push_back(found[i].second);
                }
            // Both in their trees' order, as the children are.
            for (const int a : before)
                if (!std::binary_search(stayingOld.begin(), stayingOld.end(), a)) versionsGone.emplace_back(o, a);
            for (const int b : after)
                if (!std::binary_search(stayingNew.begin(), stayingNew.end(), b)) versionsCame.emplace_back(n, b);
        }
        const std::size_t families = static_cast<std::size_t>(old.firstChild[1] - old.firstChild[0]);
        reset = deleted.size() + added.size() + (versionsGone.size() + versionsCame.size()) / 2 >
                    changeLimit(families) ||
                addingCostsMore(steps, families);
    }
    if (reset) {
        spare_ = std::move(shape_);
        shape_ = std::move(next);
        selected_ = 0;
        Cleared();
        update.kind = Update::Reset;
        return update;
    }

    // Labels and icons that changed, in what stays.
    std::vector<int> relabelled;
    if (old.looks[0] != next.looks[0]) relabelled.push_back(0);
    for (const auto& [o, n] : same)
        if (old.looks[o] != next.looks[n]) relabelled.push_back(n);
    if (deleted.empty() && added.empty() && versionsGone.empty() && versionsCame.empty() && relabelled.empty()) {
        spare_ = std::move(next);
        return update;
    }

    // The control first forgets what went, asking the tree as it knew it;
    // then learns what came, asking the new one.
    update.kind = Update::Changed;
    const wxDataViewItem root(reinterpret_cast<void*>(old.ids[0]));
    const auto oldItem = [&old](int node) { return wxDataViewItem(reinterpret_cast<void*>(old.ids[static_cast<std::size_t>(node)])); };
    values_ = &next;
    for (const int o : deleted) ItemDeleted(root, oldItem(o));
    for (const auto& [family, version] : versionsGone) ItemDeleted(oldItem(family), oldItem(version));
    values_ = nullptr;
    spare_ = std::move(shape_);
    shape_ = std::move(next);
    if (selected_ != 0 && shape_.nodeOfId(selected_) < 0) selected_ = 0;
    if (relabelled.size() <= kLabelChangesOneByOne) {
        for (const int n : relabelled) ItemChanged(itemOf(n));
    } else {
        update.repaint = true;
    }
    for (const int n : added) {
        ItemAdded(root, itemOf(n));
        // Its versions one by one: the toolkit learns that it has children.
        for (const int v : childrenOf(shape_, n)) ItemAdded(itemOf(n), itemOf(v));
    }
    for (const auto& [family, version] : versionsCame) ItemAdded(itemOf(family), itemOf(version));
    update.added = std::move(added);
    return update;
}

wxDataViewItem SectionTreeModel::itemOf(int node) const {
    if (node < 0 || static_cast<std::size_t>(node) >= shape_.ids.size()) return wxDataViewItem();
    return wxDataViewItem(reinterpret_cast<void*>(shape_.ids[static_cast<std::size_t>(node)]));
}

int SectionTreeModel::nodeOf(const wxDataViewItem& item) const {
    return shape_.nodeOfId(reinterpret_cast<std::uintptr_t>(item.GetID()));
}

int SectionTreeModel::nodeForValue(const wxDataViewItem& item) const {
    return (values_ ? *values_ : shape_).nodeOfId(reinterpret_cast<std::uintptr_t>(item.GetID()));
}

int SectionTreeModel::nodeIcon(int node, bool selected) const {
    const auto& nodes = viewers_.nodes();
    if (node < 0 || static_cast<std::size_t>(node) >= nodes.size()) return -1;
    const TreeNode& t = nodes[static_cast<std::size_t>(node)];
    return selected ? t.selectedIcon : t.icon;
}

void SectionTreeModel::setSelectedNode(int node) {
    const wxDataViewItem item = itemOf(node);
    const auto id = reinterpret_cast<std::uintptr_t>(item.GetID());
    if (id == selected_) return;
    const wxDataViewItem before(reinterpret_cast<void*>(selected_));
    selected_ = id;
    if (nodeOf(before) >= 0) ItemChanged(before);
    if (item.IsOk()) ItemChanged(item);
}

void SectionTreeModel::GetValue(wxVariant& variant, const wxDataViewItem& item, unsigned int) const {
    const int node = nodeForValue(item);
    const auto& nodes = viewers_.nodes();
    if (node < 0 || static_cast<std::size_t>(node) >= nodes.size()) {
        variant << wxDataViewIconText();
        return;
    }
    wxBitmapBundle bitmap;
    const int image = nodeIcon(node, reinterpret_cast<std::uintptr_t>(item.GetID()) == selected_);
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
    if (nodeForValue(item) != 0) return false;
    attr.SetBold(true);
    return true;
}

wxDataViewItem SectionTreeModel::GetParent(const wxDataViewItem& item) const {
    const int node = nodeOf(item);
    if (node <= 0) return wxDataViewItem();
    return itemOf(shape_.parents[static_cast<std::size_t>(node)]);
}

bool SectionTreeModel::IsContainer(const wxDataViewItem& item) const {
    if (!item.IsOk()) return true;
    const int node = nodeOf(item);
    return node >= 0 && shape_.hasChildren(node);
}

unsigned int SectionTreeModel::GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const {
    if (!item.IsOk()) {
        if (shape_.ids.empty()) return 0;
        children.push_back(itemOf(0));
        return 1;
    }
    const int node = nodeOf(item);
    if (node < 0) return 0;
    const auto n = static_cast<std::size_t>(node);
    for (int i = shape_.firstChild[n]; i < shape_.firstChild[n + 1]; ++i)
        children.push_back(itemOf(shape_.children[static_cast<std::size_t>(i)]));
    return static_cast<unsigned int>(shape_.firstChild[n + 1] - shape_.firstChild[n]);
}
