#include "workspace/CChildDivnFrm.h"

#include <algorithm>

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

#include "app/UiText.h"
#include "app/WxText.h"
#include "platform/MessageSink.h"
#include "workspace/DivisionTitlesList.h"

CChildDivnFrm::CChildDivnFrm(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, bool french)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, fromAnsi(DivisionTitlesList::windowTitle(french)),
                         wxDefaultPosition, wxSize(600, 460)) {
    panel_ = new wxPanel(this);
    radio2004_ = new wxRadioButton(panel_, 1204, uiLabel("divn.2004", "MasterFormat 2004 (6 digits)"),
                                   wxPoint(10, 10), wxDefaultSize, wxRB_GROUP);
    radio1995_ = new wxRadioButton(panel_, 1205, uiLabel("divn.1995", "MasterFormat 1995 (5 digits)"),
                                   wxPoint(290, 10));
    radio2004_->SetValue(true);
    list_ = new wxListCtrl(panel_, 1001, wxPoint(10, 40), wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
    static const wxListColumnFormat kAlign[] = {wxLIST_FORMAT_CENTRE, wxLIST_FORMAT_LEFT, wxLIST_FORMAT_LEFT};
    static const int kWidths[] = {50, 250, 250};
    static const char* const kFailed[] = {"Division", "English Title", "French Title"};
    static const char* const kKeys[] = {"divn.division", "divn.english", "divn.french"};
    for (int c = 0; c < 3; ++c) {
        const wxString title = uiLabel(kKeys[c], DivisionTitlesList::columnTitle(c, false));
        // Never narrower than the title with the header's padding.
        const int width = std::max(kWidths[c], list_->GetTextExtent(title).x + 24);
        if (list_->InsertColumn(c, title, kAlign[c], width) < 0)
            MessageSink::current().show(std::string("CDAODivisionView: Unable to format ListBox '") + kFailed[c] +
                                            "' column.",
                                        kProgramTitle, MessageIcon::Warning);
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        placeList();
    });
}

void CChildDivnFrm::placeList() {
    if (!list_) return;
    const wxSize size = GetClientSize();
    panel_->SetSize(size);
    list_->SetSize(10, 40, std::max(size.GetWidth() - 25, 1), std::max(size.GetHeight() - 55, 1));
}

void CChildDivnFrm::showRows(const std::vector<DivisionTitleSet::Row>& rows, int selected) {
    list_->Freeze();
    list_->DeleteAllItems();
    int failedRow = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const long at = static_cast<long>(i);
        if (list_->InsertItem(at, fromAnsi(rows[i].division)) != at) {
            if (!failedRow) failedRow = static_cast<int>(i) + 1;
            continue;
        }
        list_->SetItemData(at, at);
        list_->SetItem(at, 1, fromAnsi(rows[i].englishTitle));
        list_->SetItem(at, 2, fromAnsi(rows[i].frenchTitle));
    }
    if (selected >= 0 && selected < list_->GetItemCount()) {
        list_->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list_->EnsureVisible(selected);
    }
    list_->Thaw();
    // One box for the fill, naming the first row that failed.
    if (failedRow)
        MessageSink::current().show("CDAODivisionView: Error inserting item " + std::to_string(failedRow) + ".",
                                    kProgramTitle, MessageIcon::Warning);
}
