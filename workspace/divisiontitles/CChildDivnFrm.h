#pragma once
// The division-titles window's frame: the two catalog buttons over the list
// of divisions.

#include <wx/docmdi.h>

#include <vector>

#include "headers/DivisionTitleSet.h"

class wxDataViewListCtrl;
class wxPanel;
class wxRadioButton;

class CChildDivnFrm : public wxDocMDIChildFrame {
public:
    CChildDivnFrm(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);

    wxDataViewListCtrl* list() const { return list_; }
    wxRadioButton* radio2004() const { return radio2004_; }
    wxRadioButton* radio1995() const { return radio1995_; }
    // Division, English and French title per row; row `selected` selected
    // and focused.
    void showRows(const std::vector<DivisionTitleSet::Row>& rows, int selected);

private:
    void placeList();

    wxPanel* panel_ = nullptr;
    wxDataViewListCtrl* list_ = nullptr;
    wxRadioButton* radio2004_ = nullptr;
    wxRadioButton* radio1995_ = nullptr;
};
