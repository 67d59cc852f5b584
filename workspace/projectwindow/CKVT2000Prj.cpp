/*
 * Ties the wxWidgets document life cycle to ProjectDocumentLogic, which works on one slot of the
 * project store. The store work of opening, saving and closing is done by the logic; the methods
 * here then bring the slot number, modified flags, title and views into line with it. A project
 * without a lasting file goes through saveToNewFile(), which asks for a path and ends in
 * OnSaveDocument(). On closing, OnSaveModified() ends the edit sessions and asks about saving
 * before OnCloseDocument() gives up the slot.
 */
#include "workspace/projectwindow/CKVT2000Prj.h"

#include <wx/filedlg.h>

#include "app/sessions/EditSessionRuntime.h"
#include "app/sessions/SessionDocuments.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/Prompter.h"
#include "app/shell/WxText.h"
#include "platform/MessageTexts.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKVT2000Prj, ShellProjectDocument);

namespace {

// The fallback keeps the reference valid when no global settings exist. The constructor passes
// this reference on to the logic, so the global must be set before a document is created if it is
// to be used.
SettingsBlock& settings() {
    static SettingsBlock fallback;
    return g_sysio ? g_sysio->settings : fallback;
}

KVTPIO& store() {
    static KVTPIO fallback;
    return g_kvtpio ? *g_kvtpio : fallback;
}

}  // namespace

std::function<std::string(const FilePromptRequest&)>& CKVT2000Prj::saveFilePrompt() {
    static std::function<std::string(const FilePromptRequest&)> prompt = [](const FilePromptRequest& r) {
        wxFileDialog dialog(wxGetApp().GetTopWindow(), fromAnsi(r.title), fromUtf8(r.initialFolder),
                            fromUtf8(r.initialName), fromAnsi(r.filter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        return dialog.ShowModal() == wxID_OK ? toUtf8(dialog.GetPath()) : std::string();
    };
    return prompt;
}

CKVT2000Prj::CKVT2000Prj() : logic_(std::make_unique<ProjectDocumentLogic>(store(), settings(), g_sysio)) {
    logic_->onOpened = [](int slot) {
        wxGetApp().projectOpened(slot);
        wxGetApp().openLinkedProjects(slot);
    };
}

// Works in both directions: the slot number comes from the logic, while the ordinaryProject flag
// goes to it.
void CKVT2000Prj::syncSlot() {
    projectSlot = logic_->projectSlot;
    logic_->ordinaryProject = ordinaryProject ? 1 : 0;
}

void CKVT2000Prj::updateTitle() {
    const wxString mark = fromAnsi(wxGetApp().texts().namedOr("project.readonly", " [Read-Only]"));
    SetTitle(CKVTPDocTemplate::initialTitle(GetUserReadableName(), logic_->isReadOnly(), mark));
}

bool CKVT2000Prj::OnNewDocument() {
    if (!wxDocument::OnNewDocument()) return false;
    if (!logic_->newProject()) return false;
    syncSlot();
    wxGetApp().projectOpened(projectSlot);
    SetTitle(fromAnsi(wxGetApp().texts().namedOr("project.untitled", "Untitled")));
    UpdateAllViews();
    return true;
}

bool CKVT2000Prj::OnOpenDocument(const wxString& path) {
    const bool opened = logic_->openProject(toUtf8(path));
    // Done before the result is tested, so projectSlot follows the logic after a failed open too.
    syncSlot();
    if (!opened) return false;
    SetFilename(path, true);
    SetDocumentSaved(true);
    // The base class is called directly because the override would also write the logic's modified
    // flag.
    wxDocument::Modify(false);
    updateTitle();
    UpdateAllViews();
    return true;
}

bool CKVT2000Prj::OnSaveDocument(const wxString& path) {
    const bool saved = logic_->saveTo(toUtf8(path));
    syncSlot();
    if (saved) {
        wxDocument::Modify(false);
        SetDocumentSaved(true);
    }
    // List and tree show the project under its (possibly new) slot.
    UpdateAllViews();
    return saved;
}

bool CKVT2000Prj::saveToNewFile() {
    FilePromptRequest request;
    request.title = wxGetApp().texts().namedOr("prompt.saveas", "Save As");
    request.filter = wxGetApp().texts().namedOr("prompt.saveas.filter", "KVT-Edit Projects (*.spp)|*.spp");
    const std::string proposed = logic_->proposedPath(toUtf8(GetFilename()), toUtf8(GetTitle()));
    // Splits at the last slash: "/jobs/a/Plan.spp" gives the folder "/jobs/a" and the name
    // "Plan.spp". A proposal without a slash is all name and leaves the folder empty.
    const auto slash = proposed.find_last_of('/');
    request.initialFolder = slash == std::string::npos ? std::string() : proposed.substr(0, slash);
    request.initialName = slash == std::string::npos ? proposed : proposed.substr(slash + 1);
    std::string chosen = saveFilePrompt()(request);
    if (chosen.empty()) return false;
    // The search for a dot starts at the last slash, so dots in folder names do not count:
    // "/jobs.old/plan" becomes "/jobs.old/plan.spp", while "/jobs/plan.x" is kept.
    if (chosen.find('.', chosen.find_last_of('/') == std::string::npos ? 0 : chosen.find_last_of('/')) ==
        std::string::npos)
        chosen += ".spp";
    // The name is changed only after the store has been written, so a failed save leaves the
    // document under its old path.
    if (!OnSaveDocument(fromUtf8(chosen))) return false;
    SetFilename(fromUtf8(chosen), true);
    // Set first because updateTitle() builds on the readable name, which comes from the title when
    // there is one.
    SetTitle(wxFileNameFromPath(fromUtf8(chosen)));
    updateTitle();
    // The window's tab shows the new name at once.
    UpdateAllViews();
    logic_->rememberSaveFolder(chosen);
    if (wxDocManager* manager = GetDocumentManager()) manager->AddFileToHistory(fromUtf8(chosen));
    return true;
}

bool CKVT2000Prj::Save() {
    if (logic_->isTemporary()) return saveToNewFile();
    const bool saved = logic_->saveInPlace(true);
    if (saved) wxDocument::Modify(false);
    UpdateAllViews();
    return saved;
}

bool CKVT2000Prj::SaveAs() { return saveToNewFile(); }

// A project that is not ordinary never reports changes, so it raises no question on closing.
// Otherwise either the logic's flag or its modified state is enough.
bool CKVT2000Prj::IsModified() const {
    if (!ordinaryProject) return false;
    return logic_->modified || logic_->modifiedState() != 0;
}

void CKVT2000Prj::Modify(bool modified) {
    logic_->modified = modified;
    wxDocument::Modify(modified);
}

void CKVT2000Prj::closeOpenEditors() {
    // Each session ends first, as at Exit: the editor is told (advise stop,
    // /CMDSHUTDOWN, disconnect) and the session's result is stored or
    // dropped, before the question whether to save.
    if (g_editSessions && projectSlot != 0) g_editSessions->documents().closeSlot(projectSlot);
}

bool CKVT2000Prj::OnSaveModified() {
    // closeOpenEditors() works from projectSlot, so the slot has to be current first.
    syncSlot();
    closeOpenEditors();
    const auto ask = [this]() {
        const std::string text = MessageTexts::current().format(kAskToSave, "Save changes to %1?", {toAnsi(GetUserReadableName())});
        switch (MessageSink::current().show(text, programTitle(), MessageIcon::Question, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes: return ProjectDocumentLogic::Answer::Yes;
        case MessageAnswer::No: return ProjectDocumentLogic::Answer::No;
        // Any other answer counts as Cancel.
        default: return ProjectDocumentLogic::Answer::Cancel;
        }
    };
    // Save() is a virtual call, so an imported project goes through its own override here.
    return logic_->saveModified(ask, [this] { return Save(); });
}

bool CKVT2000Prj::OnCloseDocument() {
    // If the logic refuses, the document stays open with its slot and flags unchanged.
    if (!logic_->close()) return false;
    syncSlot();
    wxDocument::Modify(false);
    return wxDocument::OnCloseDocument();
}
