#pragma once
// The section tree as a model over the binder's nodes: the control asks
// only for the nodes it shows, so a fill costs one reset however many
// families and versions the project holds.

#include <wx/dataview.h>

#include <cstdint>
#include <memory>
#include <vector>

class PFileViewers;
class wxImageList;

class SectionTreeModel : public wxDataViewModel {
public:
    SectionTreeModel(const PFileViewers& viewers, wxImageList* icons);
    ~SectionTreeModel() override;

    // The nodes were rebuilt: index the children of each node, then one
    // reset. When every node is where it was (same section, same kind,
    // same parent), there is no reset: the control keeps its open and
    // selected nodes and only draws the labels anew. True after a reset.
    bool nodesChanged();

    // Items are node indexes plus one (the null item is the invisible top).
    wxDataViewItem itemOf(int node) const;
    int nodeOf(const wxDataViewItem& item) const;
    std::size_t nodeCount() const { return parents_.size(); }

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
    const PFileViewers& viewers_;
    std::unique_ptr<wxImageList> icons_;
    mutable std::vector<wxBitmapBundle> bitmaps_;  // made when first shown
    std::vector<int> parents_;                    // per node, as last indexed
    std::vector<std::uint32_t> identities_;       // per node: kind and code, as last indexed
    std::vector<int> firstChild_;                 // per node: start in children_
    std::vector<int> children_;                   // node indexes grouped by parent
    int selected_ = -1;
};
