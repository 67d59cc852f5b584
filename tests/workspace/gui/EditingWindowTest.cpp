// Editing from the project window with the stand-in section editor: a
// double click starts a session whose saves come back as new versions, a
// structured master is edited through a filtered copy, the header window
// changes every legacy section, and an override is cleared from the
// context menu.

#include <gtest/gtest.h>

#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/headereditor/CChildHeaderFrm.h"
#include "app/headereditor/KVTHeaderItem.h"
#include "app/headereditor/KVTSplit.h"
#include "app/headereditor/StdHeadSplit.h"
#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "common/HeaderLayout.h"
#include "platform/RecordingMessageSink.h"
#include "platform/ShellOpener.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "store/SectionRef.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "tests/workspace/gui/StandInEditorTest.h"
#include "workspace/commands/SectionOverrideCommands.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"

namespace fs = std::filesystem;

namespace {

// Scripts real window events against the running program and judges the outcome from the section
// store, the open sessions and the row icons. Each scenario is a chain of waiting steps, actions
// and checks; the TEST_F cases at the end start them by name and expect 0. Steps are separate
// lambdas, so what one learns for a later one goes through file-level variables such as g_edit.
// The usual order is to wait for the project, record a baseline, act, then wait until the count or
// state has moved from that baseline.
CMainFrame* frame() { return wxGetApp().mainFrame(); }

using gui::projectFrame;
using gui::projectView;


// Counts by walking the project's slot with firstSection and nextSection under criteria that
// accept any kind, state and flags. The store's argument has the opposite sense, current sections
// only, so retiredToo is inverted on both calls; the two must agree or the walk would start under
// one rule and go on under another. With true, a replaced version still counts, which is why a
// save shows up as plus one.
int versions(bool retiredToo) {
    SectionCriteria all;
    all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    const int slot = projectView()->projectSlot();
    int n = 0;
    for (codenum c = g_kvtpio->firstSection(slot, !retiredToo, all); !isNoSection(c);
         c = g_kvtpio->nextSection(c, !retiredToo, all))
        ++n;
    return n;
}

void selectRow(long row) { gui::selectListRow(projectFrame(), row); }

// Selects the row first, as a real double click would, then hands the list an activation event.
// ProcessEvent runs the handlers before it returns, so a modal dialog opened by them keeps this
// call from returning until it is closed.
void doubleClick(long row) {
    selectRow(row);
    wxDataViewCtrl* list = projectFrame()->list();
    wxDataViewEvent e(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, projectFrame()->listModel()->GetItem(static_cast<unsigned>(row)));
    list->GetEventHandler()->ProcessEvent(e);
}

// The first row of a current section matching the test.
template <typename Pred>
long findRow(Pred pred) {
    // The index in the viewer's rows is also the list's row number, so the result can go straight
    // to selectRow or back into rows(). Summary rows are passed over before their code is
    // resolved.
    const auto& rows = projectFrame()->viewers().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].summary) continue;
        const SectionRef ref = SectionRef::resolve(*g_kvtpio, rows[i].code);
        // The cheap conditions come first, so the caller's test only ever sees a resolved, current
        // section with entryType 0 and may use the record without checking it.
        if (ref && !ref.isRetired() && ref.record->entryType == 0 && pred(*ref.record, ref)) return static_cast<long>(i);
    }
    // No match gives -1, which must not be used as an index.
    return -1;
}


// Baseline of the running scenario: which section was chosen and what the counts were before the
// action. Later steps compare with it, so it has to be filled before the action starts.
struct Edit {
    codenum code = kNoSection;
    std::string number;
    int versionsBefore = 0;
    int legacyCount = 0;
    int structuredCount = 0;
};
Edit g_edit;

// Shared opening of the scenarios. The order matters: the later helpers dereference the main
// window, g_editSessions and the project window without checking them, and this is where their
// existence is established.
void waitForProject(gui::Scenario& s) {
    s.step("main window shown", [] { return frame() && frame()->IsShown() && g_editSessions; });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.step("project window filled", [] { return projectFrame() && projectFrame()->rowCount() > 3; });
}

// True for any open session, whichever section it belongs to. The scenarios therefore keep to one
// session at a time.
bool sessionOpen() { return g_editSessions->documents().size() > 0; }

constexpr int kSectFilterDialog = 172;
constexpr int kPublicRadio = 1163;

// Finds a dialog by its window id among the shown top-level windows. A dialog that is hidden but
// not yet destroyed does not match, and a shown window with that id that is no dialog gives null.
wxDialog* shownDialog(int templateId) {
    for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown() && w->GetId() == templateId) return dynamic_cast<wxDialog*>(w);
    return nullptr;
}

// Does nothing when the dialog or the control is absent; the miss shows only when a later step
// waits in vain for the effect.
void click(int templateId, int id) {
    wxDialog* d = shownDialog(templateId);
    wxWindow* w = d ? d->FindWindow(id) : nullptr;
    if (!w) return;
    wxEventType type = wxEVT_BUTTON;
    // Sending an event does not change a control by itself, so a radio button is set first and
    // then reports the change with its own event type. Everything else is treated as a button.
    if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
        r->SetValue(true);
        type = wxEVT_RADIOBUTTON;
    }
    wxCommandEvent event(type, id);
    event.SetEventObject(w);
    // Handlers that ask the event for its value see a selected button.
    event.SetInt(1);
    w->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

KVT_GUI_SCENARIO(edit_section_double_click) {
    waitForProject(s);
    s.then("double-click a legacy section", [] {
        const long row = findRow([](const SectionRecord& r, const SectionRef& ref) {
            return r.kind == 0 && r.state == 4 && !ref.isOpen();
        });
        g_edit.code = projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].code;
        // The number is kept beside the code because a save arrives as another section entry; the
        // number still finds the current row afterwards.
        g_edit.number = g_kvtpio->formatSectionNumber(g_edit.code);
        // Taken before the double click, since the session may begin inside that call.
        g_edit.versionsBefore = versions(true);
        doubleClick(row);
    });
    s.step("a session runs for it", [] { return sessionOpen(); });
    // Exact equality, not "at least": with 40 versions before, this step wants 41 and the
    // save-and-exit step further down wants 42. An extra version would keep either from being met.
    s.step("the editor's save arrives as a new version", [] { return versions(true) == g_edit.versionsBefore + 1; });
    s.expect("the row shows the section in a session", [] {
        // findRow skips retired sections, so the match is the newest version with this number and
        // not the one that was double-clicked.
        const long row = findRow([](const SectionRecord& r, const SectionRef&) { return r.formatNumber() == g_edit.number; });
        if (row < 0) return false;
        const int icon = projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].icon;
        return icon == 2 || icon == 3;
    });
    s.screenshot("editing-session-saved-once");
    s.then("the main window is deactivated (the editor then saves and exits)", [] {
        // The event is handed to the frame directly, so the outcome does not depend on whether the
        // desktop really moves the focus.
        wxActivateEvent e(wxEVT_ACTIVATE, false, frame()->GetId());
        e.SetEventObject(frame());
        frame()->GetEventHandler()->ProcessEvent(e);
    });
    // Both conditions belong together: the count alone could be right while the session is still
    // closing, and a session ending without its last save would be missed by the other.
    s.step("save-and-exit: the second new version, the session over",
           [] { return versions(true) == g_edit.versionsBefore + 2 && !sessionOpen(); }, 15000);
    s.expect("the row's icon is back to normal", [] {
        const long row = findRow([](const SectionRecord& r, const SectionRef&) { return r.formatNumber() == g_edit.number; });
        const SectionRef ref = SectionRef::resolve(*g_kvtpio, projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].code);
        const int icon = projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].icon;
        return row >= 0 && icon != 2 && icon != 3 && !ref.isOpen();
    });
    s.screenshot("editing-session-ended");
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(edit_structured_master) {
    waitForProject(s);
    s.then("double-click a structured master", [] {
        // The state arrays are indexed by the reference's index; a zero firstDerived entry picks a
        // master that has no derived section yet, so the filtered copy is the new thing.
        const long row = findRow([](const SectionRecord& r, const SectionRef& ref) {
            return r.kind == 1 && ref.state->firstDerived[ref.index] == 0;
        });
        g_edit.code = projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].code;
        g_edit.versionsBefore = versions(true);
        // The filter dialog is modal: the click is handled from the event loop.
        wxGetApp().CallAfter([row] { doubleClick(row); });
    });
    s.step("the section filter asks", [] { return shownDialog(kSectFilterDialog) != nullptr; });
    s.screenshot("editing-section-filter");
    s.then("Public, OK", [] {
        // The choice has to be made before OK, because OK ends the dialog and the radio button
        // could no longer be found.
        click(kSectFilterDialog, kPublicRadio);
        click(kSectFilterDialog, wxID_OK);
    });
    s.step("a filtered copy is edited", [] {
        if (!sessionOpen()) return false;
        const SectionRef master = SectionRef::resolve(*g_kvtpio, g_edit.code);
        // "At least one more" because the copy is itself a section and the editor's first save may
        // already have arrived when this is checked. The master must stay unopened: the session
        // belongs to the copy.
        return versions(true) >= g_edit.versionsBefore + 1 && !master.isOpen();
    });
    s.expect("the copy is an ordinary section", [] {
        for (const auto& doc : g_editSessions->documents().documents()) {
            // Looks at what the session really opened: a section of kind 0 whose code differs from
            // the master's.
            const SectionRecord* r = g_kvtpio->getSectionRecord(doc->openedCode);
            if (r && r->kind == 0 && doc->openedCode != g_edit.code) return true;
        }
        return false;
    });
    s.screenshot("editing-filtered-copy");
    s.then("the main window is deactivated (the editor then saves and exits)", [] {
        wxActivateEvent e(wxEVT_ACTIVATE, false, frame()->GetId());
        e.SetEventObject(frame());
        frame()->GetEventHandler()->ProcessEvent(e);
    });
    s.step("the session over", [] { return !sessionOpen(); }, 15000);
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(header_change_commit) {
    waitForProject(s);
    s.then("count the sections", [] {
        // Retired versions are included here, while the walk below takes current sections only.
        // The later sum needs both: the old versions stay in the count and each current legacy
        // section adds one.
        g_edit.versionsBefore = versions(true);
        g_edit.legacyCount = 0;
        g_edit.structuredCount = 0;
        const int slot = projectView()->projectSlot();
        SectionCriteria all;
        all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
        for (codenum c = g_kvtpio->firstSection(slot, true, all); !isNoSection(c); c = g_kvtpio->nextSection(c, true, all)) {
            const SectionRecord* r = g_kvtpio->getSectionRecord(c);
            if (r->entryType != 0) continue;
            if (r->kind == 0) ++g_edit.legacyCount;
            if (r->kind == 1) ++g_edit.structuredCount;
        }
        // The selection precedes the command so that the header window opens on a legacy section.
        // The command is posted, not run at once, hence the waiting step that follows.
        selectRow(findRow([](const SectionRecord& r, const SectionRef&) { return r.kind == 0; }));
        gui::postCommand(cmd::ID_HEADER_LAYOUT_OPEN);
    });
    s.step("the header window is open", [] { return projectView()->headerFrame() != nullptr; });
    s.then("Change, a new project line, OK", [] {
        CChildHeaderFrm* header = projectView()->headerFrame();
        // Change comes before the text is set, as a user would have to do it; nothing is stored
        // until the OK command in a later step.
        header->controller().onHeaderCommand(StdHeadSplit::kCommandChange);
        header->headerArea()->itemPane(HeaderLayout::ItemP)->SetValue("Harbour Tower Renewal");
    });
    s.screenshot("header-change-typed");
    s.then("commit", [] { projectView()->headerFrame()->controller().onHeaderCommand(StdHeadSplit::kCommandOk); });
    s.step("every legacy section has a new version", [] {
        // With 20 versions of which 12 are current legacy sections, the commit must give 32. The
        // check for more than zero matters: without legacy sections the sum would already hold and
        // the step would pass with nothing stored.
        return g_edit.legacyCount > 0 && versions(true) == g_edit.versionsBefore + g_edit.legacyCount;
    });
    s.expect("structured sections untouched", [] {
        int structured = 0;
        const int slot = projectView()->projectSlot();
        SectionCriteria all;
        all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
        for (codenum c = g_kvtpio->firstSection(slot, true, all); !isNoSection(c); c = g_kvtpio->nextSection(c, true, all))
            if (g_kvtpio->getSectionRecord(c)->kind == 1) ++structured;
        return structured == g_edit.structuredCount;
    });
    s.screenshot("header-change-committed");
    s.then("close the header window", [] { projectView()->headerFrame()->Close(true); });
    // Closing a frame destroys it later, from the event loop, so the scenario waits until the view
    // has let go of it before closing the main window.
    s.step("closed", [] { return projectView()->headerFrame() == nullptr; });
    s.closeMainWindow();
}

// A French project line in capitals with accents goes into the legacy
// sections with no question, and the header window shows it again for the
// section chosen afterwards.
KVT_GUI_SCENARIO(header_change_french_capitals) {
    // Static, so the steps' lambdas can use it without capturing it. The two bytes C3 8A are the
    // UTF-8 form of the accented capital E, U+00CA.
    static const wxString typed = wxString::FromUTF8("FEN\xC3\x8ATRES EN ALUMINIUM");
    auto projectLine = [] {
        CChildHeaderFrm* header = projectView()->headerFrame();
        // Without a header window the result is an empty string, which does not start with the
        // typed line, so a waiting step just goes on waiting.
        return header ? header->headerArea()->itemPane(HeaderLayout::ItemP)->GetValue() : wxString();
    };
    waitForProject(s);
    s.then("choose a legacy section and open the header window", [] {
        g_edit.versionsBefore = versions(true);
        selectRow(findRow([](const SectionRecord& r, const SectionRef&) { return r.kind == 0; }));
        gui::postCommand(cmd::ID_HEADER_LAYOUT_OPEN);
    });
    s.step("the header window is open", [] { return projectView()->headerFrame() != nullptr; });
    s.then("Change, the project line typed", [] {
        CChildHeaderFrm* header = projectView()->headerFrame();
        header->controller().onHeaderCommand(StdHeadSplit::kCommandChange);
        header->headerArea()->itemPane(HeaderLayout::ItemP)->SetValue(typed);
    });
    s.then("OK", [] {
        // Run from the event loop, so that a question box, if one came up, would block there and
        // not inside this step; the next step could then see it.
        wxTheApp->CallAfter([] { projectView()->headerFrame()->controller().onHeaderCommand(StdHeadSplit::kCommandOk); });
    });
    s.step("stored with no question", [] {
        // Three signs of a finished commit: no question on screen, the controller back in display
        // mode, and new versions in the store.
        return gui::findShownDialog("wxGenericMessageDialog") == nullptr &&
               projectView()->headerFrame()->controller().mode() == StdHeadSplit::Display &&
               versions(true) > g_edit.versionsBefore;
    });
    s.expect("the section holds it", [] {
        // Searched again, because the commit replaced the section and the code from before now
        // belongs to an older version.
        const long row = findRow([](const SectionRecord& r, const SectionRef&) { return r.kind == 0; });
        std::string text;
        std::size_t length = 0;
        return row >= 0 &&
               g_kvtpio->copySectionText(projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].code, text,
                                         length, 4096) == 0 &&
               text.find("FEN\xCATRES EN ALUMINIUM") != std::string::npos;
    });
    s.then("choose the first row, then the legacy section again", [] {
        // Moving away and back makes the header window load the section anew; otherwise the pane
        // might only be showing what was typed into it.
        selectRow(0);
        selectRow(findRow([](const SectionRecord& r, const SectionRef&) { return r.kind == 0; }));
    });
    s.step("its header shows the project line as typed", [projectLine] { return projectLine().StartsWith(typed); });
    s.screenshot("header-change-french-capitals");
    s.then("close the header window", [] { projectView()->headerFrame()->Close(true); });
    s.step("closed", [] { return projectView()->headerFrame() == nullptr; });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(clear_width_override) {
    waitForProject(s);
    s.then("a section with its own width", [] {
        const long row = findRow([](const SectionRecord& r, const SectionRef& ref) { return r.kind == 0 && !ref.isOpen(); });
        g_edit.code = projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].code;
        // The override is written straight into the stored record, before the row is selected, so
        // the menu finds it there. The flags 0xC8 are 0x80, 0x40 and 0x08; the last is the bit
        // checked after clearing. The width 650 is what the menu shows as 6.50.
        SectionRecord* r = g_kvtpio->getSectionRecord(g_edit.code);
        r->format.flags = 0xC8;
        r->format.width = 650;
        selectRow(row);
    });
    s.expect("the context menu offers it, checked, with the width", [] {
        // The caller owns the menu that contextMenu builds, so it is held in a unique_ptr and
        // freed on every return.
        std::unique_ptr<wxMenu> menu(projectFrame()->contextMenu());
        if (!menu) return false;
        wxMenu* owner = nullptr;
        // The item may sit in a submenu; FindItem reports through owner the menu that directly
        // holds it.
        wxMenuItem* item = menu->FindItem(cmd::toWxId(SectionOverrideCommands::kWidth), &owner);
        if (!item) return false;
        // Enabled state, check mark and label are brought up to date by update handlers, which
        // normally run when a menu is shown. This menu never is, so the update is asked for here,
        // before the item is read.
        owner->UpdateUI(projectFrame());
        return item->IsEnabled() && item->IsChecked() && item->GetItemLabelText() == "Document Width: 6.50";
    });
    s.screenshot("override-before");
    s.then("choose it", [] {
        wxCommandEvent e(wxEVT_MENU, cmd::toWxId(SectionOverrideCommands::kWidth));
        projectFrame()->GetEventHandler()->ProcessEvent(e);
    });
    s.expect("the width override is cleared", [] {
        // Only the width bit is tested; the other two flags set earlier are not part of the check.
        return (g_kvtpio->getSectionRecord(g_edit.code)->format.flags & 0x08) == 0;
    });
    s.expect("and the item is grey now", [] {
        // A fresh menu is built, since the item of the earlier one would still carry its old
        // state.
        std::unique_ptr<wxMenu> menu(projectFrame()->contextMenu());
        wxMenu* owner = nullptr;
        wxMenuItem* item = menu->FindItem(cmd::toWxId(SectionOverrideCommands::kWidth), &owner);
        owner->UpdateUI(projectFrame());
        return item && !item->IsEnabled();
    });
    s.closeMainWindow();
}

namespace {
std::string g_master;
std::size_t g_documents = 0;
// Slots are numbered from 1 up to and including kSlots; a checkSlot result of 0 counts as in use.
// Comparing two counts shows whether a project was left open, even one with no window.
int slotsInUse() {
    int n = 0;
    for (int slot = 1; slot <= KVTPIO::kSlots; ++slot)
        if (g_kvtpio->checkSlot(slot) == 0) ++n;
    return n;
}
int g_slots = 0;
}  // namespace

KVT_GUI_SCENARIO(edit_master_file) {
    waitForProject(s);
    s.then("a master file on disk", [] {
        const long row = findRow([](const SectionRecord& r, const SectionRef& ref) { return r.kind == 0 && !ref.isOpen(); });
        const codenum code = projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].code;
        std::vector<std::string> names;
        std::string written;
        // The export picks the file name itself and returns it in written, so the file is renamed
        // afterwards to a fixed name. The later check for Spec.bak depends on that name.
        g_kvtpio->exportSectionToFile(code, written, std::string(getenv("HOME")), nullptr, false, 0, false, &names);
        g_master = std::string(getenv("HOME")) + "/Spec.mas";
        fs::rename(written, g_master);
        // Both baselines are taken before the first attempt to edit; the failing and the
        // successful run are each measured against them.
        g_documents = frame()->GetDocumentManager()->GetDocumentsVector().size();
        g_slots = slotsInUse();
    });
    s.expect("a file that is not there starts nothing and leaves no project open", [] {
        RecordingMessageSink boxes;  // answers the failure boxes
        // One attempt more than there are slots: if each failure kept its slot, they would run out
        // before the last one. The failures must also give exactly one message each.
        for (int i = 0; i < KVTPIO::kSlots + 1; ++i)
            if (wxGetApp().editMasterFile(std::string(getenv("HOME")) + "/Missing.mas") == 0) return false;
        return frame()->GetDocumentManager()->GetDocumentsVector().size() == g_documents && slotsInUse() == g_slots &&
               boxes.messages.size() == KVTPIO::kSlots + 1;
    });
    s.then("Edit master file", [] { wxGetApp().editMasterFile(g_master); });
    s.step("a session runs in a hidden project", [] {
        // The hidden project is a document like the others to the document manager, so it shows as
        // exactly one more than the baseline.
        return sessionOpen() && frame()->GetDocumentManager()->GetDocumentsVector().size() == g_documents + 1;
    });
    s.screenshot("edit-master-running");
    s.then("the main window is deactivated (the editor then saves and exits)", [] {
        wxActivateEvent e(wxEVT_ACTIVATE, false, frame()->GetId());
        e.SetEventObject(frame());
        frame()->GetEventHandler()->ProcessEvent(e);
    });
    s.step("the file is written back, the old one kept, the hidden project closed", [] {
        const std::string backup = std::string(getenv("HOME")) + "/Spec.bak";
        std::ifstream in(g_master, std::ios::binary);
        // The file is read afresh on each check, in binary so that its bytes come through
        // unchanged. The extra parentheses around the first iterator keep the line from being
        // parsed as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The text of the second save must be in the file, not just any write. The document and
        // slot counts must be back at their baselines, which shows that the hidden project was
        // closed and its slot released.
        return !sessionOpen() && fs::exists(backup) && text.find("second edit") != std::string::npos &&
               frame()->GetDocumentManager()->GetDocumentsVector().size() == g_documents && slotsInUse() == g_slots;
    }, 15000);
    s.closeMainWindow();
}

namespace {

class EditingWindows : public gui::StandInEditorTest {
protected:
    EditingWindows() : StandInEditorTest("editing-", "editing") {}
};

}  // namespace

TEST_F(EditingWindows, DoubleClickEditsAndTheSavesBecomeVersions) {
    // The string must match the name given to KVT_GUI_SCENARIO above, as nothing but this text
    // links the two. The project path is passed as the program's argument.
    EXPECT_EQ(gui::runScenario("edit_section_double_click", {project}, env, 120), 0);
}

TEST_F(EditingWindows, AStructuredMasterIsEditedThroughAFilteredCopy) {
    EXPECT_EQ(gui::runScenario("edit_structured_master", {project}, env, 120), 0);
}

TEST_F(EditingWindows, HeaderChangeStoresEveryLegacySection) {
    EXPECT_EQ(gui::runScenario("header_change_commit", {project}, env, 120), 0);
}

TEST_F(EditingWindows, AFrenchProjectLineInCapitalsIsStoredAndShownAgain) {
    EXPECT_EQ(gui::runScenario("header_change_french_capitals", {project}, env, 120), 0);
}

TEST_F(EditingWindows, EditMasterFileWritesTheFileBack) {
    EXPECT_EQ(gui::runScenario("edit_master_file", {project}, env, 120), 0);
}

TEST_F(EditingWindows, AWidthOverrideIsClearedFromTheContextMenu) {
    EXPECT_EQ(gui::runScenario("clear_width_override", {project}, env, 120), 0);
}
