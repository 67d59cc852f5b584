#pragma once
// The section list as a virtual model over the binder's rows: the control
// asks only for the rows it shows.  A refill that keeps the rows' order
// tells the control only which rows went and came, so that it keeps its
// selection and its place; any other refill is one reset.

#include <wx/dataview.h>

#include <memory>
#include <vector>

struct ListRow;

class PFileViewers;
class wxImageList;

class SectionListModel : public wxDataViewVirtualListModel {
public:
    // The model's columns are the list's eight logical columns; the view's
    // columns may show them in any order.
    static constexpr unsigned kColumns = 8;

    SectionListModel(const PFileViewers& viewers, wxImageList* icons);
    ~SectionListModel() override;

    // What names a row across a refill: the section's 12-bit code, or a
    // heading row's bucket.
    static int rowIdentity(const ListRow& row);

    enum class Fill { Same, Changed, Reset };
    // The rows were rebuilt.  When the control may keep its place, the
    // rows still there kept their order and few went or came, it hears of
    // those alone (Same: none); otherwise one reset to the new count.
    Fill rowsChanged(bool keepPlace);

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
    std::vector<int> known_;      // the identity of each row the control knows
    std::vector<int> placeOf_;    // identity -> row in known_, -1 when none
};
