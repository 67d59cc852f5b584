// A combined print through the stand-in editor, as a writer prints: Print
// Sections with the dialog's defaults, OK, the count; then an edit the
// project auto-saves, closing and opening the project again. The print
// leaves no row, no tree family and no place in the project.

#include <gtest/gtest.h>

#include <wx/dataview.h>
#include <wx/dialog.h>

#include <string>
#include <vector>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "platform/MessageTexts.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "tests/workspace/gui/StandInEditorTest.h"
#include "workspace/commands/ProjectCommands.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"

namespace {

CMainFrame* frame() { return wxGetApp().mainFrame(); }

using gui::projectFrame;
using gui::projectView;

// Looked for as a window id: shownDialog compares it with GetId of the open top-level windows.
constexpr int kPrintRangeDialog = 221;
// Printing more than once against a single baseline makes anything left behind add up and show.
constexpr int kPrints = 3;

// The message sink is pointed at this object, so it has to outlive the scenario. The texts it
// gathers are what sentReports counts.
gui::KeepNothingAnswers g_answers;

// What the project window shows and what the project holds.
struct Seen {
    long rows = 0;
    int families = 0;
    int blankRows = 0;  // section rows without a number
    int places = 0;
};
// Without a project window everything stays zero.
Seen seen() {
    Seen out;
    CChildPFrm* f = projectFrame();
    if (!f) return out;
    out.rows = f->rowCount();
    for (long i = 0; i < out.rows; ++i)
        if (f->rowText(i, 0).Trim().IsEmpty()) ++out.blankRows;
    for (const TreeNode& n : f->viewers().nodes())
        if (n.kind == TreeNodeKind::Family) ++out.families;
    // Counted in the store and not in the window, so a section left behind without showing a row
    // is still noticed.
    out.places = ProjectCommands::sumSectionCounts(*g_kvtpio, projectView()->projectSlot());
    return out;
}
// Taken once, before the first print, and used for every later comparison, the one after reopening
// included.
Seen g_before;
std::string g_path;
int g_versions = 0;

// A section of the project open in an edit session.
bool sectionOpen() {
    const int slot = projectView()->projectSlot();
    const DivisionTable& t = *g_kvtpio->slotAt(slot)->divisions;
    // Divisions and the places inside them are numbered from 1, so both loops include their upper
    // bound. A place that resolves to no section is passed over before isOpen is asked.
    for (int d = 1; d <= t.count; ++d)
        for (int p = 1; p <= t.blockOf(d)->sectionCount; ++p)
            if (const SectionRef ref = SectionRef::resolve(*g_kvtpio, makeCode(slot, d, p)); ref && ref.isOpen())
                return true;
    return false;
}

// Walks the project with criteria that accept any kind, state and flags, so retired versions count
// beside current ones. That is why each save of an edit raises the number by one.
int versions() {
    SectionCriteria all;
    all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    const int slot = projectView()->projectSlot();
    int n = 0;
    for (codenum c = g_kvtpio->firstSection(slot, false, all); !isNoSection(c); c = g_kvtpio->nextSection(c, false, all))
        ++n;
    return n;
}

wxDialog* shownDialog(int templateId) {
    // Hidden windows are skipped, so a dialog that was dismissed but not yet destroyed is not
    // taken for an open one.
    for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown() && w->GetId() == templateId) return dynamic_cast<wxDialog*>(w);
    return nullptr;
}

// Sends the button's event straight to its handler, which runs before this returns and needs no
// pointer or focus. If the dialog or its button is missing nothing happens, and the step that
// follows is left to fail.
void pressOk(int templateId) {
    wxDialog* d = shownDialog(templateId);
    wxWindow* ok = d ? d->FindWindow(wxID_OK) : nullptr;
    if (!ok) return;
    wxCommandEvent e(wxEVT_BUTTON, wxID_OK);
    e.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(e);
}

std::size_t sentReports() {
    // Formatting with # in place of the number shows where the count goes; the wording after it is
    // the same for any count. In English the tail is " section(s) sent to the printer.", and a
    // message counts when it ends so and has something before it.
    const std::string sent = MessageTexts::current().format(238, "%1 section(s) sent to the printer.", {"#"});
    const std::string tail = sent.substr(sent.find('#') + 1);
    std::size_t n = 0;
    for (const std::string& t : g_answers.texts)
        if (t.size() > tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0) ++n;
    return n;
}

void printCombined(gui::Scenario& s, int i) {
    const std::string n = std::to_string(i + 1);
    s.then("Project > Print Sections (" + n + ")", [] { gui::postCommand(32785); });
    s.step("the print dialog", [] { return shownDialog(kPrintRangeDialog) != nullptr; });
    if (i == 0) s.screenshot("combined-print-dialog");
    s.then("OK with its defaults: edited sections, combined", [] { pressOk(kPrintRangeDialog); });
    // The answers are never emptied, so the first print waits for one report, the second for two
    // and the third for three.
    s.step("the count of what was sent", [i] { return sentReports() == static_cast<std::size_t>(i + 1); }, 20000);
    s.expect("the print took no place and shows no row", [] {
        const Seen now = seen();
        return now.places == g_before.places && now.rows == g_before.rows && now.families == g_before.families &&
               now.blankRows == 0;
    });
}

}  // namespace

// Takes a baseline, prints three times, then edits a section, closes the project and opens it
// again, comparing rows, tree families and places with the baseline after each print and at the
// end. The edit matters because its auto-save writes the project after the prints, so anything
// they left would come back from the file.
KVT_GUI_SCENARIO(combined_print_leaves_no_row) {
    s.step("main window shown", [] { return frame() && frame()->IsShown() && g_editSessions; });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.step("project window filled", [] { return projectFrame() && projectFrame()->rowCount() > 3; });
    s.then("boxes answered by the test; what the window shows", [] {
        MessageSink::setCurrent(&g_answers);
        g_before = seen();
        // Kept as UTF-8 text because the document it comes from is gone by the time the project is
        // opened again.
        g_path = std::string(projectView()->GetDocument()->GetFilename().utf8_str());
    });
    // A condition for the end of the scenario: the project is closed without keeping changes, so
    // the edit's two versions are there on reopening only if auto-save wrote them.
    s.expect("the project auto-saves", [] { return g_kvtpio->slotAt(projectView()->projectSlot())->autoSave != 0; });
    for (int i = 0; i < kPrints; ++i) printCombined(s, i);
    s.screenshot("combined-print-sent");

    s.then("edit a legacy section", [] {
        // Counted just before the edit, so that the steps below measure only what the edit adds.
        g_versions = versions();
        const long row = gui::firstLegacyRow();
        gui::selectListRow(projectFrame(), row);
        wxDataViewCtrl* list = projectFrame()->list();
        // The event that activating a row would send, delivered directly so that the test needs no
        // real double click.
        wxDataViewEvent e(wxEVT_DATAVIEW_ITEM_ACTIVATED, list,
                          projectFrame()->listModel()->GetItem(static_cast<unsigned>(row)));
        list->GetEventHandler()->ProcessEvent(e);
    });
    // Both are needed: the new version shows that the save arrived, the open section that the
    // session still runs and can receive the second one.
    s.step("the editor's save arrives as a new version", [] { return sectionOpen() && versions() == g_versions + 1; });
    s.then("the main window is deactivated (the editor then saves and exits)", [] {
        // False stands for deactivation. The frame gets the event without any real change of
        // focus, which a test could not count on.
        wxActivateEvent e(wxEVT_ACTIVATE, false, frame()->GetId());
        e.SetEventObject(frame());
        frame()->GetEventHandler()->ProcessEvent(e);
    });
    // One version came with the first save and one more with the save on exit, hence two above the
    // count before the edit.
    s.step("the session over", [] { return !sectionOpen() && versions() == g_versions + 2; }, 15000);
    s.then("File > Close, keeping nothing that was not auto-saved", [] { gui::postCommand(cmd::ID_FILE_CLOSE); });
    s.step("closed", [] { return !projectFrame(); });
    // The silent flag keeps the document manager from asking for a file, so the saved path is used
    // as it is.
    s.then("open it again", [] { frame()->GetDocumentManager()->CreateDocument(fromUtf8(g_path), wxDOC_SILENT); });
    s.step("its window filled", [] { return projectFrame() && projectFrame()->rowCount() > 3; });
    s.expect("no row, no tree family and no place left by the prints", [] {
        const Seen now = seen();
        // The edit's two versions are retired-and-current pairs: one row.
        return now.rows == g_before.rows && now.families == g_before.families && now.blankRows == 0 &&
               now.places == g_before.places + 2;
    });
    s.screenshot("combined-print-reopened");
    s.closeMainWindow();
}

namespace {

// StandInEditorTest supplies the project and env that the scenario is run with.
class CombinedPrintWindow : public gui::StandInEditorTest {
protected:
    CombinedPrintWindow() : StandInEditorTest("combined-print-", "printing") {}
};

}  // namespace

TEST_F(CombinedPrintWindow, PrintingLeavesNoRowAfterAnAutoSavedEditAndReopening) {
    // The scenario runs with the project's path as its only argument, and 0 is the result of a run
    // in which its steps held.
    EXPECT_EQ(gui::runScenario("combined_print_leaves_no_row", {project}, env, 180), 0);
}
