/*
 * Lays out the division-titles window: two catalog buttons above a three-column list. It holds
 * windows only; the view binds the buttons and list events and hands over the rows through
 * showRows. The list is sized by placeList on each size event, since the panel has no sizer.
 */
#include "workspace/divisiontitles/CChildDivnFrm.h"

#include <algorithm>

#include <wx/dataview.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

#include "app/shell/UiText.h"
#include "app/shell/WxText.h"
#include "platform/MessageSink.h"
#include "workspace/divisiontitles/DivisionTitlesList.h"

CChildDivnFrm::CChildDivnFrm(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, fromAnsi(DivisionTitlesList::windowTitle()),
                         wxDefaultPosition, wxSize(600, 460)) {
    panel_ = new wxPanel(this);
    radio2004_ = new wxRadioButton(panel_, 1204, uiLabel("divn.2004", "MasterFormat 2004 (6 digits)"),
                                   wxPoint(10, 10), wxDefaultSize, wxRB_GROUP);
    // Without wxRB_GROUP this button joins the group begun by the 2004 button, so selecting one
    // clears the other.
    radio1995_ = new wxRadioButton(panel_, 1205, uiLabel("divn.1995", "MasterFormat 1995 (5 digits)"),
                                   wxPoint(290, 10));
    radio2004_->SetValue(true);
    // Its columns are reordered by dragging their headers.
    list_ = new wxDataViewListCtrl(panel_, 1001, wxPoint(10, 40), wxDefaultSize,
                                   wxDV_SINGLE | wxDV_HORIZ_RULES | wxDV_VERT_RULES | wxBORDER_SUNKEN);
    static const wxAlignment kAlign[] = {wxALIGN_CENTER, wxALIGN_LEFT, wxALIGN_LEFT};
    static const int kWidths[] = {50, 250, 250};
    static const char* const kFailed[] = {"Division", "English Title", "French Title"};
    for (int c = 0; c < 3; ++c) {
        const wxString title = fromAnsi(DivisionTitlesList::columnTitle(c));
        // Never narrower than the title with the header's padding.
        const int width = std::max(kWidths[c], list_->GetTextExtent(title).x + 24);
        // A column that cannot be added is reported and the loop goes on, so the window still
        // opens.
        if (!list_->AppendTextColumn(title, wxDATAVIEW_CELL_INERT, width, kAlign[c],
                                     wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_REORDERABLE))
            MessageSink::current().show(std::string("CDAODivisionView: Unable to format ListBox '") + kFailed[c] +
                                            "' column.",
                                        programTitle(), MessageIcon::Warning);
    }
    // Skipping the event lets the base frame handle the resize as well.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        placeList();
    });
}

void CChildDivnFrm::placeList() {
    if (!list_) return;
    const wxSize size = GetClientSize();
    panel_->SetSize(size);
    // The list starts at (10, 40) and keeps 15 pixels free at the right and bottom: a client area
    // of 600 by 400 gives 575 by 345. The lower limit of 1 keeps a tiny window from giving zero or
    // negative sizes, where -1 has a special meaning to wxWidgets.
    list_->SetSize(10, 40, std::max(size.GetWidth() - 25, 1), std::max(size.GetHeight() - 55, 1));
}

// Rows go in in the order given, so a list row number is also an index into `rows`; the view
// relies on this when it passes the selected row back. A `selected` outside the list, such as -1,
// selects nothing. Freeze and Thaw keep the refill from being drawn row by row.
void CChildDivnFrm::showRows(const std::vector<DivisionTitleSet::Row>& rows, int selected) {
    list_->Freeze();
    list_->DeleteAllItems();
    for (const DivisionTitleSet::Row& row : rows) {
        wxVector<wxVariant> values;
        values.push_back(wxVariant(fromAnsi(row.division)));
        values.push_back(wxVariant(fromAnsi(row.englishTitle)));
        values.push_back(wxVariant(fromAnsi(row.frenchTitle)));
        list_->AppendItem(values);
    }
    // The list keeps every row it is given: no row can fail to go in.
    if (selected >= 0 && selected < list_->GetItemCount()) {
        list_->SelectRow(static_cast<unsigned>(selected));
        list_->SetCurrentItem(list_->RowToItem(selected));
        list_->EnsureVisible(list_->RowToItem(selected));
    }
    list_->Thaw();
}
