// The application shell's windows, started as a user starts the program.

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/mdi.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/SmallDialogs.h"
#include "app/shell/Splash.h"
#include "platform/RegistryFile.h"
#include "platform/StatusSink.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SYSIO.h"
#include "store/SectionCriteria.h"
#include "tests/app/gui/GuiHarness.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Set during static initialisation, before main, so the times below count from about the start of
// the process. The steady clock is not moved by changes to the system time.
const Clock::time_point g_started = Clock::now();

long msSinceStart() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_started).count());
}

// Null until the main window exists, so conditions that may run early test it first.
CMainFrame* frame() { return wxGetApp().mainFrame(); }

// The splash pointer itself becomes null once the splash has gone, and waitForSplashToGo waits for
// exactly that.
bool splashShown() { return wxGetApp().splash() && wxGetApp().splash()->IsShown(); }

// Gives an empty string before the frame exists, so a title comparison then fails instead of using
// a null pointer.
wxString title() { return frame() ? frame()->GetTitle() : wxString(); }

wxMenuItem* menuItem(int commandId) {
    wxMenuBar* bar = frame() ? frame()->GetMenuBar() : nullptr;
    if (!bar) return nullptr;
    // Enabled states are worked out by update handlers that may not have run since the last
    // change. UpdateUI runs them now, so IsEnabled on the result is up to date.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) bar->GetMenu(i)->UpdateUI();
    // The program's command numbers differ from the wxWidgets ids, so the number goes through
    // toWxId first. The result is null when the menu bar has no such item.
    return bar->FindItem(cmd::toWxId(commandId));
}

// Searches the direct children of the active project window and returns the first list. Null means
// no project window is active or it holds no list, so steps can wait on it.
wxListCtrl* projectList() {
    if (!frame() || !frame()->GetActiveChild()) return nullptr;
    for (wxWindow* w : frame()->GetActiveChild()->GetChildren())
        if (auto* list = wxDynamicCast(w, wxListCtrl)) return list;
    return nullptr;
}

// Put first in the scenarios that go on to use frame() without a null test.
void waitForMainWindow(gui::Scenario& s) {
    s.step("main window shown", [] { return frame() && frame()->IsShown(); });
}

// Waits for the pointer to be cleared, not just for the splash to be hidden. Scenarios started
// with a project on the command line leave this out, since they show no splash.
void waitForSplashToGo(gui::Scenario& s) {
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
}

// Opens the file anew on each call. Checks after a run use a new call, so they read what the
// program wrote and not an object made before it started.
RegistryFile userBranch(const gui::RunEnvironment& env) { return RegistryFile(env.registryDir + "/user.reg", false); }

// Tests both read this key after a run and write to it beforehand, to start the program with
// chosen settings.
constexpr const char* kSettingsKey = "Software\\ZEB\\KVT-Edit Professional\\Settings";
// The first entry is the value File1. Tests plant a path there, or look for one after the run.
constexpr const char* kRecentKey = "Software\\ZEB\\KVT-Edit Professional\\Recent File List";

}  // namespace

// --- Scenarios ----------------------------------------------------------------------

KVT_GUI_SCENARIO(splash_then_main) {
    // The main window comes up while the splash is still showing, so the title and the untitled
    // project are checked before the splash goes.
    waitForMainWindow(s);
    s.expect("English title", [] { return title() == "KVT-Edit Professional"; });
    s.expect("splash shown over the main window", splashShown);
    // checkSlot gives 0 for a slot in use, so this says that slot 1 holds a project. A plain start
    // opens one untitled project, and eight_projects counts on it.
    s.expect("a new untitled project", [] {
        return g_kvtpio->checkSlot(1) == 0 && frame()->GetActiveChild() &&
               frame()->GetActiveChild()->GetTitle() == "Untitled";
    });
    s.screenshot("shell-splash");
    waitForSplashToGo(s);
    // A lower bound, 100 ms below the 2.5 seconds of the splash. Time is counted from the start of
    // the process, so slow loading makes the figure larger and cannot fail the check.
    s.expect("splash stayed its time", [] { return msSinceStart() >= 2400; });
    s.expect("no registry error box: the machine settings were found",
             [] { return gui::findShownDialog("wxMessageDialog") == nullptr; });
    // Sends a string number through the status sink; the next check expects its text in pane 0.
    // This tests the link from the sink to the status bar without saving anything.
    s.then("the store reports writing", [] { StatusSink::current().showString(203); });
    s.expect("status string in the message pane",
             [] { return frame()->GetStatusBar()->GetStatusText(0) == "Saving section changes..."; });
    s.then("a project frame's pane text", [] { StatusSink::current().showPaneText(2, "Div 01"); });
    s.expect("pane 2", [] { return frame()->GetStatusBar()->GetStatusText(2) == "Div 01"; });
    s.screenshot("shell-main-window");
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(splash_key_closes) {
    // Static, so that the separate lambdas can share the times without captures and without
    // relying on this function's stack frame.
    static long splashSeenAt = 0;
    static long keyAt = 0;
    waitForMainWindow(s);
    s.step("splash shown", [] {
        // Written again at each try, so the value that stays is the time of the try that found the
        // splash.
        splashSeenAt = msSinceStart();
        return splashShown();
    });
    s.then("press a key", [] {
        keyAt = msSinceStart();
        frame()->Raise();
        frame()->SetFocus();
        wxUIActionSimulator sim;
        const wxRect r = frame()->GetScreenRect();
        // The pointer goes to the middle of the frame because X can deliver keys to the window
        // under the pointer when no window holds the focus.
        sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        sim.Char(WXK_SPACE);
    });
    s.step("splash closed at once", [] {
        if (!wxGetApp().splash()) return true;
        // Without a window manager the key may reach no window: the same
        // event is then sent to the main window.
        if (msSinceStart() - keyAt > 300) {
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = WXK_SPACE;
            key.SetEventObject(frame());
            frame()->GetEventHandler()->ProcessEvent(key);
        }
        return false;
    }, 1500);
    // Half a second under the splash's own 2.5 seconds, so a splash that simply ran out its time
    // would not pass as closed by the key.
    s.expect("before its 2.5 seconds were up", [] { return msSinceStart() - splashSeenAt < 2000; });
    s.screenshot("shell-splash-closed-by-key");
    s.closeMainWindow();
}

// Run twice by its test in one environment: first with /F, then without a switch, when the stored
// language must give the same titles.
KVT_GUI_SCENARIO(french_titles) {
    waitForMainWindow(s);
    s.expect("French title", [] { return title() == wxString::FromUTF8("QEL-Edit Professionnel"); });
    // GetMenuLabel keeps the mnemonic mark, so the expected text has to include the ampersand.
    s.expect("French menus", [] { return frame()->GetMenuBar()->GetMenuLabel(0) == wxString::FromUTF8("&Fichier"); });
    waitForSplashToGo(s);
    s.screenshot("shell-french");
    s.closeMainWindow();
}

// Leaves a known position and size for the test and for check_placement. The same four numbers
// appear in both scenarios and must be changed together, along with the registry string in the
// test.
KVT_GUI_SCENARIO(move_window) {
    waitForMainWindow(s);
    waitForSplashToGo(s);
    s.then("move and size", [] { frame()->SetSize(130, 90, 720, 520); });
    // The window system may apply a move some time after SetSize returns, so the new values are
    // waited for rather than checked at once.
    s.step("moved", [] { return frame()->GetPosition() == wxPoint(130, 90) && frame()->GetSize() == wxSize(720, 520); });
    s.screenshot("shell-moved");
    s.closeMainWindow();
}

// Second half of move_window, run in the same environment. The window must reach the stored place
// by itself, since nothing here moves it.
KVT_GUI_SCENARIO(check_placement) {
    waitForMainWindow(s);
    s.step("placement restored",
           [] { return frame()->GetPosition() == wxPoint(130, 90) && frame()->GetSize() == wxSize(720, 520); });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(placement_on_display) {
    waitForMainWindow(s);
    // The test stores a left edge of -5000, which would fail the -1000 limit. The width test rules
    // out a window shrunk to almost nothing.
    s.expect("window on the display", [] {
        const wxRect r = frame()->GetScreenRect();
        return r.x > -1000 && r.y > -1000 && r.width > 100;
    });
    s.closeMainWindow();
}

// Expects exactly one entry in the recent list, which the test plants in the registry before the
// start.
KVT_GUI_SCENARIO(clear_recent) {
    waitForMainWindow(s);
    waitForSplashToGo(s);
    s.expect("recent list loaded", [] { return frame()->GetDocumentManager()->GetHistoryFilesCount() == 1; });
    s.expect("clear command enabled", [] { return menuItem(cmd::ID_RECENT_FILES_CLEAR)->IsEnabled(); });
    // The command is posted, so the handler runs later from the event loop. The next step
    // therefore waits for the cleared flag before the menu is looked at again.
    s.then("clear the recent list", [] { gui::postCommand(cmd::ID_RECENT_FILES_CLEAR); });
    s.step("cleared", [] { return g_recentListCleared != 0; });
    s.expect("clear command grey", [] { return !menuItem(cmd::ID_RECENT_FILES_CLEAR)->IsEnabled(); });
    // Opens a project after the clearing, so that the test can see whether the stored list stays
    // empty even then.
    s.then("open the sample project", [] { gui::postCommand(cmd::ID_SAMPLE_PROJECT); });
    s.step("project open", [] { return projectList() != nullptr; });
    s.closeMainWindow();
}

// The start after clear_recent, in the same environment: the list must load as empty.
KVT_GUI_SCENARIO(recent_empty) {
    waitForMainWindow(s);
    s.expect("recent list empty", [] { return frame()->GetDocumentManager()->GetHistoryFilesCount() == 0; });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(reset_preferences) {
    waitForMainWindow(s);
    waitForSplashToGo(s);
    // The test stored 1 and the factory value is 0. Without this check, a setting that was not
    // loaded would look like a successful reset at the end.
    s.expect("changed setting loaded", [] { return g_sysio->settings.ViewRetiredSections == 1; });
    s.then("choose Reset preferences", [] { gui::postCommand(cmd::ID_SYSTEM_PREFERENCES_RESET); });
    s.step("confirmation shown", [] { return gui::findShownDialog("SysPrefsReset") != nullptr; });
    s.screenshot("shell-reset-preferences");
    // Sends the event to the OK button instead of ending the dialog directly, so that whatever the
    // dialog does on OK takes place.
    s.then("answer OK", [] {
        wxWindow* dialog = gui::findShownDialog("SysPrefsReset");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    s.step("confirmation closed", [] { return gui::findShownDialog("SysPrefsReset") == nullptr; });
    s.expect("factory value back", [] { return g_sysio->settings.ViewRetiredSections == 0; });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(french_sample_project) {
    waitForMainWindow(s);
    waitForSplashToGo(s);
    s.then("open the sample project", [] { gui::postCommand(cmd::ID_SAMPLE_PROJECT); });
    s.step("sections listed", [] { return projectList() && projectList()->GetItemCount() == 12; });
    s.expect("accented title shown", [] {
        wxListCtrl* list = projectList();
        // Looks through column 1 for the accented title. FromUTF8 is needed on the expected text,
        // because the source holds it as UTF-8 bytes.
        for (long i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemText(i, 1) == wxString::FromUTF8("Résumé des travaux")) return true;
        return false;
    });
    s.expect("structured masters open in the legacy form through the installed converter", [] {
        // Selects masters in any state and with any flags, so the search does not depend on how
        // the sample's sections are marked.
        SectionCriteria masters;
        masters.add(SectionEntry::kKindMaster, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
        int slot = 0;
        // Goes through the slots from 1 and stops at the first one that is in use and holds a
        // master. The slot is looked for because the start may already have taken one with an
        // untitled project.
        for (int n = 1; n <= KVTPIO::kSlots && !slot; ++n)
            if (g_kvtpio->checkSlot(n) == 0 && !isNoSection(g_kvtpio->firstSection(n, true, masters))) slot = n;
        if (!slot) return false;
        const codenum code = g_kvtpio->firstSection(slot, true, masters);
        // A return of 0 means the section was opened; anything else fails the check before the
        // buffer is asked for.
        if (g_kvtpio->ZopenSection(code, 1, true, 2, false, false, nullptr, true) != 0) return false;
        const std::string* text = g_kvtpio->getSectionBuffer(code);
        // Two signs are needed: a French word from the section's text and no structured root tag.
        // The tag alone would not do, since an empty buffer has none either.
        const bool converted = text && text->find("NETTOYAGE") != std::string::npos &&
                               text->find("<kvt>") == std::string::npos;
        // The result is worked out before the reset, so the text pointer is not used after it.
        g_kvtpio->resetSection(code);
        return converted;
    });
    s.screenshot("shell-sample-project");
    s.closeMainWindow();
}

// Opens the About box through its menu command, then ends it and waits for it to go before the
// main window is closed.
KVT_GUI_SCENARIO(about_box) {
    waitForMainWindow(s);
    waitForSplashToGo(s);
    s.then("choose About", [] { gui::postCommand(cmd::ID_APP_ABOUT); });
    s.step("About shown", [] { return gui::findShownDialog("CAboutDlg") != nullptr; });
    s.screenshot("shell-about");
    s.then("close it", [] { static_cast<wxDialog*>(gui::findShownDialog("CAboutDlg"))->EndModal(wxID_OK); });
    s.step("About closed", [] { return gui::findShownDialog("CAboutDlg") == nullptr; });
    s.closeMainWindow();
}

// Used when a project is named on the command line. It does not wait for a splash to go but checks
// that there is none.
KVT_GUI_SCENARIO(project_at_start) {
    waitForMainWindow(s);
    s.expect("no splash with a project to open", [] { return wxGetApp().splash() == nullptr; });
    s.step("its sections listed", [] { return projectList() && projectList()->GetItemCount() == 12; });
    // One document means that the untitled project of a plain start was not opened as well.
    s.expect("one project open", [] { return frame()->GetDocumentManager()->GetDocumentsVector().size() == 1; });
    s.screenshot("shell-project-at-start");
    s.closeMainWindow();
}

// As project_at_start but without the splash check, because here the project comes from the recent
// list and not from the command line.
KVT_GUI_SCENARIO(project_open) {
    waitForMainWindow(s);
    s.step("its sections listed", [] { return projectList() && projectList()->GetItemCount() == 12; });
    s.expect("one project open", [] { return frame()->GetDocumentManager()->GetDocumentsVector().size() == 1; });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(eight_projects) {
    waitForMainWindow(s);
    waitForSplashToGo(s);
    s.expect("File New enabled", [] { return menuItem(cmd::ID_FILE_NEW)->IsEnabled(); });
    // The start has already opened one untitled project, so seven more make eight.
    s.then("seven more new projects", [] {
        for (int i = 0; i < 7; ++i) gui::postCommand(cmd::ID_FILE_NEW);
    });
    s.step("eight projects open", [] { return frame()->GetDocumentManager()->GetDocumentsVector().size() == 8; });
    // The document count alone would not show where the projects went; this checks that each store
    // slot from 1 to kSlots is taken.
    s.expect("every slot in use", [] {
        for (int slot = 1; slot <= KVTPIO::kSlots; ++slot)
            if (g_kvtpio->checkSlot(slot) != 0) return false;
        return true;
    });
    // With no free slot there is nowhere to put another project, so both commands must be
    // disabled.
    s.expect("File New and Open grey", [] {
        return !menuItem(cmd::ID_FILE_NEW)->IsEnabled() && !menuItem(cmd::ID_FILE_OPEN)->IsEnabled();
    });
    s.screenshot("shell-eight-projects");
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(missing_project) {
    // Does not wait for the main window first, as the box belongs to start-up.
    s.step("the open failure is shown", [] { return gui::findShownDialog("wxGenericMessageDialog") != nullptr; });
    s.screenshot("shell-missing-project");
    // Not behind the main window, where the program would look hung: also
    // once the main window has come up on screen.
    s.expect("the open failure is in front", [] { return gui::inFront(gui::findShownDialog("wxGenericMessageDialog")); });
    s.then("answer OK", [] {
        static_cast<wxDialog*>(gui::findShownDialog("wxGenericMessageDialog"))->EndModal(wxID_OK);
    });
    // The program then ends by itself.
}

// A distribution named on the command line brings up the installer instead of a project window.
// There is no closing step, because cancelling the installer is what ends the program.
KVT_GUI_SCENARIO(distribution_at_start) {
    s.step("the distribution is taken as an installation", [] {
        return gui::findShownDialog("AutostartInstallerDialog") != nullptr;
    });
    s.expect("no splash", [] { return wxGetApp().splash() == nullptr; });
    // Slot 1 must be in use at this point, since the installer works from the open distribution.
    s.expect("the distribution is open while the installer runs", [] { return g_kvtpio->checkSlot(1) == 0; });
    s.screenshot("shell-distribution-installer");
    s.then("cancel the installer", [] {
        static_cast<wxDialog*>(gui::findShownDialog("AutostartInstallerDialog"))->EndModal(wxID_CANCEL);
    });
    // The main window goes and the program ends.
}

namespace {

// Keeps the answer of the last question. It is not cleared when a new one is asked, so read it
// only once g_upperAnswered is true.
std::optional<int> g_upperChoice;
bool g_upperAnswered = false;

// Asks the question from the event loop, because the prompter does not return until the box is
// answered and would hold up the scenario. The flag is cleared before queuing and set after the
// choice is stored, so a true flag means the choice is the new one.
void askUppercase(int initial) {
    g_upperAnswered = false;
    wxGetApp().CallAfter([initial] {
        g_upperChoice = wxGetApp().prompter().titlesToUppercase(initial);
        g_upperAnswered = true;
    });
}

// Hidden buttons are left out, so the count matches what the user sees. Children come in the order
// they were created, which lets the scenario use positions 0 to 2 for the three choices.
std::vector<wxRadioButton*> visibleRadios(wxWindow* dialog) {
    std::vector<wxRadioButton*> out;
    for (wxWindow* w : dialog->GetChildren())
        if (auto* r = dynamic_cast<wxRadioButton*>(w); r && r->IsShown()) out.push_back(r);
    return out;
}

// Needs a dialog on screen, as the pointer is used without a test. The event goes through the
// button's handler chain, so the dialog's own OK handling runs.
void pressOk(wxWindow* dialog) {
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog->FindWindow(wxID_OK));
    dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
}

}  // namespace

KVT_GUI_SCENARIO(titles_to_uppercase) {
    waitForMainWindow(s);
    waitForSplashToGo(s);
    // The choices are 0 to 2, so 5 matches none of them. The box must then open with no button
    // selected, and OK without a choice must answer 0.
    s.then("ask with an unknown initial choice", [] { askUppercase(5); });
    s.step("choice box shown", [] { return gui::findShownDialog("Titles2Uppercase") != nullptr; });
    s.expect("three choices, none selected", [] {
        const auto radios = visibleRadios(gui::findShownDialog("Titles2Uppercase"));
        return radios.size() == 3 && !radios[0]->GetValue() && !radios[1]->GetValue() && !radios[2]->GetValue();
    });
    s.screenshot("shell-titles-to-uppercase");
    s.then("OK", [] { pressOk(gui::findShownDialog("Titles2Uppercase")); });
    s.step("answered 0", [] { return g_upperAnswered && g_upperChoice == 0; });
    s.then("ask starting on the first choice", [] { askUppercase(0); });
    // Waits for the box and its selection together. The null test comes first because the queued
    // question may not have opened the box yet.
    s.step("first choice selected", [] {
        wxWindow* dialog = gui::findShownDialog("Titles2Uppercase");
        return dialog && visibleRadios(dialog)[0]->GetValue();
    });
    // Position 2 is the third button, and the expected answer is 2: the answer counts from zero.
    // It also differs from the starting choice, so an ignored selection would show.
    s.then("choose the third and OK", [] {
        wxWindow* dialog = gui::findShownDialog("Titles2Uppercase");
        visibleRadios(dialog)[2]->SetValue(true);
        pressOk(dialog);
    });
    s.step("answered 2", [] { return g_upperAnswered && g_upperChoice == 2; });
    s.closeMainWindow();
}

// --- Tests --------------------------------------------------------------------------

TEST(ShellWindows, SplashThenMainWindowAndSettingsKept) {
    // The checks after the run read what the program left in user.reg. ASSERT stops the test when
    // the scenario fails, as the stored settings would then say little.
    const auto env = gui::freshEnvironment("splash");
    ASSERT_EQ(gui::runScenario("splash_then_main", {}, env), 0);
    const RegistryFile user = userBranch(env);
    EXPECT_EQ(user.dword(kSettingsKey, "ViewDebuggingData"), 1u);
    EXPECT_EQ(user.string(kSettingsKey, "UILanguage"), "English");
    EXPECT_TRUE(user.string(kSettingsKey, "WindowPos").has_value());
}

TEST(ShellWindows, KeyDuringSplashClosesItAtOnce) {
    EXPECT_EQ(gui::runScenario("splash_key_closes", {}, gui::freshEnvironment("splash-key")), 0);
}

// Both runs share one environment on purpose: the second has no switch and can get French only
// from what the first one stored.
TEST(ShellWindows, FrenchSwitchGivesFrenchTitlesAndTheNextStartStaysFrench) {
    const auto env = gui::freshEnvironment("french");
    ASSERT_EQ(gui::runScenario("french_titles", {"/F"}, env), 0);
    EXPECT_EQ(userBranch(env).string(kSettingsKey, "UILanguage"), "French");
    EXPECT_EQ(gui::runScenario("french_titles", {}, env), 0);
}

TEST(ShellWindows, PlacementIsKeptAcrossARestart) {
    const auto env = gui::freshEnvironment("placement");
    ASSERT_EQ(gui::runScenario("move_window", {}, env), 0);
    // Stored as left, top, right, bottom and not as a size: 130 + 720 = 850 and 90 + 520 = 610.
    EXPECT_EQ(userBranch(env).string(kSettingsKey, "WindowPos"), "130,90,850,610");
    EXPECT_EQ(userBranch(env).dword(kSettingsKey, "WindowMaximised"), 0u);
    EXPECT_EQ(gui::runScenario("check_placement", {"/e"}, env), 0);
}

TEST(ShellWindows, StoredPlacementOffEveryDisplayIsIgnored) {
    const auto env = gui::freshEnvironment("placement-off");
    RegistryFile user = userBranch(env);
    // A rectangle 1000 by 1000 that lies wholly to the left of and above the screen. It is well
    // formed, so it has to be turned down for its place and not for its format.
    ASSERT_EQ(user.setString(kSettingsKey, "WindowPos", "-5000,-5000,-4000,-4000"), 0);
    EXPECT_EQ(gui::runScenario("placement_on_display", {}, env), 0);
}

TEST(ShellWindows, ClearedRecentListStaysEmptyAtTheNextStart) {
    const auto env = gui::freshEnvironment("recent");
    RegistryFile user = userBranch(env);
    const std::string old = env.homeDir + "/old.spp";
    // The file itself is not created; the scenario needs the entry in the list and does not open
    // it.
    ASSERT_EQ(user.setString(kRecentKey, "File1", old), 0);
    ASSERT_EQ(gui::runScenario("clear_recent", {}, env), 0);
    // Checked after a run that also opened a project once the list had been cleared. The second
    // run then shows that the next start finds nothing to load.
    EXPECT_FALSE(userBranch(env).string(kRecentKey, "File1").has_value());
    EXPECT_EQ(gui::runScenario("recent_empty", {}, env), 0);
}

TEST(ShellWindows, ResetPreferencesOkBringsBackFactoryValues) {
    const auto env = gui::freshEnvironment("reset");
    RegistryFile user = userBranch(env);
    // Planted before the start so that the reset has something to change: the scenario sees 1
    // loaded and then 0, and the registry must hold 0 afterwards.
    ASSERT_EQ(user.setDword(kSettingsKey, "ViewRetiredSections", 1), 0);
    ASSERT_EQ(gui::runScenario("reset_preferences", {}, env), 0);
    EXPECT_EQ(userBranch(env).dword(kSettingsKey, "ViewRetiredSections"), 0u);
}

TEST(ShellWindows, SampleProjectIsCopiedAndListedWithAccentedTitles) {
    const auto env = gui::freshEnvironment("sample");
    ASSERT_EQ(gui::runScenario("french_sample_project", {"/f"}, env), 0);
    // The command works on a copy in the user's documents, and with the French switch that copy
    // comes from the French sample.
    EXPECT_TRUE(fs::exists(env.homeDir + "/Documents/KVT-Edit Projects/QELPDemo.spp"));
}

TEST(ShellWindows, ProjectNamedOnTheCommandLineOpensWithoutSplash) {
    const auto env = gui::freshEnvironment("command-line");
    const std::string project = env.homeDir + "/Job.spp";
    // The program gets a copy in the fresh home directory, so the sample in the data directory
    // stays as it is for the other tests.
    fs::copy_file(std::string(KVT_DATA_DIR) + "/samples/KVTPDemo.spp", project);
    EXPECT_EQ(gui::runScenario("project_at_start", {project}, env), 0);
    // Opened projects join the recent list.
    EXPECT_EQ(userBranch(env).string(kRecentKey, "File1"), project);
}

TEST(ShellWindows, OpenLastProjectOpensTheFirstRecentProject) {
    const auto env = gui::freshEnvironment("open-last");
    const std::string project = env.homeDir + "/Last.spp";
    fs::copy_file(std::string(KVT_DATA_DIR) + "/samples/KVTPDemo.spp", project);
    RegistryFile user = userBranch(env);
    // Both values are needed: the switch that asks for the last project and a File1 entry that
    // says which one. No argument is passed, so the project can come only from the list.
    ASSERT_EQ(user.setDword(kSettingsKey, "OpenLastProject", 1), 0);
    ASSERT_EQ(user.setString(kRecentKey, "File1", project), 0);
    EXPECT_EQ(gui::runScenario("project_open", {}, env), 0);
}

TEST(ShellWindows, FileNewAndOpenGreyWithEightProjectsOpen) {
    EXPECT_EQ(gui::runScenario("eight_projects", {}, gui::freshEnvironment("eight")), 0);
}

TEST(ShellWindows, MissingProjectOnTheCommandLineEndsTheProgram) {
    const auto env = gui::freshEnvironment("missing");
    // Every step ran (the box was shown and answered), then start-up gave up.
    EXPECT_EQ(gui::runScenario("missing_project", {env.homeDir + "/Missing.spp"}, env), 0);
    EXPECT_TRUE(gui::stepDone(env, "the open failure is in front"));
    EXPECT_TRUE(gui::stepDone(env, "answer OK"));
    EXPECT_TRUE(gui::startupRefused(env));
}

TEST(ShellWindows, DistributionOnTheCommandLineEndsAfterTheInstallation) {
    const auto env = gui::freshEnvironment("distribution");
    const std::string path = env.homeDir + "/Masters.spp";
    {
        // The inner block destroys this store before the program is started, so the two do not
        // have the file open together.
        KVTPIO store;
        int slot = 0, saved = 0;
        // No sections are added: the project type alone must be enough for the program to start
        // the installer.
        ASSERT_EQ(store.createProject(ProjectHeader::kTypeMasterDistribution, slot, 0, 1, nullptr, true), 0);
        ASSERT_EQ(store.saveProjectAs(slot, path, saved, ProjectHeader::kTypeMasterDistribution), 0);
        store.closeProject(saved);
    }
    EXPECT_EQ(gui::runScenario("distribution_at_start", {path}, env), 0);
    // Cancelling the installer is a normal end, unlike the missing project above, where start-up
    // is expected to be refused.
    EXPECT_FALSE(gui::startupRefused(env));
    EXPECT_TRUE(gui::stepDone(env, "the distribution is taken as an installation"));
    EXPECT_TRUE(gui::stepDone(env, "cancel the installer"));
    // It ran its course: the settings were kept at the end.
    EXPECT_EQ(userBranch(env).dword(kSettingsKey, "ViewDebuggingData"), 1u);
}

// Covers an unknown starting choice and a changed one in a single run; the answers are checked
// inside the scenario.
TEST(ShellWindows, TitlesToUppercaseChoice) {
    EXPECT_EQ(gui::runScenario("titles_to_uppercase", {}, gui::freshEnvironment("uppercase")), 0);
}

TEST(ShellWindows, AboutBox) {
    EXPECT_EQ(gui::runScenario("about_box", {}, gui::freshEnvironment("about")), 0);
}

