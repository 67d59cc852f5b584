/*
 * Opens the division-titles document, refuses a second one while the first is open, and starts its
 * view. The titles list is created with the document, but it is filled and shown only when
 * OnNewDocument calls the view's initialUpdate.
 */
#include "workspace/divisiontitles/CDAODivisionDoc.h"

#include "app/shell/AppGlobals.h"
#include "app/shell/WxText.h"
#include "headers/DivisionTitleTable.h"
#include "headers/OperationTexts.h"
#include "workspace/divisiontitles/CDAODivisionView.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDAODivisionDoc, wxDocument);

int CDAODivisionDoc::open_ = 0;

namespace {

// The program's titles database: the one the titles table reads.
std::string databasePath() {
    const std::string& path = DivisionTitleTable::instance().databasePath();
    return path.empty() ? referenceDatabasePath("DivnTitl.mdb") : path;
}

}  // namespace

CDAODivisionDoc::CDAODivisionDoc() : titles_(std::make_unique<DivisionTitlesList>(databasePath())) {}

CDAODivisionDoc::~CDAODivisionDoc() {
    // A refused document was never counted, so its destruction must not lower the count.
    if (counted_) --open_;
}

bool CDAODivisionDoc::OnNewDocument() {
    if (!wxDocument::OnNewDocument()) return false;
    if (open_ >= 1) return false;
    ++open_;
    counted_ = true;
    SetTitle(fromAnsi(DivisionTitlesList::windowTitle()));
    // The frame takes the document's title.
    for (wxView* view : GetViewsVector()) view->OnChangeFilename();
    // Comes last because it shows the frame, which should already have its title.
    if (auto* view = dynamic_cast<CDAODivisionView*>(GetFirstView())) view->initialUpdate();
    return true;
}
