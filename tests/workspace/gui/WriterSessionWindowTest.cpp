// A writer's work through the windows where the parts meet: an editor that
// cannot start or never answers, the labels of the menus, commands without
// a target, what the status bar and the tabs show.

#include <gtest/gtest.h>

#include <wx/dataview.h>

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/headereditor/CChildHeaderFrm.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/ProjectCommandMenu.h"
#include "app/shell/Prompter.h"
#include "app/shell/WxText.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLauncher.h"
#include "platform/ShellOpener.h"
#include "platform/StatusSink.h"
#include "resources/ResourceLibrary.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "store/SectionRef.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/CKVT2000Prj.h"

namespace fs = std::filesystem;

namespace {

// Each scenario is a script of steps played on the running program, and each test at the end
// starts one of them by name and expects 0 back. Step lambdas capture nothing, so what one step
// learns reaches the next through namespace variables such as g_edit, g_seen and g_strays. An
// action that may open a modal box is mostly queued with CallAfter; the step can then end, and
// later steps find the box with shownBox, read it and answer it. The fixture gives the scenarios a
// fresh home, a private copy of the demo project and an endpoint folder, so they may change and
// save what they like.
CMainFrame* frame() { return wxGetApp().mainFrame(); }

using gui::projectFrame;
using gui::projectView;

void waitForProject(gui::Scenario& s) {
    s.step("main window shown", [] { return frame() && frame()->IsShown() && g_editSessions; });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    // projectFrame() is tested first because it can still be null while the program starts; more
    // than three rows is taken as a filled list.
    s.step("project window filled", [] { return projectFrame() && projectFrame()->rowCount() > 3; });
}

// The first row of a current legacy section that is not open.
void doubleClick(long row) {
    // The row is selected first, as a real double click would do, and then the list gets a made-up
    // activation event. ProcessEvent returns only when the handlers have run, so a modal box
    // opened by one of them holds the caller until it is answered.
    gui::selectListRow(projectFrame(), row);
    wxDataViewCtrl* list = projectFrame()->list();
    // The row must be a valid index: -1 from a failed lookup would become a very large unsigned
    // number here.
    wxDataViewEvent e(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, projectFrame()->listModel()->GetItem(static_cast<unsigned>(row)));
    list->GetEventHandler()->ProcessEvent(e);
}

// The message box on screen, if any.
wxMessageDialogBase* shownBox() {
    // Takes the first shown box in the toolkit's list of top-level windows. Hidden ones are passed
    // over, so a box that has been answered but not yet destroyed no longer counts.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(w); box && box->IsShown()) return box;
    return nullptr;
}

std::string statusText() { return frame()->GetStatusBar()->GetStatusText(0).utf8_string(); }

std::string tableText(int number) {
    // A number without a text gives an empty string. Callers that compare must also test for
    // empty, as the checks of string 141 do, or a missing text would match an empty status line.
    return wxGetApp().texts().text(number) ? fromAnsi(*wxGetApp().texts().text(number)).utf8_string() : std::string();
}

// How long the user-interface loop went unanswered at most.
class LoopWatch : public wxTimer {
public:
    // The loop delivers the ticks, so a blocked loop shows as a long gap between two of them.
    // Ticks at 50, 100 and 8350 ms give gaps of 50 and 8250, and longest ends at 8250.
    void Notify() override {
        const auto now = std::chrono::steady_clock::now();
        // On the first tick last_ still holds its initial value and there is no gap to measure
        // yet.
        if (last_ != std::chrono::steady_clock::time_point{})
            longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(now - last_));
        last_ = now;
    }
    // Stays zero until the second tick, so a count above zero shows that the watch has really run.
    std::chrono::milliseconds longest{0};

private:
    std::chrono::steady_clock::time_point last_{};
};
LoopWatch* g_watch = nullptr;

// Carries the section's code and the text of the last box from step to step. The code is kept and
// not the row, because a row number holds only until the list is filled again.
struct Edit {
    codenum code = kNoSection;
    std::string box;
};
Edit g_edit;

// The store, the session list and the project list must all agree: the reference resolves and is
// not open, no session document is left, and the row's icon is neither 2 nor 3. It also holds
// before the first double click, so a step that waits for it needs a second condition to show that
// something happened.
bool sectionReleased() {
    const SectionRef ref = SectionRef::resolve(*g_kvtpio, g_edit.code);
    const int row = projectFrame()->viewers().rowOf(g_edit.code);
    const int icon = row < 0 ? -1 : projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].icon;
    return ref && !ref.isOpen() && g_editSessions->documents().size() == 0 && icon != 2 && icon != 3;
}

}  // namespace

// --- An editor that cannot start ----------------------------------------------------

KVT_GUI_SCENARIO(editor_cannot_start) {
    waitForProject(s);
    s.then("double-click a section (the box is modal: from the loop)", [] {
        const long row = gui::firstLegacyRow();
        g_edit.code = projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].code;
        // The row is captured by value because the queued call runs after this step and its local
        // variables are gone.
        wxGetApp().CallAfter([row] { doubleClick(row); });
    });
    // Polled until the box is up; the text is stored on the way so that the next check can compare
    // it.
    s.step("the shell's failure text is shown", [] {
        wxMessageDialogBase* box = shownBox();
        if (!box) return false;
        g_edit.box = box->GetMessage().utf8_string();
        return true;
    });
    s.screenshot("writer-editor-cannot-start-box");
    s.expect("it says why", [] { return g_edit.box == "Error: The specified file was not found."; });
    // Ending the box also ends the nested event loop it waits in, which lets the queued double
    // click return and the session finish.
    s.then("OK", [] { dynamic_cast<wxDialog*>(shownBox())->EndModal(wxID_OK); });
    s.step("the session is over and the section released", [] { return !shownBox() && sectionReleased(); }, 20000);
    s.expect("string 141 in the status line", [] { return !tableText(141).empty() && statusText() == tableText(141); });
    s.screenshot("writer-editor-cannot-start-released");
    s.then("a second double click tries again (not \"already open\")", [] {
        const long row = projectFrame()->viewers().rowOf(g_edit.code);
        // Cleared so that the later comparison cannot pass on the text left over from the first
        // try.
        g_edit.box.clear();
        wxGetApp().CallAfter([row] { doubleClick(row); });
    });
    s.step("the failure is shown again", [] {
        wxMessageDialogBase* box = shownBox();
        if (!box) return false;
        g_edit.box = box->GetMessage().utf8_string();
        // The text is copied before the box is ended, since the box may be destroyed as soon as
        // its nested loop returns.
        dynamic_cast<wxDialog*>(box)->EndModal(wxID_OK);
        return true;
    });
    s.expect("the same text", [] { return g_edit.box == "Error: The specified file was not found."; });
    s.step("released again", [] { return !shownBox() && sectionReleased(); }, 20000);
    s.expect("no child of the program is left defunct", [] {
        // Finished children are collected first; a child still in state Z afterwards is one that
        // nobody waited for.
        ProcessLauncher::current().reapFinished();
        int zombies = 0;
        // A process's stat file begins with its number, name, state and parent number. "812 (ed) Z
        // 800" counts when this program is process 800. Entries of /proc that are not processes
        // have no readable file of this form and are skipped.
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string pid, name, state, parent;
            if (!(stat >> pid >> name >> state >> parent)) continue;
            if (state == "Z" && parent == std::to_string(::getpid())) ++zombies;
        }
        return zombies == 0;
    });
    s.closeMainWindow();
}

// --- An editor that never answers ---------------------------------------------------

KVT_GUI_SCENARIO(editor_never_answers) {
    waitForProject(s);
    s.then("watch the loop; double-click a section", [] {
        // Started before the double click is queued. At one tick every 50 ms a loop that answers
        // shows gaps near 50, and a blocked one shows a gap about as long as the block.
        g_watch = new LoopWatch;
        g_watch->Start(50);
        const long row = gui::firstLegacyRow();
        g_edit.code = projectFrame()->viewers().rows()[static_cast<std::size_t>(row)].code;
        wxGetApp().CallAfter([row] { doubleClick(row); });
    });
    // sectionReleased is already true before the session starts; asking for a measured gap as well
    // keeps the step waiting for at least two ticks.
    s.step("the session gave up and the section is released", [] { return g_watch->longest.count() > 0 && sectionReleased(); },
           30000);
    s.expect("string 141 in the status line", [] { return !tableText(141).empty() && statusText() == tableText(141); });
    s.expect("the window was never blocked much longer than the connection tries (about 8.25 s)", [] {
        // Printed on success too, so that a slow drift towards the limit can be seen in the log.
        std::fprintf(stderr, "[gui] longest unanswered stretch: %lld ms\n", static_cast<long long>(g_watch->longest.count()));
        return g_watch->longest < std::chrono::seconds(15);
    });
    s.screenshot("writer-editor-never-answers");
    // The timer is stopped and deleted while the loop still runs and before the main window
    // closes, so no tick can reach a freed object.
    s.then("stop watching", [] {
        g_watch->Stop();
        delete g_watch;
        g_watch = nullptr;
    });
    s.closeMainWindow();
}

// --- Menu labels ----------------------------------------------------------------------

namespace {

// Every text of the interface language's table, as the file holds it.
std::set<std::string> tableTexts() {
    std::set<std::string> texts;
    // The interface language picks the file, which lets one scenario serve both the English and
    // the French test.
    std::ifstream in(wxGetApp().dataFolder() + (g_frenchInterface ? "/KVTResF.txt" : "/KVTResE.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        // A menu text's accelerator ("\\t" and the keys) is not part of its label.
        std::string text = line.substr(tab + 1);
        // The text ends at a written backslash and t or at a real tab, whichever comes first:
        // "&Open\tCtrl+O" becomes "&Open". A search that finds nothing gives the largest possible
        // position, so min takes the other one, and with neither present the whole text is kept.
        text = text.substr(0, std::min(text.find("\\t"), text.find('\t')));
        texts.insert(text);
    }
    return texts;
}

// Labels are collected instead of failing at the first, so that one run names every stray.
std::vector<std::string> g_strays;

// Labels are compared with their "&" marks in place, as the table writes them. Submenus are walked
// by recursion and add to the same list.
void collectStrays(const wxMenu& menu, const std::set<std::string>& texts) {
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        // The recent files and the toolkit's own window list name files and
        // windows; the export pop-up's information lines show a setting.
        const int id = cmd::fromWxId(item->GetId());
        // Skipping an item here also skips its submenu, because the recursion comes at the end of
        // the loop body.
        if (id == 32884 || id == 32887 || id == 32899 || id == 32900) continue;
        // The program's own range is tested on the converted number and the toolkit's ranges on
        // the raw one. The upper bound is excluded: FIRST to FIRST + 7 are skipped, FIRST + 8 is
        // checked.
        if ((id >= cmd::ID_FILE_MRU_FIRST && id < cmd::ID_FILE_MRU_FIRST + 8) ||
            (item->GetId() >= wxID_FILE1 && item->GetId() <= wxID_FILE9) ||
            (item->GetId() >= wxID_MDI_WINDOW_FIRST && item->GetId() <= wxID_MDI_WINDOW_LAST))
            continue;
        // Cut at the tab for the same reason as in tableTexts; a label without a tab is kept
        // whole.
        const std::string label = item->GetItemLabel().BeforeFirst('\t').utf8_string();
        if (!texts.count(label)) g_strays.push_back(std::to_string(id) + " '" + label + "'");
        if (item->GetSubMenu()) collectStrays(*item->GetSubMenu(), texts);
    }
}

// Empties the list after printing it, so the next check in the same scenario starts from nothing.
bool noStrays(const char* where) {
    for (const std::string& stray : g_strays) std::fprintf(stderr, "[gui] %s: label not from the table: %s\n", where, stray.c_str());
    const bool none = g_strays.empty();
    g_strays.clear();
    return none;
}

}  // namespace

KVT_GUI_SCENARIO(menu_labels_from_the_tables) {
    waitForProject(s);
    s.expect("the menu bar", [] {
        const std::set<std::string> texts = tableTexts();
        wxMenuBar* bar = frame()->GetMenuBar();
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
            // The titles on the bar are not menu items, so collectStrays would not see them.
            if (!texts.count(bar->GetMenuLabel(i).utf8_string()))
                g_strays.push_back("bar '" + bar->GetMenuLabel(i).utf8_string() + "'");
            collectStrays(*bar->GetMenu(i), texts);
        }
        return noStrays("menu bar");
    });
    s.then("a current section", [] { gui::selectListRow(projectFrame(), gui::firstLegacyRow()); });
    s.expect("its context menu, and 32823 says it retires", [] {
        // The menu is never popped up; the unique_ptr frees it when the check returns.
        std::unique_ptr<wxMenu> menu(projectFrame()->contextMenu());
        if (!menu) return false;
        collectStrays(*menu, tableTexts());
        const wxMenuItem* retire = menu->FindItem(cmd::toWxId(32823));
        // noStrays stands first so that strays are printed and cleared even when item 32823 is
        // absent.
        return noStrays("context menu") && retire && retire->GetItemLabel().utf8_string() == tableText(32823);
    });
    s.screenshot("writer-menu-labels");
    s.closeMainWindow();
}

// --- Commands without a target ---------------------------------------------------

namespace {

// Runs the update handlers of the owning menu at once, so that IsEnabled gives the present state
// and not the one from the last update. An id that is not on the menu bar counts as not enabled.
bool menuItemEnabled(int id) {
    wxMenuBar* bar = frame()->GetMenuBar();
    wxMenu* owner = nullptr;
    wxMenuItem* item = bar->FindItem(cmd::toWxId(id), &owner);
    if (!item || !owner) return false;
    frame()->DoMenuUpdates(owner);
    return item->IsEnabled();
}

// Holds the help box's text in one scenario and the Save As path in another.
std::string g_seen;

}  // namespace

KVT_GUI_SCENARIO(commands_without_a_target) {
    waitForProject(s);
    // Checked before the window is closed, so that the grey items found later are due to the
    // missing window and not to commands that are grey all along.
    s.expect("with a project window the Project menu acts on it", [] { return menuItemEnabled(32785); });
    s.then("Tools > Open Header Layout", [] { gui::postCommand(cmd::ID_HEADER_LAYOUT_OPEN); });
    s.step("opens the header window of the project", [] { return projectView()->headerFrame() != nullptr; });
    // Closed by force, so no handler can refuse it.
    s.then("close it again", [] { projectView()->headerFrame()->Close(true); });
    s.step("closed", [] { return projectView()->headerFrame() == nullptr; });
    s.then("close the project window", [] { projectFrame()->Close(); });
    s.step("no project window", [] { return frame()->GetActiveChild() == nullptr; });
    s.expect("every Project menu command is grey", [] {
        // Zeros in the list stand for no command and are passed over; the first enabled id is
        // printed and ends the check.
        for (int id : projectCommandMenuItems())
            if (id != 0 && menuItemEnabled(id)) {
                std::fprintf(stderr, "[gui] %d is enabled\n", id);
                return false;
            }
        return true;
    });
    s.screenshot("writer-no-project-window");
    // Open Header Layout has no header to show: it says so.
    s.then("Tools > Open Header Layout", [] { wxGetApp().CallAfter([] { gui::postCommand(cmd::ID_HEADER_LAYOUT_OPEN); }); });
    s.step("says that no project window is open", [] {
        wxMessageDialogBase* box = shownBox();
        return box && box->GetMessage() == fromAnsi(wxGetApp().texts().namedOr("hdr.noproject", "(missing)"));
    });
    s.then("OK", [] { dynamic_cast<wxDialog*>(shownBox())->EndModal(wxID_OK); });
    // Waits for the first box to go; otherwise the help step could read its text instead.
    s.step("answered", [] { return shownBox() == nullptr; });
    s.then("Help Topics", [] { gui::postCommand(cmd::ID_HELP_FINDER); });
    s.step("Help says that no help is installed", [] {
        wxMessageDialogBase* box = shownBox();
        if (!box) return false;
        g_seen = box->GetMessage().utf8_string();
        return true;
    });
    s.screenshot("writer-no-help");
    s.expect("in the language's words", [] {
        // The empty fallback together with the test for empty makes the check fail when the table
        // has no such text.
        return g_seen == fromAnsi(wxGetApp().texts().namedOr("help.missing", "")).utf8_string() && !g_seen.empty();
    });
    s.then("OK", [] { dynamic_cast<wxDialog*>(shownBox())->EndModal(wxID_OK); });
    s.closeMainWindow();
}

// --- What the windows show ------------------------------------------------------------

KVT_GUI_SCENARIO(state_shown) {
    waitForProject(s);
    s.then("a long layout summary in pane 1", [] {
        StatusSink::current().showPaneText(1, "Prj: 3 ht; centred; underlined; 72 col; P S S# Pg Dt");
    });
    s.expect("the pane shows it whole", [] {
        wxStatusBar* sb = frame()->GetStatusBar();
        wxRect field;
        sb->GetFieldRect(1, field);
        // The text is measured in the status bar's own font and must fit the pane's width, so a
        // cut-off end fails.
        return field.width >= sb->GetTextExtent(sb->GetStatusText(1)).GetWidth();
    });
    s.screenshot("writer-status-panes");
    s.then("Save As", [] {
        // Kept in g_seen because the prompt function below captures nothing and the next step
        // compares the file name with it.
        g_seen = std::string(getenv("HOME")) + "/writer/Renamed.spp";
        // The prompt is a replaceable function; this one answers with the path at once, so no file
        // dialog opens.
        CKVT2000Prj::saveFilePrompt() = [](const FilePromptRequest&) { return g_seen; };
        gui::postCommand(cmd::ID_FILE_SAVE_AS);
    });
    s.step("saved, and the tab says so at once", [] {
        auto* doc = projectView()->GetDocument();
        return doc->GetFilename() == fromUtf8(g_seen) && projectFrame()->GetTitle().StartsWith("Renamed");
    });
    s.screenshot("writer-save-as-tab");
    s.closeMainWindow();
}

// --- Closing with a box open ----------------------------------------------------------

KVT_GUI_SCENARIO(close_with_a_box_open) {
    waitForProject(s);
    s.then("a box", [] {
        wxGetApp().CallAfter([] { MessageSink::current().show("A box still open.", kProgramTitle, MessageIcon::Information); });
    });
    s.step("shown", [] { return shownBox() != nullptr; });
    s.screenshot("writer-box-open-at-close");
    // The box is left unanswered on purpose: the window closes while the box's nested loop is
    // still running.
    s.then("the main window is closed under it", [] { frame()->Close(); });
    // The program ends by itself, without a bad free.
}

namespace {

class WriterWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name goes into the environment's name, so tests do not share a home folder.
        env = gui::freshEnvironment(std::string("writer-") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        folder = env.homeDir + "/writer";
        fs::create_directories(folder);
        // mkdtemp writes the final name into its argument, which must therefore be a writable
        // array and not a literal.
        char endpointTemplate[] = "/tmp/kvt-wr-XXXXXX";
        endpoint = ::mkdtemp(endpointTemplate);
        project = folder + "/Demo.spp";
        // The scenarios work on this copy; the sample itself stays unchanged.
        fs::copy_file(std::string(KVT_DATA_DIR) + "/samples/KVTPDemo.spp", project, fs::copy_options::overwrite_existing);
        ::setenv("KVT_EDITOR_ENDPOINT_DIR", endpoint.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KVT_SECTION_EDITOR");
        ::unsetenv("KVT_EDITOR_ENDPOINT_DIR");
        // With an error code the removal does not throw, so a leftover file cannot fail the test.
        std::error_code ignored;
        fs::remove_all(endpoint, ignored);
    }
    gui::RunEnvironment env;
    std::string folder;
    std::string project;
    std::string endpoint;
};

}  // namespace

// The endpoint folder is new, so the path named in it cannot exist. The command is quoted because
// it is read as shell words.
TEST_F(WriterWindows, AnEditorThatCannotStartIsReportedAndTheSectionReleased) {
    ::setenv("KVT_SECTION_EDITOR", ShellOpener::quoteWord(endpoint + "/no-such-editor").c_str(), 1);
    EXPECT_EQ(gui::runScenario("editor_cannot_start", {project}, env, 120), 0);
}

TEST_F(WriterWindows, AnEditorThatNeverAnswersBlocksTheWindowOnlyForTheConnectionTries) {
    ::setenv("KVT_SECTION_EDITOR",
             (ShellOpener::quoteWord(KVT_EDITOR_STANDIN) + " --folder " + ShellOpener::quoteWord(endpoint) + " --silent-connect --lifetime 30000").c_str(), 1);
    EXPECT_EQ(gui::runScenario("editor_never_answers", {project}, env, 200), 0);
}

TEST_F(WriterWindows, MenuLabelsComeFromTheTablesInEnglish) {
    EXPECT_EQ(gui::runScenario("menu_labels_from_the_tables", {project}, env), 0);
}

TEST_F(WriterWindows, CommandsWithoutATargetAreGreyAndHelpSaysNoneIsInstalled) {
    EXPECT_EQ(gui::runScenario("commands_without_a_target", {project}, env), 0);
}

TEST_F(WriterWindows, StatusPanesShowTheirTextsAndSaveAsRetitlesTheTab) {
    EXPECT_EQ(gui::runScenario("state_shown", {project}, env), 0);
}

TEST_F(WriterWindows, ClosingWithABoxOpenEndsCleanly) {
    EXPECT_EQ(gui::runScenario("close_with_a_box_open", {project}, env), 0);
}

// "/F" before the project is the only difference from the English test.
TEST_F(WriterWindows, MenuLabelsComeFromTheTablesInFrench) {
    EXPECT_EQ(gui::runScenario("menu_labels_from_the_tables", {"/F", project}, env), 0);
}
