/*
 * Imports an old project into a store slot, marks the document unsaved and modified, and sends
 * both Save() and SaveAs() through the base class's file prompt with the path emptied.
 */
#include "workspace/projectwindow/CKVT2000Pjo.h"

#include "app/shell/CKVT2000App.h"
#include "app/shell/WxText.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKVT2000Pjo, CKVT2000Prj);

CKVT2000Pjo::CKVT2000Pjo() { logic_->projectKind = 5; }

bool CKVT2000Pjo::OnOpenDocument(const wxString& path) {
    std::string name;
    const bool imported = logic_->importOldProject(toUtf8(path), &name);
    syncSlot();
    if (!imported) return false;
    wxGetApp().projectOpened(projectSlot);
    SetFilename(path, true);
    SetTitle(fromAnsi(name));
    SetDocumentSaved(false);
    Modify(true);
    UpdateAllViews();
    return true;
}

void CKVT2000Pjo::useCurrentFormatTemplate() {
    SetFilename(wxString(), false);
    if (wxDocManager* manager = GetDocumentManager()) {
        for (wxDocTemplate* t : manager->GetTemplatesVector()) {
            if (t->GetDefaultExtension().Lower() == "spp") {
                SetDocumentTemplate(t);
                break;
            }
        }
    }
}

bool CKVT2000Pjo::Save() {
    // The document's own template comes back whether or not the save succeeds; the filename stays
    // empty until a save gives it a new one.
    wxDocTemplate* kept = GetDocumentTemplate();
    useCurrentFormatTemplate();
    const bool saved = saveToNewFile();
    SetDocumentTemplate(kept);
    return saved;
}

bool CKVT2000Pjo::SaveAs() { return Save(); }
