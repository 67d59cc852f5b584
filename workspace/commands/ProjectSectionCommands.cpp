/*
 * Connects a project window to its section commands: menu events go to the shared command object,
 * which calls back here for the current row, the selection, dialogs and refreshes. Menu states are
 * worked out afresh from the current row on each update event. A drag of sections is state shared
 * by all project windows, so each window registers itself in a common list and a click is passed
 * to the window whose list lies under it. Printing, exporting, retiring and restoring are handed
 * on to the view's project commands, after their slot has been set.
 */
#include "workspace/commands/ProjectSectionCommands.h"

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <cstdint>
#include <vector>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "headers/ReportLines.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionRef.h"
#include "workspace/commands/ProjectCommandBinding.h"
#include "workspace/commands/ProjectCommands.h"
#include "workspace/dialogs/OutputDialogs.h"
#include "workspace/dialogs/ProjectLinkDialogs.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/CKVT2000Prj.h"
#include "workspace/projectwindow/SectionDrag.h"
#include "workspace/projectwindow/SectionDragImage.h"
#include "workspace/projectwindow/SectionListModel.h"

namespace R = SectionCommandRules;

namespace {

// Before the system store exists, callers get a default block that lives as long as the program,
// so the reference returned is valid in both cases.
const SettingsBlock& settings() {
    static SettingsBlock fallback;
    return g_sysio ? g_sysio->settings : fallback;
}

// The order here is the order of the items in the tools pop-up. The same array binds the update
// and menu handlers, so a new run mode added here gets all three.
constexpr int kRunModeIds[] = {32800, 32797, 32798, 32802, 32803, 32804, 32805, 32806, 32808, 32807, 32809};
// These ids get the update handler only; their menu handlers are bound one by one in bindCommands,
// so a new command needs an entry in both places and a case in onUpdate.
constexpr int kCommandIds[] = {R::kEdit,          R::kEditOtherLanguage, R::kRetireOrRestore,  R::kCopyToProject,
                               R::kExportWord,    R::kExportEditor,      R::kUpperCaseTitles,  R::kRenumberSection,
                               R::kRenumberProject, R::kRenumberTextFile, R::kPrint,           R::kPrintFirstPage,
                               R::kPrintPages};

// The first-print flag of the project commands: set until the first print
// of the run has gone out.

wxWindow* dialogParent() { return wxGetApp().mainFrame(); }

// An empty result means the dialog was cancelled, which keeps that apart from choices left at
// their defaults.
std::optional<Copy2ProjectChoices> askCopyOptions() {
    Copy2ProjectChoices choices;
    if (!runCopy2Project(dialogParent(), choices)) return std::nullopt;
    return choices;
}

bool askPrintRange(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request) {
    return runPrintRange(dialogParent(), seriesAllowed, options, request);
}

// Returns an empty string when the prompt is cancelled. The pattern is only what the prompt starts
// with.
std::string askTextFile() {
    std::string name = "C:\\*.*";
    if (!wxGetApp().promptExternalFileName(name)) return {};
    return name;
}

// Every project window's section commands, for a click the drag image
// hands on to the list under it.
std::vector<ProjectSectionCommands*>& liveCommands() {
    static std::vector<ProjectSectionCommands*> all;
    return all;
}

// Slot 0 stands for no project and finds nothing, even if a document that has no slot yet carries
// that number.
CKVT2000Prj* documentOfSlot(int slot) {
    wxDocManager* manager = wxGetApp().mainFrame() ? wxGetApp().mainFrame()->GetDocumentManager() : nullptr;
    if (!manager || slot == 0) return nullptr;
    for (wxDocument* d : manager->GetDocumentsVector())
        if (auto* p = wxDynamicCast(d, CKVT2000Prj); p && p->projectSlot == slot) return p;
    return nullptr;
}

}  // namespace

// The dialogs are held as replaceable functions behind one shared object. The methods below call
// through it, so putting in another function changes the dialog for every project window.
ProjectSectionCommands::Dialogs& ProjectSectionCommands::dialogs() {
    static Dialogs d{askCopyOptions, askPrintRange, askTextFile,
                     [](const ReportLines& report, const std::string& name) { report.show(name); }};
    return d;
}

// The store is dereferenced here, so g_kvtpio must be set before the first project window is made.
ProjectSectionCommands::ProjectSectionCommands(CKVT2000PView& view, CChildPFrm& frame)
    : view_(view), frame_(frame), commands_(*g_kvtpio, settings(), *this) {
    bindCommands();
    // A click anywhere in the list (rows or header) ends a drag of sections.
    list_ = frame_.list();
    // The list is kept in list_ so that the destructor takes the handlers off the same window they
    // were put on.
    watchList(true);
    liveCommands().push_back(this);
}

ProjectSectionCommands::~ProjectSectionCommands() {
    // Leaving the common list comes first: a click that is still queued looks its window up there
    // and must not find one that is being destroyed.
    std::erase(liveCommands(), this);
    watchList(false);
    // A drag from this project ends with its window.
    if (SectionDrag::current().dragging() && SectionDrag::current().sourceSlot() == lastSlot_) {
        SectionDrag::current().sourceClosed(lastSlot_);
        SectionDragImage::current().end();
    }
}

#ifdef __WXGTK__
int ProjectSectionCommands::onNativeButtonPress(void*, void* event, void* self) {
    const auto* press = static_cast<const GdkEvent*>(event);
    auto* commands = static_cast<ProjectSectionCommands*>(self);
    guint button = 0;
    // Only a single press counts, as GTK reports double and triple clicks as events of other
    // types. Without a drag under way the press is left entirely to the list.
    if (!press || gdk_event_get_event_type(press) != GDK_BUTTON_PRESS || !gdk_event_get_button(press, &button) ||
        !SectionDrag::current().dragging())
        return 0;
    if (button == 3) {
        // A right click only ends the drag.
        SectionDrag::current().cancel();
        SectionDragImage::current().end();
    } else if (button == 1) {
        // After the list's own handling of the press (its selection); the
        // copy may ask a question, which the press must not wait on.
        const int slot = commands->slot();
        // The slot number is captured and not the object, because the window may close before the
        // call runs. The lookup then finds no match and nothing is dropped.
        wxTheApp->CallAfter([slot] {
            for (ProjectSectionCommands* c : liveCommands())
                if (c->slot() == slot) {
                    c->dropHere();
                    return;
                }
        });
    }
    return 0;  // the list goes on with the press
}
#endif

// Puts the drag handlers on the list or takes them off again. Both branches must name the same
// events and methods, or a handler would outlive this object.
void ProjectSectionCommands::watchList(bool on) {
    if (!list_) return;
#ifdef __WXGTK__
    // The native tree is listened to besides the wx events. Should one press arrive both ways, the
    // second does no harm once the drag is over, because each handler checks dragging() first.
    if (GtkWidget* native = list_->GtkGetTreeView()) {
        if (on)
            g_signal_connect(native, "button-press-event", G_CALLBACK(&ProjectSectionCommands::onNativeButtonPress),
                             this);
        else
            g_signal_handlers_disconnect_by_data(native, this);
    }
#endif
    // Mouse events do not travel up from a child window to its parent in wxWidgets, so the list's
    // child windows need the handlers as well as the list itself.
    std::vector<wxWindow*> windows{list_};
    for (wxWindow* child : list_->GetChildren()) windows.push_back(child);
    for (wxWindow* w : windows) {
        if (on) {
            w->Bind(wxEVT_LEFT_DOWN, &ProjectSectionCommands::onRowsLeftDown, this);
            w->Bind(wxEVT_RIGHT_DOWN, &ProjectSectionCommands::onRowsRightDown, this);
            w->Bind(wxEVT_KEY_DOWN, &ProjectSectionCommands::onRowsKeyDown, this);
            w->Bind(wxEVT_MOTION, &ProjectSectionCommands::onRowsMotion, this);
        } else {
            w->Unbind(wxEVT_LEFT_DOWN, &ProjectSectionCommands::onRowsLeftDown, this);
            w->Unbind(wxEVT_RIGHT_DOWN, &ProjectSectionCommands::onRowsRightDown, this);
            w->Unbind(wxEVT_KEY_DOWN, &ProjectSectionCommands::onRowsKeyDown, this);
            w->Unbind(wxEVT_MOTION, &ProjectSectionCommands::onRowsMotion, this);
        }
    }
}

void ProjectSectionCommands::bindCommands() {
    for (int id : kCommandIds) view_.Bind(wxEVT_UPDATE_UI, &ProjectSectionCommands::onUpdate, this, cmd::toWxId(id));
    for (int id : kRunModeIds) view_.Bind(wxEVT_UPDATE_UI, &ProjectSectionCommands::onUpdate, this, cmd::toWxId(id));
    for (int id : {32887, 32899, 32884, 32900})
        view_.Bind(wxEVT_UPDATE_UI, &ProjectSectionCommands::onUpdate, this, cmd::toWxId(id));

    // Turns a command method without arguments into a menu handler. The method pointer is captured
    // by value, since the lambda runs long after this function has returned.
    const auto on = [this](int id, void (SectionCommands::*handler)()) {
        view_.Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (commands_.*handler)(); }, cmd::toWxId(id));
    };
    on(R::kEdit, &SectionCommands::onEditSection);
    on(R::kEditOtherLanguage, &SectionCommands::onEditSectionOtherLanguage);
    on(R::kRetireOrRestore, &SectionCommands::onRetireOrRestore);
    on(R::kCopyToProject, &SectionCommands::onCopyToProject);
    on(R::kUpperCaseTitles, &SectionCommands::onUppercaseTitles);
    on(R::kRenumberSection, &SectionCommands::onRenumberSection);
    on(R::kRenumberProject, &SectionCommands::onRenumberProject);
    on(R::kRenumberTextFile, &SectionCommands::onRenumberTextFile);
    on(R::kPrint, &SectionCommands::onPrintSections);
    on(R::kPrintFirstPage, &SectionCommands::onPrintFirstPage);
    on(R::kPrintPages, &SectionCommands::onPrintSectionPages);
    // The two exports share one method and differ only in its argument, so they cannot go through
    // the helper above.
    view_.Bind(wxEVT_MENU, [this](wxCommandEvent&) { commands_.onExport(true); }, cmd::toWxId(R::kExportWord));
    view_.Bind(wxEVT_MENU, [this](wxCommandEvent&) { commands_.onExport(false); }, cmd::toWxId(R::kExportEditor));
    for (int id : kRunModeIds)
        view_.Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { commands_.onRunMode(id); }, cmd::toWxId(id));
}

void ProjectSectionCommands::onUpdate(wxUpdateUIEvent& e) {
    // Undoes the mapping of toWxId so that the ids can be compared with the command numbers: the
    // line bound for 32887 arrives as 2887.
    const int id = e.GetId() + 30000;
    // These entries only show information and are greyed for good. They do not depend on the row,
    // so they are answered before anything is read from the store.
    if (id == 32887 || id == 32899) {
        e.SetText(fromAnsi(R::languageLine(shown.shownLanguage)));
        e.Enable(false);
        return;
    }
    const RowFacts row = currentRow();
    // Facts are read only when the row is a section; for a heading or no row at all the rules get
    // default facts.
    const SectionFacts s = row.sectionRow() ? SectionFacts::read(*g_kvtpio, row.code) : SectionFacts{};
    if (id == 32884 || id == 32900) {
        e.SetText(fromAnsi(R::filterLine(row.headingRow() || (row.sectionRow() && s.kind == 1), shown.filterChoice)));
        e.Enable(false);
        return;
    }
    // An empty text means that the rule has no label of its own, and the item keeps the one it
    // has.
    const auto apply = [&e](const MenuState& m) {
        e.Enable(m.enabled);
        if (!m.text.empty()) e.SetText(fromAnsi(m.text));
    };
    switch (id) {
    case R::kEdit: e.Enable(R::edit(row, s)); break;
    case R::kEditOtherLanguage: e.Enable(R::editOtherLanguage(row, s)); break;
    case R::kRetireOrRestore: e.Enable(R::retireOrRestore(row, s)); break;
    case R::kCopyToProject: {
        // Counts the selected sections that can be copied: the code must resolve, and the section
        // must be neither open nor superseded. With three selected, one of them open and one
        // superseded, the rule is given 1.
        int free = 0;
        for (codenum c : selectedSections()) {
            const SectionRef ref = SectionRef::resolve(*g_kvtpio, c);
            if (ref && !ref.isOpen() && ref.record->state != SectionEntry::kStateSuperseded) ++free;
        }
        e.Enable(R::copyToProject(free));
        break;
    }
    case R::kExportWord: apply(R::exportWord(row, s)); break;
    case R::kExportEditor: apply(R::exportEditor(row, s)); break;
    case R::kUpperCaseTitles: e.Enable(R::upperCaseTitles(row, s)); break;
    case R::kRenumberSection: e.Enable(R::renumberSection(row, s)); break;
    case R::kRenumberProject:
    case R::kRenumberTextFile: e.Enable(true); break;
    case R::kPrint: apply(R::print(row, s)); break;
    case R::kPrintFirstPage:
    case R::kPrintPages: e.Enable(R::printFirstPage(row, s)); break;
    // What is left are the run modes. They need a section row in addition to the rule for their
    // own id.
    default: e.Enable(R::runModeEnabled(id) && row.sectionRow()); break;
    }
}

void ProjectSectionCommands::appendMenuItems(wxMenu& menu) {
    // Items are labelled by their numbers, pop-ups by their names.
    const ResourceLibrary& texts = wxGetApp().texts();
    const auto text = [&](int id) { return fromAnsi(texts.string(id)); };
    const auto named = [&](const char* name) { return fromAnsi(texts.namedOr(name, "")); };
    // The menu may arrive with items already in it; an empty one gets no line at its top.
    if (menu.GetMenuItemCount() > 0) menu.AppendSeparator();
    menu.Append(cmd::toWxId(R::kCopyToProject), text(R::kCopyToProject));

    // The export pop-up: its head decides whether it is greyed and what the
    // information lines show.
    const RowFacts row = currentRow();
    const SectionFacts s = row.sectionRow() ? SectionFacts::read(*g_kvtpio, row.code) : SectionFacts{};
    // The state of the pop-up is settled once, while the menu is built, whereas the items inside
    // it are updated through onUpdate.
    const bool greyed = R::exportPopupGreyed(row, s, settings().DefaultFiltertoPrivatePublic, shown);
    auto* exports = new wxMenu;
    exports->Append(cmd::toWxId(R::kExportWord), text(R::kExportWord));
    exports->Append(cmd::toWxId(R::kExportEditor), text(R::kExportEditor));
    exports->AppendSeparator();
    exports->Append(cmd::toWxId(32887), fromAnsi(R::languageLine(shown.shownLanguage)));
    exports->Append(cmd::toWxId(32884), fromAnsi(R::filterLine(true, shown.filterChoice)));
    // The parent menu takes ownership of the pop-up, so it is not deleted here.
    wxMenuItem* exportItem = menu.AppendSubMenu(exports, named("menu.export"));
    exportItem->Enable(!greyed);

    menu.Append(cmd::toWxId(R::kUpperCaseTitles), text(R::kUpperCaseTitles));
    menu.Append(cmd::toWxId(R::kRenumberSection), text(R::kRenumberSection));
    menu.Append(cmd::toWxId(R::kRenumberProject), text(R::kRenumberProject));

    auto* prints = new wxMenu;
    prints->Append(cmd::toWxId(R::kPrint), text(R::kPrint));
    prints->Append(cmd::toWxId(R::kPrintFirstPage), text(R::kPrintFirstPage));
    prints->Append(cmd::toWxId(R::kPrintPages), text(R::kPrintPages));
    menu.AppendSubMenu(prints, named("menu.print"));

    auto* tools = new wxMenu;
    for (std::size_t i = 0; i < std::size(kRunModeIds); ++i)
        tools->Append(cmd::toWxId(kRunModeIds[i]), text(kRunModeIds[i]));
    // The pop-up headed by DROPSPEC is greyed as a whole.
    wxMenuItem* toolsItem = menu.AppendSubMenu(tools, named("menu.editortools"));
    // The rule is asked for one id, and its answer stands for the whole pop-up.
    toolsItem->Enable(R::runModeEnabled(32802));
}

// Each call with a document at hand also stores its slot. When the view has no document any more,
// the last known number is returned, which the destructor relies on.
int ProjectSectionCommands::slot() const {
    if (auto* doc = static_cast<CKVT2000Prj*>(view_.GetDocument())) lastSlot_ = doc->projectSlot;
    return lastSlot_;
}

// Finds the row the commands act on. The viewers' current section wins if it has a row in the
// list; otherwise a selected heading is used. Anything else gives empty facts, for which neither
// sectionRow() nor headingRow() is expected to hold.
RowFacts ProjectSectionCommands::currentRow() {
    PFileViewers& v = frame_.viewers();
    wxDataViewCtrl* list = frame_.list();
    const bool multiple = list->GetSelectedItemsCount() >= 2;
    if (!isNoSection(v.currentCode)) {
        const int row = v.rowOf(v.currentCode);
        if (row >= 0) return RowFacts::ofSection(*g_kvtpio, v.currentCode, v.rows()[static_cast<std::size_t>(row)].icon,
                                                 multiple);
    }
    wxDataViewItem item = list->GetCurrentItem();
    // The list's current item can be one that is not selected, for instance after it was clicked
    // off. The first selected item is taken then, or none.
    if (!item.IsOk() || !list->IsSelected(item)) {
        wxDataViewItemArray items;
        item = list->GetSelections(items) > 0 ? items.front() : wxDataViewItem();
    }
    if (item.IsOk()) {
        const auto index = static_cast<std::size_t>(frame_.listModel()->GetRow(item));
        // The index is checked because the row number comes from the list model while the facts
        // come from the viewers' rows. Only summary rows count as headings here; a section is
        // found through the current code alone.
        if (index < v.rows().size() && v.rows()[index].summary)
            return RowFacts::ofHeading(v.rows()[index].bucket, v.rows()[index].icon, multiple);
    }
    return RowFacts{};
}

// Both codes are reduced with code12 before they are compared, so rows that differ only in what it
// drops match too. The first such row supplies the image, and -1 means that there is none.
int ProjectSectionCommands::firstRowImage(codenum code) {
    for (const ListRow& r : frame_.viewers().rows())
        if (!r.summary && code12(r.code) == code12(code)) return r.icon;
    return -1;
}

std::vector<codenum> ProjectSectionCommands::selectedSections() { return frame_.selectedCodes(); }

// The argument is ignored; the list is refreshed in the sort order it has now.
void ProjectSectionCommands::refresh(bool) { frame_.refresh(frame_.listSortColumn()); }

void ProjectSectionCommands::statusText(const std::string& text) { StatusSink::current().showText(text); }

void ProjectSectionCommands::closeSession(codenum code) {
    if (CMainFrame* main = wxGetApp().mainFrame()) main->switchboard().sessionClose(code);
}

std::optional<Copy2ProjectChoices> ProjectSectionCommands::copyOptions() { return dialogs().copyOptions(); }

std::optional<int> ProjectSectionCommands::titlesToUppercase(int initialChoice) {
    return wxGetApp().prompter().titlesToUppercase(initialChoice);
}

bool ProjectSectionCommands::printRange(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request) {
    return dialogs().printRange(seriesAllowed, options, request);
}

std::string ProjectSectionCommands::textFileToRenumber() { return dialogs().textFile(); }

void ProjectSectionCommands::showReport(const ReportLines& report, const std::string& name) {
    dialogs().showReport(report, name);
}

// Returns 0 when there is no main window or no document was created, the same number that
// documentOfSlot takes for no project.
int ProjectSectionCommands::openNewProject() {
    CMainFrame* main = wxGetApp().mainFrame();
    if (!main) return 0;
    auto* doc = wxDynamicCast(main->GetDocumentManager()->CreateDocument(wxString(), wxDOC_NEW), CKVT2000Prj);
    return doc ? doc->projectSlot : 0;
}

// The target can be a project in another window, so its document is looked up by slot. That one is
// marked as changed and refreshed, while this window is left alone.
void ProjectSectionCommands::showCopiedInto(int slot, int count) {
    CKVT2000Prj* doc = documentOfSlot(slot);
    if (!doc) return;
    doc->Modify(true);
    if (auto* view = wxDynamicCast(doc->GetFirstView(), CKVT2000PView); view && view->projectFrame())
        view->projectFrame()->refresh(99);
    statusText(SectionCommands::copyStatusText(count));
}

void ProjectSectionCommands::beginDrag(int options, int sourceSlot) {
    SectionDrag::current().begin(options, sourceSlot);
    // The drag image follows the pointer over the project lists until one
    // of them is clicked.
    SectionDragImage::current().begin(wxGetMousePosition(), &ProjectSectionCommands::clickThroughImage);
}

// The image passes a click on in screen coordinates, and the first live list that contains the
// point takes the drop. A click outside all of them changes nothing, and the drag goes on.
void ProjectSectionCommands::clickThroughImage(const wxPoint& screenPoint) {
    if (!SectionDrag::current().dragging()) return;
    for (ProjectSectionCommands* commands : liveCommands())
        if (commands->listShownAt(screenPoint)) {
            commands->dropHere();
            return;
        }
}

bool ProjectSectionCommands::listShownAt(const wxPoint& screenPoint) const {
    // The screen rectangle is compared because the point is in screen coordinates too. A hidden
    // list still has a rectangle, hence the test that it is shown.
    return list_ && list_->IsShownOnScreen() && list_->GetScreenRect().Contains(screenPoint);
}

void ProjectSectionCommands::onRowsLeftDown(wxMouseEvent& e) {
    // Skipping lets the list handle the press as well, so that its selection still follows the
    // click.
    e.Skip();
    if (SectionDrag::current().dragging()) dropHere();
}

// Ends the drag image and lets the shared drag copy into this window's project. The drag state is
// checked again, since a queued call may run after the drag was cancelled.
void ProjectSectionCommands::dropHere() {
    SectionDrag& drag = SectionDrag::current();
    if (!drag.dragging()) return;
    // The image goes before the copy, which may put a question to the user; otherwise it would
    // still be on the screen behind the question.
    SectionDragImage::current().end();
    const SectionDrag::Drop drop = drag.clickIn(*g_kvtpio, slot());
    // Without a copy, or after one that failed, the project is not marked as changed and the
    // status line keeps its text.
    if (!drop.copied || drop.result != 0) return;
    if (auto* doc = static_cast<CKVT2000Prj*>(view_.GetDocument())) doc->Modify(true);
    frame_.refresh(frame_.listSortColumn());
    statusText(SectionCommands::copyStatusText(drop.count));
}

void ProjectSectionCommands::onRowsMotion(wxMouseEvent& e) {
    // The event's own position is relative to whichever child window sent it, so the pointer is
    // read in screen coordinates instead.
    if (SectionDrag::current().dragging()) SectionDragImage::current().moveTo(wxGetMousePosition());
    e.Skip();
}

void ProjectSectionCommands::onRowsRightDown(wxMouseEvent& e) {
    // A right click only ends the drag.
    if (SectionDrag::current().dragging()) {
        SectionDrag::current().cancel();
        SectionDragImage::current().end();
    }
    e.Skip();
}

void ProjectSectionCommands::onRowsKeyDown(wxKeyEvent& e) {
    // During a drag Escape is used up here and does not reach the list. Other keys, and Escape at
    // other times, are passed on.
    if (e.GetKeyCode() == WXK_ESCAPE && SectionDrag::current().dragging()) {
        SectionDrag::current().cancel();
        SectionDragImage::current().end();
        return;
    }
    e.Skip();
}

// --- The view's edit sessions and output commands -------------------------------

int ProjectSectionCommands::editSection(codenum code, int runMode, int language) {
    return view_.editSection(code, runMode, language);
}

// Returns null while the view has no command binding, and the callers below then do nothing or
// return 0. The slot is set on every call, so the shared command object works on the project the
// view shows now.
ProjectCommands* ProjectSectionCommands::outputCommands() {
    ProjectCommandBinding* binding = view_.projectCommands();
    if (!binding) return nullptr;
    ProjectCommands& c = binding->commands();
    c.setSlot(view_.projectSlot());
    return &c;
}

void ProjectSectionCommands::editExternalSection(codenum code) {
    if (ProjectCommands* c = outputCommands()) c->editExternalSection(code);
}
void ProjectSectionCommands::exportSections(codenum code, int target, int kind) {
    if (ProjectCommands* c = outputCommands()) c->exportSections(code, target, kind);
}
void ProjectSectionCommands::exportSectionsToFolder(bool word, bool selectedOnly, int languageChoice) {
    if (ProjectCommands* c = outputCommands()) c->exportSectionsToFolder(word, selectedOnly, languageChoice);
}
int ProjectSectionCommands::printSectionsOneByOne(const std::vector<codenum>& codes, const EditSessionOptions& options) {
    ProjectCommands* c = outputCommands();
    // A missing binding reads as no session started, the same result as a print that failed at
    // once.
    return c ? c->printSectionsOneByOne(codes, options) : 0;
}
int ProjectSectionCommands::printSectionsCombined(const std::vector<codenum>& codes, const EditSessionOptions& options) {
    ProjectCommands* c = outputCommands();
    return c ? c->printSectionsCombined(codes, options) : 0;
}
void ProjectSectionCommands::retireSection() {
    if (ProjectCommands* c = outputCommands()) c->retireSection(currentRow().code, currentRow().derivedCount);
}
void ProjectSectionCommands::restoreSection() {
    if (ProjectCommands* c = outputCommands()) c->restoreSection(currentRow().code);
}
// Hands out the reference held by ProjectCommands, so prints started through either class read and
// clear one and the same flag.
bool& ProjectSectionCommands::firstPrint() { return ProjectCommands::firstPrint(); }
