// The project list view's edit sessions, header changes and format and
// header override commands: the view hands the work to plain objects and
// answers them with its frame.
#include <wx/docview.h>

#include <algorithm>
#include <wx/dataview.h>
#include <wx/menu.h>

#include "app/editorlink/EditSessionNames.h"
#include "app/headereditor/CChildHeaderFrm.h"
#include "app/headereditor/StdHeadSplit.h"
#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/CKVT2000DocPort.h"
#include "app/sessions/CKVT2000View.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/sessions/SectionEditSaver.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "platform/StatusSink.h"
#include "resources/ResourceLibrary.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SYSIO.h"
#include "store/SectionRef.h"
#include "workspace/commands/ProjectCommandBinding.h"
#include "workspace/commands/ProjectCommands.h"
#include "workspace/commands/SectionOverrideCommands.h"
#include "workspace/commands/SectionOverrideMenu.h"
#include "workspace/dialogs/OutputDialogs.h"
#include "workspace/dialogs/SectionFilterPrompt.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/CKVT2000Prj.h"
#include "workspace/projectwindow/HeaderChangeBinder.h"
#include "workspace/projectwindow/ProjectEditSessions.h"

namespace {

// Gives the edit sessions their access to the project window. The view pointer becomes null in
// viewGone(), and the methods that use it test it first, so a session that is still returning gets
// neutral answers instead of reaching a destroyed view.
class ViewSessionWindow : public EditSessionWindow {
public:
    explicit ViewSessionWindow(CKVT2000PView& view) : view_(&view) {}

    // The view went while an edit it started was still returning.
    void viewGone() { view_ = nullptr; }

    void statusText(int number) override { StatusSink::current().showString(number); }
    int rowImage(codenum code) override {
        CChildPFrm* frame = view_ ? view_->projectFrame() : nullptr;
        if (!frame) return -1;
        const int row = frame->viewers().rowOf(code);
        // A section without a row in the list answers -1, the same as a missing frame.
        return row < 0 ? -1 : frame->viewers().rows()[static_cast<std::size_t>(row)].icon;
    }
    // The row's image follows the section's open state at the refill.
    void setRowImage(codenum, int) override { refresh(); }
    std::optional<int> sectionFilter() override { return sectionFilterPrompt()(); }
    CKVT2000Doc* openSessionDocument(const std::string& indexPath) override {
        return g_editSessions ? g_editSessions->openIndexFile(indexPath) : nullptr;
    }
    void refresh() override {
        if (CChildPFrm* frame = view_ ? view_->projectFrame() : nullptr) frame->refresh(frame->listSortColumn());
    }
    bool documentModified() override { return view_ && view_->GetDocument()->IsModified(); }
    void setDocumentModified(bool modified) override {
        if (view_) view_->GetDocument()->Modify(modified);
    }

private:
    CKVT2000PView* view_;
};

}  // namespace

// Holds the objects behind the view's editing commands in one shared block, so that a running edit
// can outlast the view. The constructor dereferences both global stores, which must exist by then.
// The window is declared before the sessions because they are constructed with a reference to it.
struct ProjectEditing {
    explicit ProjectEditing(CKVT2000PView& view)
        : window(view),
          sessions(*g_kvtpio, g_sysio->settings, window),
          header(*g_kvtpio, g_sysio->settings),
          overrides(*g_kvtpio, g_sysio->settings.InterfaceFrench != 0) {}
    ~ProjectEditing() { letGoOfView(); }
    // The view goes; this may live on while an edit the view started
    // returns, and reaches nothing of the view from then on.  An editor
    // still open must not report to a binder that is gone.
    void letGoOfView() {
        // The destructor calls this again after the view has already done so; the flag turns the
        // second call into a no-op.
        if (viewGone) return;
        viewGone = true;
        // The editor must be looked up before frameSource is cleared, because headerFrame() finds
        // it through that function. An editor that already reports to another binder is left as it
        // is.
        if (StdHeadSplit* editor = header.headerFrame(); editor && editor->binder() == &header) editor->setBinder(nullptr);
        header.frameSource = nullptr;
        header.refresh = nullptr;
        header.selectListRow = nullptr;
        sessions.setMasterAdder(nullptr);
        window.viewGone();
    }
    ProjectEditing(const ProjectEditing&) = delete;
    ProjectEditing& operator=(const ProjectEditing&) = delete;
    ViewSessionWindow window;
    ProjectEditSessions sessions;
    HeaderChangeBinder header;
    SectionOverrideCommands overrides;
    bool viewGone = false;
};

void CKVT2000PView::letGoOfEditing() {
    if (editing_) editing_->letGoOfView();
}

// Hands out a reference to the stored function, so assigning to the result replaces the dialog for
// later callers. A cancelled dialog gives nullopt, which is distinct from a chosen filter value of
// 0.
std::function<std::optional<int>()>& sectionFilterPrompt() {
    static std::function<std::optional<int>()> prompt = []() -> std::optional<int> {
        std::uint8_t filter = 0;
        if (!runSectFilter(wxGetApp().GetTopWindow(), filter)) return std::nullopt;
        return filter;
    };
    return prompt;
}

// Creates the shared editing block and connects it to this view. The callbacks stored in the block
// capture the raw view pointer, so letGoOfEditing() has to clear them before the view is
// destroyed. editSessions() and headerChanges() may be called only after this has run.
void CKVT2000PView::bindEditingCommands() {
    editing_ = std::make_shared<ProjectEditing>(*this);
    auto* project = static_cast<CKVT2000Prj*>(GetDocument());
    editing_->header.frameSource = [this]() -> StdHeadSplit* {
        return headerFrame() ? &headerFrame()->controller() : nullptr;
    };
    editing_->header.refresh = [this] {
        if (frame_) frame_->refresh(frame_->listSortColumn());
    };
    // The new version's row alone, made current.
    editing_->header.selectListRow = [this](codenum code) {
        if (frame_) frame_->selectListRow(code);
    };
    (void)project;

    // Edit master file adds its file as the project's section.
    editing_->sessions.setMasterAdder([this](const std::string& path) { return addMasterSection(path, 0, nullptr); });

    if (frame_ && frame_->list())
        frame_->list()->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { onListDoubleClick(); });

    for (int id : SectionOverrideCommands::ids()) {
        Bind(wxEVT_MENU, [this, id](wxCommandEvent&) {
            // The selection is built anew for each event, so a command works on the row that is
            // current when it is chosen, not on the one at binding time.
            SectionOverrideCommands::Selection selection{currentCode(), frame_ ? frame_->selectedSectionCount() : 0};
            editing_->overrides.run(id, selection);
        }, cmd::toWxId(id));
        Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& e) {
            SectionOverrideCommands::Selection selection{currentCode(), frame_ ? frame_->selectedSectionCount() : 0};
            const SectionOverrideCommands::Item item = editing_->overrides.update(id, selection);
            e.Enable(item.enabled);
            // These are the items that appendOverrideMenus() adds as check items. The others are
            // plain menu items, for which a check state must not be set.
            if (id >= SectionOverrideCommands::kWidth && id <= SectionOverrideCommands::kTabs) e.Check(item.checked);
            if (item.retitled) e.SetText(fromAnsi(item.text));
        }, cmd::toWxId(id));
    }
}

// Passes the slot, project kind and interface language to the sessions at each access, since the
// document's slot can change after a save. Callers should come through here and not keep the
// reference for later work.
ProjectEditSessions& CKVT2000PView::editSessions() {
    auto* project = static_cast<CKVT2000Prj*>(GetDocument());
    editing_->sessions.setSlot(project->projectSlot);
    editing_->sessions.setOrdinaryProject(project->ordinaryProject);
    editing_->sessions.setFrenchInterface(g_sysio && g_sysio->settings.InterfaceFrench != 0);
    return editing_->sessions;
}

HeaderChangeBinder& CKVT2000PView::headerChanges() {
    editing_->header.setSlot(static_cast<CKVT2000Prj*>(GetDocument())->projectSlot);
    return editing_->header;
}

codenum CKVT2000PView::currentCode() const { return frame_ ? frame_->viewers().currentCode : kNoSection; }

// Null until the editing block has been created; after that the binder is returned with its slot
// brought up to date by headerChanges().
HeaderEventSink* CKVT2000PView::headerBinder() { return editing_ ? &headerChanges() : nullptr; }

int CKVT2000PView::editSection(codenum code, int runMode, int language) {
    // A failure box of the session's start runs a loop of its own, in which
    // the window may close and this view go: the edit's own objects stay
    // until the edit returns, and it touches no window after the box.
    const std::shared_ptr<ProjectEditing> keep = editing_;
    return editSessions().editSection(code, runMode, language);
}

void CKVT2000PView::processEditorEvent(int event, codenum code, SessionDocumentPort* document, std::uint32_t info) {
    editSessions().processEditorEvent(event, code, document, info);
}

void CKVT2000PView::saveBackMasterFile(codenum) { editSessions().saveBackMasterFile(); }

// The list is refilled before the sessions start, so they look up rows in a current list. The
// sessions then add the file through the master adder set in bindEditingCommands(), which leads
// back to addMasterSection().
int CKVT2000PView::addAndEditMaster(const std::string& path) {
    if (frame_) frame_->refresh(frame_->listSortColumn());
    return editSessions().addAndEditMaster(path);
}

void CKVT2000PView::closeProjectDocument() {
    // Closed through the manager (so that the document and its window go),
    // once the session that ended has left the call stack.
    wxDocument* doc = GetDocument();
    wxDocManager* manager = doc->GetDocumentManager();
    wxGetApp().CallAfter([doc, manager] {
        const auto& docs = manager->GetDocumentsVector();
        // The document may have been closed by another path before this callback runs. Its pointer
        // is therefore only compared with the manager's list and is not used unless found there.
        // The true argument closes it even if the document itself refuses.
        if (std::find(docs.begin(), docs.end(), doc) != docs.end()) manager->CloseDocument(doc, true);
    });
}

void CKVT2000PView::updateEditorViews() {
    if (!g_editSessions || !frame_) return;
    const int slot = static_cast<CKVT2000Prj*>(GetDocument())->projectSlot;
    for (const SessionEntry& entry : g_editSessions->sessions(slot)) {
        auto* port = dynamic_cast<CKVT2000DocPort*>(entry.document);
        // Sessions whose document is of another kind, and sections that have no row in this
        // window's list, are passed over.
        if (!port || frame_->viewers().rowOf(entry.section) < 0) continue;
        // The session view places the editor again.
        if (CKVT2000View* view = port->document().view()) view->onUpdate();
    }
}

// Chooses the action for the current row. An external section gets its properties and a section
// that is not a master opens in the editor. A master opens if nothing is derived from it yet, or
// if its only derived section is in the other language than the project.
void CKVT2000PView::onListDoubleClick() {
    const codenum code = currentCode();
    if (isNoSection(code)) return;
    const SectionRef ref = SectionRef::resolve(*g_kvtpio, code);
    if (!ref) return;
    const SectionRecord& r = *ref.record;
    if (r.state == 7) {
        // An external section: its properties.
        if (projectCommands()) {
            ProjectCommands& commands = projectCommands()->commands();
            commands.setSlot(projectSlot());
            commands.editExternalSection(code);
        }
        return;
    }
    if (r.kind != SectionEntry::kKindMaster) {
        editSection(code, EditSessionNames::kEditor, 2);
        return;
    }
    // A zero in either table means that no such derived section exists. The stored value is a
    // short number that fullCode() combines with this section's code before the store can look it
    // up.
    const std::uint16_t first = ref.state->firstDerived[ref.index];
    const std::uint16_t second = ref.state->secondDerived[ref.index];
    if (first == 0) {
        editSection(code, EditSessionNames::kEditor, 2);
        return;
    }
    // With two derived sections the language comparison below is not needed: the user gets the
    // status text and no editor opens.
    if (second != 0) {
        StatusSink::current().showString(177);
        return;
    }
    const SectionRecord* derived = g_kvtpio->getSectionRecord(fullCode(first, code));
    // Both bits must be set to count as French: flags 0x81 do, 0x01 alone does not, and a derived
    // section without a record does not either. With 0x81 in a project whose language is 0 the two
    // sides differ, so the master opens; with 0x01 they agree and only the status text appears.
    const bool derivedFrench = derived && (derived->format.flags & 0x80) && (derived->format.flags & 0x01);
    const bool projectFrench = ref.slot->header->language != 0;
    if (derivedFrench == projectFrench) StatusSink::current().showString(177);
    else editSection(code, EditSessionNames::kEditor, 2);
}

namespace {

// A project without its window: nothing to show or refresh.
class NoWindow : public EditSessionWindow {
public:
    void statusText(int) override {}
    int rowImage(codenum) override { return -1; }
    void setRowImage(codenum, int) override {}
    // Sessions see the same answer as from a cancelled filter dialog, so nothing is asked when
    // there is no window to ask from.
    std::optional<int> sectionFilter() override { return std::nullopt; }
    CKVT2000Doc* openSessionDocument(const std::string&) override { return nullptr; }
    void refresh() override {}
    bool documentModified() override { return false; }
    void setDocumentModified(bool) override {}
};

}  // namespace

// Installs a function that builds a short-lived session object for each result. No document is at
// hand to supply the slot, so it is taken from the section code. Without the global stores the
// result is not stored.
void installSectionEditSaver() {
    sectionEditSaver() = [](int event, codenum code) {
        if (!g_kvtpio || !g_sysio) return;
        NoWindow window;
        ProjectEditSessions sessions(*g_kvtpio, g_sysio->settings, window);
        sessions.setSlot(codeSlot(code));
        sessions.saveSectionEdit(event, code, nullptr, 0);
    };
}

// Adds the format and header submenus at the end of the given menu, which takes ownership of both.
// The command ids also serve as the numbers of their label texts, so an item added here needs a
// string under the same number as well as a handler bound in bindEditingCommands().
void appendOverrideMenus(wxMenu& menu, bool /*french*/) {
    using C = SectionOverrideCommands;
    // Labels come from the language's texts; the update handlers put each
    // item's value into its text.
    const ResourceLibrary& texts = wxGetApp().texts();
    const auto label = [&](int number) { return fromAnsi(texts.string(number)); };
    auto* format = new wxMenu;
    format->Append(cmd::toWxId(C::kResetAll), label(C::kResetAll));
    format->AppendSeparator();
    // These five must be check items because the update handler sets a check state on them.
    for (int id : {C::kWidth, C::kFont, C::kFontSize, C::kJustification, C::kTabs})
        format->AppendCheckItem(cmd::toWxId(id), label(id));
    format->Append(cmd::toWxId(C::kHeaderLayoutMark), label(C::kHeaderLayoutMark));
    auto* header = new wxMenu;
    for (int id : {C::kLayoutType, C::kHeight, C::kColumns, C::kUnderline, C::kProjectItem, C::kSectionItem,
                   C::kNumberItem, C::kPageItem, C::kDateItem, C::kSecondProjectItem})
        header->Append(cmd::toWxId(id), label(id));
    menu.AppendSeparator();
    menu.AppendSubMenu(format, fromAnsi(texts.namedOr("menu.sectionformat", "")));
    menu.AppendSubMenu(header, fromAnsi(texts.namedOr("menu.sectionheader", "")));
}
