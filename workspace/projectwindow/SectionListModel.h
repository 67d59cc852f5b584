#pragma once
// The section list as a virtual model over the binder's rows: the control
// asks only for the rows it shows, and each fill costs one reset.

#include <wx/dataview.h>

#include <memory>
#include <vector>

class PFileViewers;
class wxImageList;

class SectionListModel : public wxDataViewVirtualListModel {
public:
    // The model's columns are the list's eight logical columns; the view's
    // columns may show them in any order.
    static constexpr unsigned kColumns = 8;

    SectionListModel(const PFileViewers& viewers, wxImageList* icons);
    ~SectionListModel() override;

    // The rows changed: one reset to their new count.
    void rowsChanged();

    unsigned int GetColumnCount() const override { return kColumns; }
    wxString GetColumnType(unsigned int col) const override;
    void GetValueByRow(wxVariant& variant, unsigned int row, unsigned int col) const override;
    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }
    bool GetAttrByRow(unsigned int row, unsigned int col, wxDataViewItemAttr& attr) const override;

    // The text a cell shows (the first column with its indent).
    wxString cellText(unsigned int row, unsigned int col) const;
    int rowIcon(unsigned int row) const;

private:
    const PFileViewers& viewers_;
    std::unique_ptr<wxImageList> icons_;
    mutable std::vector<wxBitmapBundle> bitmaps_;  // made when first shown
};
