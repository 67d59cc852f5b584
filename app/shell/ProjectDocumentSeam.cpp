/*
 * Creates, opens and closes projects in the shared project table g_kvtpio for the wx document
 * manager, and lists a project's sections in an MDI child window. The document holds only a slot
 * number, which the view checks again on each update. Creating and opening therefore store the
 * slot before they call UpdateAllViews, and closing releases the slot and sets the number to 0.
 * The templates that tie document and view together come from a registrar function that can be
 * replaced.
 */
#include "app/shell/ProjectDocumentSeam.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/UiText.h"
#include "app/shell/WxText.h"
#include "platform/MessageSink.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SYSIO.h"
#include "store/SectionCriteria.h"

wxIMPLEMENT_DYNAMIC_CLASS(ShellProjectDocument, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(ShellProjectView, wxView);

namespace {

// The result number goes into the text: a failed creation with result 5 reads "KVT-3 Project:
// Unable to create a new project; error=5."
void reportFailure(const std::string& what, int result) {
    const std::string text = "KVT-3 Project: " + what + "; error=" + std::to_string(result) + ".";
    MessageSink::current().show(text, programTitle(), MessageIcon::Warning, MessageButtons::Ok);
}

}  // namespace

wxString CKVTPDocTemplate::initialTitle(const wxString& title, bool readOnly, const wxString& readOnlyMark) {
    return readOnly ? title + readOnlyMark : title;
}

bool ShellProjectDocument::OnNewDocument() {
    if (!g_kvtpio) return false;
    int slot = 0;
    const auto language = static_cast<std::uint8_t>(g_sysio ? g_sysio->settings.DefaultNewProjectLanguage : 0);
    if (const int r = g_kvtpio->createProject(ProjectHeader::kTypeProject, slot, language, 1, nullptr, false);
        r != rc::OK) {
        reportFailure("Unable to create a new project", r);
        return false;
    }
    // Stored before the base call, so that if the base call fails, closing the document can still
    // release the slot.
    projectSlot = slot;
    wxGetApp().projectOpened(slot);
    if (!wxDocument::OnNewDocument()) return false;
    // The base class has just given the document a generated name, so this title must be set after
    // it.
    SetTitle(fromAnsi(wxGetApp().texts().namedOr("project.untitled", "Untitled")));
    UpdateAllViews();
    return true;
}

bool ShellProjectDocument::OnOpenDocument(const wxString& path) {
    if (!g_kvtpio) return false;
    int slot = 0;
    int r = g_kvtpio->openProject(toUtf8(path), 3, slot);
    // A read-only opening counts as success. The next call overwrites r, which is why the
    // read-only mark is later taken from the project header.
    if (r != rc::OK && r != rc::OPENED_READ_ONLY) {
        reportFailure("Unable to open the project '" + toAnsi(path) + "'", r);
        return false;
    }
    r = g_kvtpio->loadProjectIndex(slot);
    // A project with damaged divisions still opens; other failures end here, before projectSlot is
    // set, so closing this document has no slot to release.
    if (r != rc::OK && r != rc::DAMAGED_DIVISIONS) {
        // A failed load released the slot.
        reportFailure("Unable to read the project '" + toAnsi(path) + "'", r);
        return false;
    }
    projectSlot = slot;
    wxGetApp().projectOpened(slot);
    SetFilename(path, true);
    SetDocumentSaved(true);
    Modify(false);
    const bool readOnly = g_kvtpio->slotAt(slot)->header->readOnly == 1;
    // While the document has no title, GetUserReadableName gives the last part of the file name,
    // so SetFilename has to come first. With the built-in text, "plan.spp" opened read-only is
    // titled "plan.spp [Read-Only]".
    SetTitle(CKVTPDocTemplate::initialTitle(GetUserReadableName(), readOnly,
                                           fromAnsi(wxGetApp().texts().namedOr("project.readonly", " [Read-Only]"))));
    UpdateAllViews();
    return true;
}

bool ShellProjectDocument::OnCloseDocument() {
    if (g_kvtpio && projectSlot && g_kvtpio->checkSlot(projectSlot) == rc::OK) {
        g_kvtpio->closeProject(projectSlot);
    }
    // A second close finds 0 and leaves the table alone; the old number could by then stand for
    // another project.
    projectSlot = 0;
    return wxDocument::OnCloseDocument();
}

bool ShellProjectView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags)) return false;
    // The top window must be the MDI parent frame; wxStaticCast checks this only in debug builds.
    auto* parent = wxStaticCast(wxGetApp().GetTopWindow(), wxDocMDIParentFrame);
    auto* frame = new wxDocMDIChildFrame(doc, this, parent, wxID_ANY, doc->GetUserReadableName());
    list_ = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    list_->AppendColumn(uiLabel("view.column.section", "Section"), wxLIST_FORMAT_LEFT, 110);
    list_->AppendColumn(uiLabel("view.column.title", "Title"), wxLIST_FORMAT_LEFT, 420);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list_, 1, wxEXPAND);
    frame->SetSizer(sizer);
    SetFrame(frame);
    frame->Show();
    return true;
}

// Refills the whole list whichever view or hint caused the update. The title and the emptying come
// before the slot check, so a document without a valid slot shows an empty list under its current
// title.
void ShellProjectView::OnUpdate(wxView*, wxObject*) {
    if (!list_) return;
    auto* doc = static_cast<ShellProjectDocument*>(GetDocument());
    if (auto* frame = wxDynamicCast(GetFrame(), wxDocMDIChildFrame)) frame->SetTitle(doc->GetTitle());
    list_->DeleteAllItems();
    if (!g_kvtpio || g_kvtpio->checkSlot(doc->projectSlot) != rc::OK) return;
    SectionCriteria any;
    any.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    long row = 0;
    for (codenum c = g_kvtpio->firstSection(doc->projectSlot, true, any); !isNoSection(c);
         c = g_kvtpio->nextSection(c, true, any)) {
        // A code without a record is passed over and does not advance row, so the list has no gaps
        // and the status count matches what is shown: five codes with one record missing give rows
        // 0 to 3 and the count 4.
        const SectionRecord* record = g_kvtpio->getSectionRecord(c);
        if (!record) continue;
        // The title is a fixed-size array that may be filled to its end without a terminating
        // zero; strnlen stops at its size.
        const std::string title(record->title.data(), strnlen(record->title.data(), record->title.size()));
        list_->InsertItem(row, fromAnsi(g_kvtpio->formatSectionNumber(c)));
        list_->SetItem(row, 1, fromAnsi(title));
        ++row;
    }
    wxGetApp().showStatus(
        fillArguments(wxGetApp().texts().namedOr("project.sections", "%1"), {std::to_string(row)}));
}

// The base class closes the document first, and if that is refused the view and its window stay as
// they are. After that the frame is destroyed only on request, and the view's pointer to it is
// cleared because the frame is about to go.
bool ShellProjectView::OnClose(bool deleteWindow) {
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

bool ShellProjectView::ordinaryProject() const {
    return static_cast<const ShellProjectDocument*>(GetDocument())->ordinaryProject;
}

// Runs OnCloseDocument, which releases the slot; no save question comes first, as IsModified
// returns false.
void ShellProjectView::closeProjectDocument() { GetDocument()->Close(); }

void ShellProjectView::OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) {
    wxView::OnActivateView(activate, activeView, deactiveView);
    // Deactivation changes nothing here, so moving to a window that is no project view leaves this
    // one set as the header editor's host.
    if (activate) HeaderEditorHost::setActive(this);
}

int ShellProjectView::projectSlot() const {
    const auto* doc = static_cast<const ShellProjectDocument*>(GetDocument());
    return doc != nullptr ? doc->projectSlot : 0;
}

wxDocTemplate* registerProjectTemplates(wxDocManager& manager, const wxString& projectFilter,
                                        const wxString& oldProjectFilter) {
    // A template adds itself to the manager in its constructor and is deleted by it, which is why
    // the second one below needs no variable.
    auto* project = new CKVTPDocTemplate(&manager, projectFilter, "*.spp", wxString(), "spp", "KVT Project",
                                         "KVT Project View", CLASSINFO(ShellProjectDocument),
                                         CLASSINFO(ShellProjectView));
    // Old projects open through the same document; only for their filter
    // and extension, never offered by File New.
    new wxDocTemplate(&manager, oldProjectFilter, "*.prj", wxString(), "prj", "KVT Old Project",
                      "KVT Old Project View", CLASSINFO(ShellProjectDocument), CLASSINFO(ShellProjectView),
                      wxTEMPLATE_INVISIBLE);
    return project;
}

namespace {
ProjectTemplateRegistrar g_registrar = nullptr;
}

void setProjectTemplateRegistrar(ProjectTemplateRegistrar registrar) { g_registrar = registrar; }

// The fallback is chosen at each call, so setting a null registrar brings the built-in templates
// back.
ProjectTemplateRegistrar projectTemplateRegistrar() { return g_registrar ? g_registrar : &registerProjectTemplates; }
