/*
 * Ties a project document to its window: creates the frame, binds the file and section commands to
 * the view, and registers the document templates that lead here. OnCreate must build the frame
 * first, because the command objects and handlers work on it. Document updates then flow through
 * OnUpdate into the frame's refresh, and OnClose takes things down in the reverse direction,
 * commands before frame.
 */
#include "workspace/projectwindow/CKVT2000PView.h"

#include "app/headereditor/CChildHeaderFrm.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "workspace/commands/ProjectCommandBinding.h"
#include "workspace/commands/ProjectSectionCommands.h"
#include "workspace/divisiontitles/CDAODivisionView.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000Pjo.h"
#include "workspace/projectwindow/CKVT2000Prj.h"
#include "workspace/propertysheets/WxProjectSheetHost.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKVT2000PView, ShellProjectView);

CKVT2000PView::CKVT2000PView() = default;
CKVT2000PView::~CKVT2000PView() { letGoOfEditing(); }

bool CKVT2000PView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags)) return false;
    auto* parent = wxStaticCast(wxGetApp().GetTopWindow(), wxDocMDIParentFrame);
    auto* project = static_cast<CKVT2000Prj*>(doc);
    // A temporary project is marked before the frame exists, so its window stays hidden and no
    // header window opens by itself.
    if (ShellProjectDocument::nextIsTemporary) project->ordinaryProject = false;
    frame_ = new CChildPFrm(doc, this, parent, doc->GetUserReadableName());
    SetFrame(frame_);
    if (g_sysio && g_sysio->settings.OpenProjectMaximised) frame_->Maximize();
    if (project->ordinaryProject) frame_->Show();
    bindEditingCommands();
    sectionCommands_ = std::make_unique<ProjectSectionCommands>(*this, *frame_);
    // The document manager hands menu commands to the current view.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetDocument()->Save(); }, cmd::toWxId(cmd::ID_FILE_SAVE));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetDocument()->SaveAs(); }, cmd::toWxId(cmd::ID_FILE_SAVE_AS));
    // Closing goes through the manager without force, so the document can still refuse, for
    // instance when the user cancels the save prompt.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        wxDocument* doc = GetDocument();
        doc->GetDocumentManager()->CloseDocument(doc);
    }, cmd::toWxId(cmd::ID_FILE_CLOSE));
    // Rebuild version links.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        g_kvtpio->rebuildVersionLinks(static_cast<CKVT2000Prj*>(GetDocument())->projectSlot);
        // Passing the current column keeps the sorting; the default of 99 would fall back to
        // section order.
        frame_->refresh(frame_->listSortColumn());
    }, cmd::toWxId(32839));
    projectCommands_ = std::make_unique<ProjectCommandBinding>(*this);
    // CallAfter waits until creation has finished and events run again. The header is checked at
    // that later moment, since one may have opened meanwhile.
    if (project->ordinaryProject && g_sysio && g_sysio->settings.AutoOpenHeaderWindow)
        CallAfter([this] { if (!headerFrame()) toggleHeaderDocument(); });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(GetDocument()->IsModified()); },
         cmd::toWxId(cmd::ID_FILE_SAVE));
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) { e.Enable(static_cast<CKVT2000Prj*>(GetDocument())->projectSlot != 0); },
         cmd::toWxId(cmd::ID_FILE_SAVE_AS));
    return true;
}

void CKVT2000PView::OnUpdate(wxView*, wxObject*) {
    // The frame is null before OnCreate has stored it and after OnClose has destroyed it.
    if (!frame_) return;
    auto* doc = static_cast<CKVT2000Prj*>(GetDocument());
    frame_->SetTitle(doc->GetTitle());
    // With slot 0 there are no project rows to read, so just the title changes.
    if (doc->projectSlot != 0) frame_->refresh(frame_->listSortColumn());
}

void CKVT2000PView::OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) {
    ShellProjectView::OnActivateView(activate, activeView, deactiveView);
    // The status bar speaks of the window in front.
    if (activate && frame_) frame_->showOwnStatus();
}

bool CKVT2000PView::OnClose(bool deleteWindow) {
    // The base call asks the document to close; on refusal everything stays intact.
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    sectionCommands_.reset();
    // The header window opened for this view goes with it.
    if (CChildHeaderFrm* header = headerFrame()) header->Close(true);
    if (deleteWindow && frame_) {
        // Clearing both pointers after Destroy keeps later updates and activations off the dying
        // frame.
        frame_->Destroy();
        SetFrame(nullptr);
        frame_ = nullptr;
    }
    return true;
}

// Returns the "*.spp" template. The "*.prj" one is invisible, so file dialogs don't offer it, and
// it shares the view class; the view's static casts therefore need CKVT2000Pjo to derive from
// CKVT2000Prj. Each template registers itself with the manager, which owns it.
wxDocTemplate* registerWorkspaceTemplates(wxDocManager& manager, const wxString& projectFilter,
                                          const wxString& oldProjectFilter) {
    installSectionEditSaver();
    auto* project = new CKVTPDocTemplate(&manager, projectFilter, "*.spp", wxString(), "spp", "KVT Project",
                                         "KVT Project View", CLASSINFO(CKVT2000Prj), CLASSINFO(CKVT2000PView));
    new wxDocTemplate(&manager, oldProjectFilter, "*.prj", wxString(), "prj", "KVT Old Project",
                      "KVT Old Project View", CLASSINFO(CKVT2000Pjo), CLASSINFO(CKVT2000PView),
                      wxTEMPLATE_INVISIBLE);
    registerDivisionTitlesTemplate(manager);
    installPropertySheets();
    return project;
}
