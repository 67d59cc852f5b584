/*
 * Connects the division-titles frame to the document's DivisionTitlesList. Frame events go to the
 * titles list, which holds the rows and the selection, and the frame is then refilled from it.
 * OnCreate builds the frame hidden; the document calls initialUpdate once it has been accepted.
 */
#include "workspace/divisiontitles/CDAODivisionView.h"

#include <wx/docmdi.h>
#include <wx/dataview.h>
#include <wx/radiobut.h>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/WxText.h"
#include "platform/MessageSink.h"
#include "workspace/divisiontitles/CChildDivnFrm.h"
#include "workspace/divisiontitles/CDAODivisionDoc.h"
#include "workspace/divisiontitles/daoEditTitle.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDAODivisionView, wxView);

// Returns a reference to one shared prompt, so assigning to it replaces the dialog for later
// edits. The interface language is read at each call.
DivisionTitlesList::EditPrompt& CDAODivisionView::editPrompt() {
    static DivisionTitlesList::EditPrompt prompt = [](DivisionTitleEdit& edit) {
        return daoEditTitle::run(wxGetApp().GetTopWindow(), edit, g_frenchInterface != 0);
    };
    return prompt;
}

// The cast holds because the template registered below pairs this view with CDAODivisionDoc.
CDAODivisionDoc* CDAODivisionView::document() const { return static_cast<CDAODivisionDoc*>(GetDocument()); }

bool CDAODivisionView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags)) return false;
    auto* parent = wxStaticCast(wxGetApp().GetTopWindow(), wxDocMDIParentFrame);
    // Shown once the document has opened: a refused second window never
    // appears.
    frame_ = new CChildDivnFrm(doc, this, parent);
    SetFrame(frame_);
    frame_->radio2004()->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { fill(2); });
    frame_->radio1995()->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { fill(1); });
    // Keeps the titles list's selection in step with the window; GetSelectedRow gives -1 when no
    // row is selected.
    frame_->list()->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED,
                         [this](wxDataViewEvent&) { document()->titles().select(frame_->list()->GetSelectedRow()); });
    frame_->list()->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { editSelectedRow(); });
    return true;
}

bool CDAODivisionView::OnClose(bool deleteWindow) {
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    // Clearing the pointer keeps a later call from destroying the frame twice.
    if (deleteWindow && frame_) {
        frame_->Destroy();
        SetFrame(nullptr);
        frame_ = nullptr;
    }
    return true;
}

void CDAODivisionView::initialUpdate() {
    fill(2);
    frame_->Show();
    frame_->Activate();
}

// Catalog 2 is the 2004 list and 1 the 1995 list. Setting the buttons from code sends no radio
// event, so this does not call itself again.
void CDAODivisionView::fill(int catalog, int select) {
    DivisionTitlesList& titles = document()->titles();
    titles.fill(catalog, select);
    frame_->radio2004()->SetValue(catalog == 2);
    frame_->radio1995()->SetValue(catalog == 1);
    frame_->showRows(titles.rows(), titles.selected());
}

void CDAODivisionView::editSelectedRow() {
    DivisionTitlesList& titles = document()->titles();
    const int row = frame_->list()->GetSelectedRow();
    titles.select(row < 0 ? -1 : row);
    // The rows are shown again only when editSelected returns nonzero.
    if (titles.editSelected(editPrompt()) != 0) frame_->showRows(titles.rows(), titles.selected());
}

// The template registers itself with the manager, which owns and deletes it, so the pointer is not
// kept. Being invisible, it is not offered to the user among the document types.
void registerDivisionTitlesTemplate(wxDocManager& manager) {
    new wxDocTemplate(&manager, "Division Titles", wxString(), wxString(), wxString(), "Division Titles",
                      "Division Titles View", CLASSINFO(CDAODivisionDoc), CLASSINFO(CDAODivisionView),
                      wxTEMPLATE_INVISIBLE);
}
