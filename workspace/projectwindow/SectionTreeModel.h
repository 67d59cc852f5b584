#pragma once
// The section tree as a model over the binder's nodes: the control asks
// only for the nodes it shows.  Items keep their ids across refreshes (an
// id names the node's kind and section), so a refresh tells the control
// only which families came, went or changed, and the control keeps its
// open families, its selection and its scroll place.

#include <wx/dataview.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class PFileViewers;
class wxImageList;

class SectionTreeModel : public wxDataViewModel {
public:
    SectionTreeModel(const PFileViewers& viewers, wxImageList* icons);
    ~SectionTreeModel() override;

    // What a refresh told the control.
    struct Update {
        enum Kind { Same, Changed, Reset } kind = Same;
        std::vector<int> added;  // nodes added under the root (Changed only)
        bool repaint = false;    // many labels changed: repaint the shown ones
    };

    // The nodes were rebuilt: compare them with the nodes the control
    // knows.  Families that came, went, moved or whose versions changed are
    // deleted and added; changed labels are redrawn.  A reset only when
    // there is nothing to compare with, the root changed, or so much
    // changed that one reset is cheaper.
    Update nodesChanged();

    // The item of a node (index into the binder's nodes) and back.
    wxDataViewItem itemOf(int node) const;
    int nodeOf(const wxDataViewItem& item) const;
    std::size_t nodeCount() const { return shape_.ids.size(); }

    // The node drawn with its selected icon (-1 none).
    void setSelectedNode(int node);
    // The icon a node shows, as selected or not.
    int nodeIcon(int node, bool selected) const;

    unsigned int GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned int) const override { return "wxDataViewIconText"; }
    void GetValue(wxVariant& variant, const wxDataViewItem& item, unsigned int col) const override;
    bool SetValue(const wxVariant&, const wxDataViewItem&, unsigned int) override { return false; }
    bool GetAttr(const wxDataViewItem& item, unsigned int col, wxDataViewItemAttr& attr) const override;
    wxDataViewItem GetParent(const wxDataViewItem& item) const override;
    bool IsContainer(const wxDataViewItem& item) const override;
    bool HasContainerColumns(const wxDataViewItem&) const override { return true; }
    unsigned int GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const override;

private:
    // The tree as the control knows it.
    struct Shape {
        std::vector<std::uintptr_t> ids;   // per node
        std::vector<int> parents;          // per node; -1 for the root
        std::vector<int> firstChild;       // per node: start in children (one more entry)
        std::vector<int> children;         // node indexes grouped by parent
        std::vector<std::size_t> looks;    // per node: label and icons, hashed
        // id -> node: the first node of a kind and code in a flat table,
        // any further one (a family split by language) in the map.
        std::vector<int> flat;
        std::unordered_map<std::uintptr_t, int> more;

        int nodeOfId(std::uintptr_t id) const;
        bool hasChildren(int node) const { return firstChild[node + 1] > firstChild[node]; }
        void clearIndex();
    };
    void build(Shape& shape) const;
    int nodeForValue(const wxDataViewItem& item) const;

    const PFileViewers& viewers_;
    std::unique_ptr<wxImageList> icons_;
    mutable std::vector<wxBitmapBundle> bitmaps_;  // made when first shown
    Shape shape_;
    Shape spare_;                  // the shape before, kept for its memory
    const Shape* values_ = nullptr;  // while updating: where the labels are now
    std::uintptr_t selected_ = 0;
};
