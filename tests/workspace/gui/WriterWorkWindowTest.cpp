// A writer's work through the project window is never lost or silently
// changed: French sections stay French through every new version, closing
// a project during an edit ends the session first, a renumbered section is
// listed by its new title, and a project in a read-only folder is edited in
// memory with only its saves refused.

#include <gtest/gtest.h>

#include <wx/dataview.h>

#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
#include "platform/FileHandle.h"
#include "platform/RegistryFile.h"
#include "platform/ShellOpener.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionRecord.h"
#include "store/SectionRef.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "tests/workspace/gui/StandInEditorTest.h"
#include "workspace/commands/SectionCommandRules.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/PFileViewers.h"

// Last: its macros would rename what the headers above declare.
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

// Scenarios change a project through its windows and judge the result by the section versions in
// the store. A step saves legacySections(false) in g.before, then acts; later steps ask madeSince
// what is new, so the snapshot has to come before the action. Calls that may raise a modal box are
// queued with CallAfter, and later steps find the box with box() and end it. The tests at the end
// prepare the files and the command line, run one scenario by name and expect 0.
CMainFrame* frame() { return wxGetApp().mainFrame(); }

using gui::projectFrame;
using gui::projectView;

// One criterion with wildcards for kind, state and flags, which leaves the choice of sections to
// the caller.
SectionCriteria all() {
    SectionCriteria c;
    c.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    return c;
}

// Walks the store from section to section; both calls must get the same currentOnly and criteria.
// With true it gives the current versions, with false the superseded ones too, and only entries of
// type 0 and ordinary kind are kept.
std::vector<codenum> legacySections(bool currentOnly) {
    std::vector<codenum> out;
    for (codenum c = g_kvtpio->firstSection(projectView()->projectSlot(), currentOnly, all()); !isNoSection(c);
         c = g_kvtpio->nextSection(c, currentOnly, all())) {
        const SectionRecord* r = g_kvtpio->getSectionRecord(c);
        if (r->entryType == 0 && r->kind == SectionEntry::kKindOrdinary) out.push_back(c);
    }
    return out;
}

// The list row of a section, -1 when it is not listed.
long rowOf(codenum code) {
    const auto& rows = projectFrame()->viewers().rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].code == code) return static_cast<long>(i);
    return -1;
}

// A section without a row gives a text that no check expects, so the comparison fails instead of
// indexing the rows with -1.
std::string rowText(codenum code, int column) {
    const long row = rowOf(code);
    return row < 0 ? std::string("(not listed)")
                   : projectFrame()->viewers().rowText(static_cast<std::size_t>(row), column);
}

void selectRow(long row) { gui::selectListRow(projectFrame(), row); }

// Runs the list's handlers before it returns. The row comes from rowOf and must not be -1, since
// it is turned into an unsigned index.
void doubleClick(long row) {
    selectRow(row);
    wxDataViewCtrl* list = projectFrame()->list();
    wxDataViewEvent e(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, projectFrame()->listModel()->GetItem(static_cast<unsigned>(row)));
    list->GetEventHandler()->ProcessEvent(e);
}

bool sessionOpen() { return g_editSessions && g_editSessions->documents().size() > 0; }

wxGenericMessageDialog* box() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxGenericMessageDialog*>(w); d && d->IsShown()) return d;
    return nullptr;
}

// Empty when no box is up, so a step that waits for a certain text can poll this without testing
// for the box first.
std::string boxText() { return box() ? toAnsi(box()->GetMessage()) : std::string(); }

// Sends the event straight to the frame, so the test does not depend on another window taking the
// focus.
void deactivateMainWindow() {
    wxActivateEvent e(wxEVT_ACTIVATE, false, frame()->GetId());
    e.SetEventObject(frame());
    frame()->GetEventHandler()->ProcessEvent(e);
}

// Reads the whole log anew on each call, because the editor may still be adding to it. The
// variable must be set; a log that does not exist yet reads as empty.
std::string editorLog() {
    std::ifstream in(std::string(std::getenv("KVT_TEST_EDITOR_LOG")), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void waitForProject(gui::Scenario& s) {
    s.step("main window shown", [] { return frame() && frame()->IsShown() && g_editSessions; });
    s.step("project window filled", [] { return projectFrame() && projectFrame()->rowCount() > 3; });
}

struct State {
    codenum code = kNoSection;
    int versionsBefore = 0;
    // The codes that existed before the action, retired versions included.
    std::vector<codenum> before;
    // The number of open documents before File > Close; one less means that exactly the project
    // went away.
    std::size_t documents = 0;
};
State g;

// Every legacy version made since `before` was taken.
std::vector<codenum> madeSince(const std::vector<codenum>& before) {
    // Compares by code, since a version keeps its code when a newer one replaces it. With 4 and 7
    // before and 4, 7 and 9 now, the result is 9.
    std::vector<codenum> out;
    for (codenum c : legacySections(false))
        if (std::find(before.begin(), before.end(), c) == before.end()) out.push_back(c);
    return out;
}

// The language letter of the list: from the row when the version is listed,
// else as the list would show it (a superseded version is not listed).
std::string letterOf(codenum c) {
    if (rowOf(c) >= 0) return rowText(c, 1);
    return PFileViewers::languageLetter(*g_kvtpio->getSectionRecord(c), g_sysio->settings.InterfaceFrench != 0);
}

bool allListedFrench(const std::vector<codenum>& codes) {
    // An empty list fails, so a command that made no version at all cannot pass as all French.
    if (codes.empty()) return false;
    for (codenum c : codes)
        if (letterOf(c) != "F") {
            std::fprintf(stderr, "[gui] %s lists as \"%s\"\n", g_kvtpio->formatSectionNumber(c).c_str(),
                         letterOf(c).c_str());
            return false;
        }
    return true;
}

// Whether the message box stands above the main window on the display: the
// shown top-level windows in stacking order, bottom first; the box is the
// smaller one.
bool boxAboveMainWindow() {
    // Uses a connection of its own, closed again below, and leaves the toolkit's alone.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int mainAt = -1, boxAt = -1, mainArea = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // Without a box the size is 0 by 0, which no window on the display has, so boxAt stays -1
        // and the answer is false.
        const wxSize boxSize = box() ? box()->GetSize() : wxSize();
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            // Only visible windows count; those with override_redirect, such as menus and tips,
            // are placed without the window manager and would disturb the order.
            if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable || a.override_redirect)
                continue;
            // The largest window is taken for the main window, which is why the test that uses
            // this starts the program maximised.
            if (a.width * a.height > mainArea) {
                mainArea = a.width * a.height;
                mainAt = static_cast<int>(i);
            }
            if (a.width == boxSize.x && a.height == boxSize.y) boxAt = static_cast<int>(i);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    std::fprintf(stderr, "[gui] stacking: main window %d, box %d\n", mainAt, boxAt);
    // With the main window at place 2 and the box at 5 the box is in front; a window that was not
    // found keeps -1 and fails the check.
    return boxAt >= 0 && mainAt >= 0 && boxAt > mainAt;
}

}  // namespace

// --- Messages in front --------------------------------------------------------------

KVT_GUI_SCENARIO(bad_file_message_in_front) {
    s.step("the failure is shown", [] { return box() != nullptr && box()->IsShownOnScreen(); });
    // Polled and not checked once, because the main window may come up after the box and the order
    // settles only then.
    s.step("in front of the main window", [] { return frame() && frame()->IsShown() && boxAboveMainWindow(); });
    s.screenshot("bad-file-message-in-front");
    // Asked once more through the harness after the order was right, so a box that slips behind
    // again is noticed.
    s.expect("still in front once the main window is up", [] { return gui::inFront(box()); });
    s.then("answer OK", [] { box()->EndModal(wxID_OK); });
    // The program then ends by itself.
}

// --- French sections stay French ---------------------------------------------------

KVT_GUI_SCENARIO(french_sections_stay_french) {
    waitForProject(s);
    s.then("the project's legacy sections are French as the samples mark them, retired ones shown", [] {
        // The records are changed in place through the store's pointers. The format's French flag
        // is cleared, so languageMask and languageValue alone carry the language and every new
        // version has to take them over.
        for (codenum c : legacySections(false)) {
            SectionRecord* r = g_kvtpio->getSectionRecord(c);
            r->languageMask |= 0x01;
            r->languageValue |= 0x01;
            r->format.flags = static_cast<std::uint8_t>(r->format.flags & ~SectionFormat::kFrench);
        }
        frame()->switchboard().optionsChanged(4, 1);
    });
    s.step("they list as French", [] { return allListedFrench(legacySections(true)); });
    s.then("header Change: a new project line, OK", [] {
        // Taken before the header window opens, so that the versions made by OK are exactly what
        // madeSince finds.
        g.before = legacySections(false);
        selectRow(rowOf(legacySections(true).front()));
        gui::postCommand(cmd::ID_HEADER_LAYOUT_OPEN);
    });
    s.step("the header window is open", [] { return projectView()->headerFrame() != nullptr; });
    s.then("Change, a new project line, OK", [] {
        CChildHeaderFrm* header = projectView()->headerFrame();
        header->controller().onHeaderCommand(StdHeadSplit::kCommandChange);
        header->headerArea()->itemPane(HeaderLayout::ItemP)->SetValue("Projet du port");
        // OK is queued so that this step can end even if the command raises a message; the next
        // step would then see and print it.
        wxGetApp().CallAfter([] { projectView()->headerFrame()->controller().onHeaderCommand(StdHeadSplit::kCommandOk); });
    });
    s.step("every legacy section has a new version, without a message", [] {
        if (box()) std::fprintf(stderr, "[gui] message: %s\n", boxText().c_str());
        // Each current section must have been replaced once: five current sections need five new
        // versions. The replaced ones drop out of the current list, so its length stays the same.
        return !box() && madeSince(g.before).size() == legacySections(true).size();
    });
    s.expect("every changed version lists as French", [] { return allListedFrench(madeSince(g.before)); });
    s.screenshot("french-after-header-change");

    s.then("header Resize, OK", [] {
        // A fresh snapshot; with the old one the versions from Change would be counted again.
        g.before = legacySections(false);
        CChildHeaderFrm* header = projectView()->headerFrame();
        header->controller().onHeaderCommand(StdHeadSplit::kCommandResize);
        wxGetApp().CallAfter([] { projectView()->headerFrame()->controller().onHeaderCommand(StdHeadSplit::kCommandOk); });
    });
    s.step("every legacy section has a new version, without a message", [] {
        if (box()) std::fprintf(stderr, "[gui] message: %s\n", boxText().c_str());
        return !box() && madeSince(g.before).size() == legacySections(true).size();
    });
    s.expect("every resized version lists as French", [] { return allListedFrench(madeSince(g.before)); });
    s.expect("and so does every version the program made, retired ones included", [] {
        // Includes the superseded versions, which letterOf reads from their records because they
        // have no row.
        return allListedFrench(legacySections(false));
    });
    s.screenshot("french-after-header-resize");
    s.then("close the header window", [] { projectView()->headerFrame()->Close(true); });
    s.step("closed", [] { return projectView()->headerFrame() == nullptr; });
    // Last: the stand-in editor's text has no page header for a later header change.
    s.then("double-click one", [] {
        // Both saves of the editor are counted from this one snapshot, so the count goes from 1 to
        // 2.
        g.before = legacySections(false);
        g.code = legacySections(true).front();
        doubleClick(rowOf(g.code));
    });
    s.step("the editor's save arrives as a new version", [] { return madeSince(g.before).size() == 1; });
    s.then("the main window is deactivated (the editor then saves and exits)", [] { deactivateMainWindow(); });
    // Two conditions, since the second version can be stored before the session has ended.
    s.step("the second new version, the session over", [] { return madeSince(g.before).size() == 2 && !sessionOpen(); },
           15000);
    s.expect("both edited versions list as French", [] { return allListedFrench(madeSince(g.before)); });
    s.screenshot("french-after-edit");
    s.then("close the main window", [] { wxGetApp().CallAfter([] { frame()->Close(); }); });
    s.step("asked to save the changed project", [] { return box() != nullptr; });
    // Whether section changes are still unsaved depends on how the editor's
    // saves were stored; a later question is answered Ignore either way.
    s.then("do not save, and discard section changes if asked", [] {
        // Stays bound until the program ends and answers No to any later modal box, whether or not
        // one comes. Skip lets the other idle handlers run, and IsModal is tested because only a
        // modal dialog can be ended with EndModal.
        wxTheApp->Bind(wxEVT_IDLE, [](wxIdleEvent& e) {
            e.Skip();
            if (wxGenericMessageDialog* d = box(); d && d->IsModal()) d->EndModal(wxID_NO);
        });
        box()->EndModal(wxID_NO);
    });
}

// --- File > Close during an edit ---------------------------------------------------

KVT_GUI_SCENARIO(close_project_during_edit) {
    waitForProject(s);
    s.then("double-click a legacy section", [] {
        g.before = legacySections(false);
        g.code = legacySections(true).front();
        // Counted while the project is open and before the session starts.
        g.documents = frame()->GetDocumentManager()->GetDocumentsVector().size();
        doubleClick(rowOf(g.code));
    });
    // Waiting for the first save makes sure that the close comes in the middle of a live edit.
    s.step("a session runs and its first save is a new version",
           [] { return sessionOpen() && madeSince(g.before).size() == 1; });
    s.then("File > Close", [] { wxGetApp().CallAfter([] { gui::postCommand(cmd::ID_FILE_CLOSE); }); });
    // The edits were saved as they came (auto-save): nothing to ask.
    s.step("the project window is closed", [] {
        // A box here fails the step: with the edits already stored there is no question to answer.
        return box() == nullptr && frame()->GetDocumentManager()->GetDocumentsVector().size() == g.documents - 1;
    });
    s.expect("no session was left behind", [] { return !sessionOpen(); });
    // Polled because the editor writes its log on its own time. The three entries must be there,
    // but their order is not compared.
    s.step("the editor was told: advise stop, /CMDSHUTDOWN, disconnect", [] {
        const std::string log = editorLog();
        return log.find("ADVSTOP") != std::string::npos && log.find("/CMDSHUTDOWN") != std::string::npos &&
               log.find("DISCONNECT") != std::string::npos;
    });
    s.screenshot("close-during-edit-closed");
    s.closeMainWindow();
}

// --- Renumbering to MasterFormat 2004 ----------------------------------------------

KVT_GUI_SCENARIO(renumber_lists_the_new_title) {
    waitForProject(s);
    s.then("a MasterFormat 1995 section like the others of the project", [] {
        // Pads with blanks and never cuts, because the larger of both lengths is used. "PAINTING"
        // padded to 30 gets 22 blanks; after the 26 columns of the first part, "Section 09900"
        // starts at column 56, like the right-hand parts of the next two lines.
        auto padded = [](std::string t, std::size_t n) {
            t.resize(std::max(t.size(), n), ' ');
            return t;
        };
        // The zero byte is added as a one-character string, since a literal that begins with it
        // would convert to an empty string.
        auto line = [](const std::string& t) { return std::string(1, '\0') + t + "\r\n"; };
        // The length of 31 has to be given because the literal begins with a zero byte and would
        // otherwise end there. With the 15 blanks the first line has 46 bytes before its line end;
        // the count must follow any change to the literal.
        const std::string text = std::string("\x00\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!", 31) + std::string(15, ' ') +
                                 "\r\n" + line(padded("Sample Project", 26) + padded("PAINTING", 30) + "Section 09900") +
                                 line(padded("Master Specification", 56) + "Page 1") + line(padded("", 56) + "2007-01-15") +
                                 line("") + line("PART 1 GENERAL") + line("") + line("1.1  Paint the walls.");
        SectionEntry e;
        e.state = SectionEntry::kStateNormal;
        e.parseNumber("09900");
        std::snprintf(e.title.data(), e.title.size(), "%s", "PAINTING");
        // Filled in by the call below; if it stays at kNoSection, the next step never passes.
        codenum code = kNoSection;
        g_kvtpio->addSectionBuffer(projectView()->projectSlot(), e, nullptr, code, text);
        g.code = code;
        // The section went into the store directly and not through a command, so the list has to
        // be told to read it.
        projectFrame()->refreshListAndTree();
    });
    s.step("listed", [] { return !isNoSection(g.code) && rowOf(g.code) >= 0; });
    s.then("select section 09900 and renumber it", [] {
        // Taken after 09900 was added, so the only new version found later is the renumbered one.
        g.before = legacySections(false);
        selectRow(rowOf(g.code));
        // The command reports its result in a modal box, so it is queued; sent from here it would
        // keep the step from ending.
        wxGetApp().CallAfter([] {
            wxCommandEvent e(wxEVT_MENU, cmd::toWxId(SectionCommandRules::kRenumberSection));
            projectFrame()->GetEventHandler()->ProcessEvent(e);
        });
    });
    s.step("the renumbering is reported", [] { return box() != nullptr; });
    s.then("OK", [] { box()->EndModal(wxID_OK); });
    s.step("a new version", [] { return madeSince(g.before).size() == 1; });
    s.expect("listed by its 2004 number and the title its header gives", [] {
        const codenum made = madeSince(g.before).front();
        std::fprintf(stderr, "[gui] renumbered: \"%s\" \"%s\"\n", rowText(made, 0).c_str(), rowText(made, 7).c_str());
        // The number must change from "09900" to "09 90 00", and the title must no longer be the
        // "PAINTING" that was stored with the section.
        return rowText(made, 0) == "09 90 00" && rowText(made, 7) == "Painting and Coating";
    });
    s.screenshot("renumbered-title");
    s.closeMainWindow();
}

// --- A project in a read-only folder -----------------------------------------------

KVT_GUI_SCENARIO(read_only_folder_header_change) {
    // This message comes up before the project can be used, so it is answered before
    // waitForProject is called.
    s.step("told the project is read-only", [] { return box() != nullptr; });
    s.expect("with the read-only text", [] {
        return boxText() == "KVT-3 Project: Project file is on a read-only drive; edits will be discarded.";
    });
    s.then("OK", [] { box()->EndModal(wxID_OK); });
    waitForProject(s);
    s.then("header Change: a new project line, OK", [] {
        g.before = legacySections(false);
        selectRow(rowOf(legacySections(true).front()));
        gui::postCommand(cmd::ID_HEADER_LAYOUT_OPEN);
    });
    s.step("the header window is open", [] { return projectView()->headerFrame() != nullptr; });
    s.then("Change, a new project line, OK", [] {
        CChildHeaderFrm* header = projectView()->headerFrame();
        header->controller().onHeaderCommand(StdHeadSplit::kCommandChange);
        header->headerArea()->itemPane(HeaderLayout::ItemP)->SetValue("Harbour Tower Renewal");
        wxGetApp().CallAfter([] { projectView()->headerFrame()->controller().onHeaderCommand(StdHeadSplit::kCommandOk); });
    });
    s.step("every legacy section has a new version, without a message", [] {
        if (box()) {
            std::fprintf(stderr, "[gui] message: %s\n", boxText().c_str());
            return false;
        }
        // The test for empty is needed because with no sections at all 0 would equal 0 and the
        // step would pass.
        return !madeSince(g.before).empty() && madeSince(g.before).size() == legacySections(true).size();
    });
    s.screenshot("read-only-header-changed");
    s.then("Resize, OK", [] {
        // The snapshot moves on, so Resize has to make its own full set of versions on top of
        // those from Change.
        g.before = legacySections(false);
        CChildHeaderFrm* header = projectView()->headerFrame();
        header->controller().onHeaderCommand(StdHeadSplit::kCommandResize);
        wxGetApp().CallAfter([] { projectView()->headerFrame()->controller().onHeaderCommand(StdHeadSplit::kCommandOk); });
    });
    s.step("every legacy section has a new version again, without a message", [] {
        if (box()) return false;
        return !madeSince(g.before).empty() && madeSince(g.before).size() == legacySections(true).size();
    });
    s.then("close the header window", [] { projectView()->headerFrame()->Close(true); });
    s.step("closed", [] { return projectView()->headerFrame() == nullptr; });
    s.then("File > Save", [] { wxGetApp().CallAfter([] { gui::postCommand(cmd::ID_FILE_SAVE); }); });
    s.step("the save is refused with the read-only text", [] {
        // The edits made so far live in memory only, and this is the first point at which the
        // read-only file matters to them.
        return boxText() == "Project is read-only; no changes were saved.\nSaveAs to a new project to make changes.";
    });
    s.screenshot("read-only-save-refused");
    s.then("OK", [] { box()->EndModal(wxID_OK); });
    s.step("answered", [] { return box() == nullptr; });
    s.then("close the main window", [] { wxGetApp().CallAfter([] { frame()->Close(); }); });
    s.step("asked to save the changed project", [] { return box() != nullptr; });
    // The changed project and the unsaved sections are asked about one after the other, so No has
    // to be given twice before the program ends.
    s.then("do not save", [] { box()->EndModal(wxID_NO); });
    s.step("asked about the unsaved section changes", [] { return box() != nullptr; });
    s.then("discard them (Ignore)", [] { box()->EndModal(wxID_NO); });
}

namespace {

// The base class supplies project, folder and env; the two words passed to it are all that this
// fixture adds.
class WriterWork : public gui::StandInEditorTest {
protected:
    WriterWork() : StandInEditorTest("writer-", "work") {}
};

}  // namespace

// "/f" starts the program with its French option, ahead of the project's name.
TEST_F(WriterWork, FrenchSectionsStayFrenchThroughEditAndHeaderChanges) {
    EXPECT_EQ(gui::runScenario("french_sections_stay_french", {"/f", project}, env, 180), 0);
}

TEST_F(WriterWork, FileCloseDuringAnEditEndsTheSessionFirst) {
    EXPECT_EQ(gui::runScenario("close_project_during_edit", {project}, env, 120), 0);
}

TEST_F(WriterWork, RenumberingListsTheTitleTheHeaderGives) {
    EXPECT_EQ(gui::runScenario("renumber_lists_the_new_title", {project}, env, 120), 0);
}

TEST_F(WriterWork, AProjectInAReadOnlyFolderIsEditedInMemory) {
    ::chmod(project.c_str(), 0444);
    ::chmod(folder.c_str(), 0555);
    // Another writer holds the file, so that it opens read-only also for a
    // user whom permissions do not stop.
    FileHandle writer;
    // The handle stays open until the test returns, so the file is held for the whole run. ASSERT
    // stops the test here if the hold fails, since the scenario would then meet a different state.
    ASSERT_EQ(writer.open(project, FileHandle::modeRead | FileHandle::shareExclusive), 0);
    // Reads the file as raw bytes, so that a change in line ends would show as well.
    const auto bytes = [&] {
        std::ifstream in(project, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    // An unreadable file would give empty text both before and after, and the comparison would
    // prove nothing.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(gui::runScenario("read_only_folder_header_change", {project}, env, 180), 0);
    // Not a byte of the file changed.
    const std::string after = bytes();
    EXPECT_EQ(after.size(), before.size());
    // Compared inside EXPECT_TRUE, so a failure prints the short message and not the contents of
    // two project files.
    EXPECT_TRUE(after == before) << "the project file was written to";
}


TEST_F(WriterWork, AMessageAboutABadFileOnTheCommandLineIsInFront) {
    // The setting is written before the program starts. Maximised, the main window is surely
    // larger than the box, as boxAboveMainWindow needs.
    RegistryFile user(env.registryDir + "/user.reg", false);
    ASSERT_EQ(user.setDword("Software\\ZEB\\KVT-Edit Professional\\Settings", "WindowMaximised", 1), 0);
    const std::string bad = folder + "/Bad.spp";
    // The stream is a temporary and closes at the end of the statement, so all 600 bytes are on
    // disk before the program reads them.
    std::ofstream(bad, std::ios::binary) << std::string(600, 'x');
    // The program ends once the failure is answered.
    EXPECT_EQ(gui::runScenario("bad_file_message_in_front", {bad}, env, 120), 0);
    // The program ends by itself in this scenario, so the two steps are looked up one by one to
    // show that they were really reached.
    EXPECT_TRUE(gui::stepDone(env, "still in front once the main window is up"));
    EXPECT_TRUE(gui::stepDone(env, "answer OK"));
    EXPECT_TRUE(gui::startupRefused(env));
}
