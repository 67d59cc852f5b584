// The master-library installer as a user meets it: the program started
// with a distribution shows the installer, installs, reports and ends.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/installer/InstallerPorts.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/WxText.h"
#include "platform/RegistryFile.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/app/gui/WindowFit.h"
#include "tests/store/MasterSectionFixture.h"

// Last: its macros (None, Status) clash with the names above.
#include <X11/Xlib.h>

namespace fs = std::filesystem;
using namespace installer_id;

namespace {

// The two tests below that read user.reg look under this key for the folders the installer stored,
// one value per output form.
constexpr const char* kFoldersKey = "Software\\ZEB\\KVT-Edit Professional\\Installation Folders\\2007";

// Looked up afresh on each call, so the result turns null once the dialog has gone. Waiting steps
// rely on that, while helpers that use the result straight away need the dialog on screen.
wxDialog* installer() { return static_cast<wxDialog*>(gui::findShownDialog("AutostartInstallerDialog")); }

// The class name does not tell one message from another. Use boxSays to check which box is up
// before answering it.
wxGenericMessageDialog* messageBox() {
    return static_cast<wxGenericMessageDialog*>(gui::findShownDialog("wxGenericMessageDialog"));
}

// Read in the process that runs the scenario. The test looks for the files under env.homeDir +
// "/target", so both must mean the same directory, and HOME must be set.
std::string target() { return std::string(std::getenv("HOME")) + "/target"; }

// Typed into a folder box, then the box left, as a user does.
void typeFolder(int id, const std::string& text) {
    // The same id serves more than one tab: kEnglishFolder takes the Word English folder on tab 1
    // and the structured folder on tab 0. Select the right tab before calling.
    auto* edit = static_cast<wxTextCtrl*>(installer()->FindWindow(id));
    edit->SetValue(fromUtf8(text));  // raises the text event
    // The focus loss is sent by hand, so it does not depend on which window really has the focus.
    // ProcessEvent runs the handler before returning, so the next step can read the corrected
    // text.
    wxFocusEvent left(wxEVT_KILL_FOCUS, id);
    left.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(left);
}

// Flips the current state rather than setting a given one, so two calls in a row leave the box as
// it was but raise both events.
void click(int id) {
    auto* box = static_cast<wxCheckBox*>(installer()->FindWindow(id));
    box->SetValue(!box->GetValue());
    // SetValue raises no checkbox event in wxWidgets, so the dialog would not notice the change
    // without this one. SetInt carries the new state, which is what a handler reads through
    // IsChecked.
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(e);
}

bool checked(int id) { return static_cast<wxCheckBox*>(installer()->FindWindow(id))->GetValue(); }

// OK is pressed from the event loop, not from inside a step: the
// installation and its boxes run under it.
void pressOkLater() {
    wxTheApp->CallAfter([] {
        // Looked up when the queued call runs, not when it is queued, because the dialog may have
        // closed in between.
        if (wxDialog* d = installer()) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(d->FindWindow(wxID_OK));
            d->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        }
    });
}

// False when no box is up, so it can serve as the condition of a waiting step. Find gives 0 for a
// match at the very start, hence the comparison with wxNOT_FOUND.
bool boxSays(const char* part) {
    wxGenericMessageDialog* box = messageBox();
    return box && box->GetMessage().Find(wxString::FromUTF8(part)) != wxNOT_FOUND;
}

// Needs a box on screen, so call it after a step that has found one.
void answerBox() { messageBox()->EndModal(wxID_OK); }

// A distribution with a master in divisions 3 and 5 and a file for Word.
std::string writeDistribution(const std::string& home) {
    const std::string path = home + "/Masters.spp";
    KVTPIO store;
    int slot = 0, saved = 0;
    // EXPECT is used here and not ASSERT, because ASSERT macros return without a value and cannot
    // stand in a function that returns a string.
    EXPECT_EQ(store.createProject(ProjectHeader::kTypeMasterDistribution, slot, 0, 1, nullptr, true), 0);
    SectionEntry e = mastersection::entry("092116", SectionEntry::kKindMaster);
    e.state = 0;
    e.mark = 1;
    // Bit n stands for division n: bits 3 and 5 give 8 + 32 = 40. The installed files are then
    // expected in the folders 03 and 05.
    e.divisionMask = (1u << 3) | (1u << 5);
    codenum code = kNoSection;
    EXPECT_EQ(store.addSectionBuffer(slot, e, nullptr, code, mastersection::kRuler + mastersection::kMaster), 0);
    EXPECT_EQ(store.saveProjectAs(slot, path, saved, ProjectHeader::kTypeMasterDistribution), 0);
    // The slot closed is the one in saved, set by saveProjectAs, and not the slot the project was
    // created in.
    store.closeProject(saved);
    return path;
}

}  // namespace

// Walks through a full installation: defaults, folders, OK, then two message boxes. The test
// starts it by this name as a string, so a rename has to be made in both places. The folders typed
// here are the ones the test later looks for on disk and in the registry.
KVT_GUI_SCENARIO(installer_installs) {
    s.step("the installer comes up", [] { return installer() != nullptr; });
    // Runs before any click, so it pins the defaults. The French folder box is disabled on the
    // structured tab and enabled on the Word tab, as the later check shows.
    s.expect("structured and Word ticked, the structured tab shown", [] {
        auto* tabs = static_cast<wxNotebook*>(installer()->FindWindow(kTabs));
        return checked(kStructured) && checked(kWord) && !checked(kPlus) && tabs->GetSelection() == 0 &&
               !installer()->FindWindow(kFrenchFolder)->IsEnabled();
    });
    s.expect("the title names the revision", [] { return installer()->GetTitle().EndsWith("  (revision 2007)"); });
    s.screenshot("installer-opened");
    // Word is ticked at the start, so the first click unticks it and the second ticks it again.
    // The second brings its tab forward, and Word stays part of the installation.
    s.then("untick and tick Word", [] {
        click(kWord);
        click(kWord);
    });
    s.expect("ticking Word shows its tab", [] {
        return static_cast<wxNotebook*>(installer()->FindWindow(kTabs))->GetSelection() == 1 &&
               installer()->FindWindow(kFrenchFolder)->IsEnabled();
    });
    // Has to come while the Word tab is selected, since the English box is shared with the
    // structured tab.
    s.then("choose the Word folders", [] {
        typeFolder(kEnglishFolder, target() + "/Word English");
        typeFolder(kFrenchFolder, target() + "/Word French");
    });
    // The path was typed without a final slash; leaving the box adds it. The registry values
    // checked by the test end with the same slash.
    s.expect("the typed folder ends with a separator", [] {
        return static_cast<wxTextCtrl*>(installer()->FindWindow(kEnglishFolder))->GetValue() ==
               fromUtf8(target() + "/Word English/");
    });
    s.then("choose the structured folder", [] {
        // SetSelection raises the page-change events, unlike ChangeSelection, so the dialog can
        // switch the shared folder box over before the next path is typed.
        static_cast<wxNotebook*>(installer()->FindWindow(kTabs))->SetSelection(0);
        typeFolder(kEnglishFolder, target() + "/Structured");
    });
    s.screenshot("installer-folders");
    s.then("OK", [] { pressOkLater(); });
    s.step("the summary", [] { return boxSays("structured masters"); }, 30000);
    // Two divisions in two languages make the 4 Word files: E03, E05, F03 and F05.
    s.expect("it counts what was written", [] {
        return boxSays("4 structured masters") && boxSays("4 Microsoft Word files");
    });
    s.screenshot("installer-summary");
    s.then("close the summary", [] { answerBox(); });
    // This box has the same class as the summary, so its text is what proves that the second one
    // has come up.
    s.step("the closing box", [] { return boxSays("The program now closes."); });
    s.then("close it", [] { answerBox(); });
    // The program ends by itself.
}

namespace {

// Where a shown top-level window of that title stands among the screen's
// windows, bottom first (-1: not on screen).
int stackingPlace(const wxString& title) {
    // Opens a connection of its own to the display named by DISPLAY. It is closed before the
    // return, and a failure to open gives -1, the same as a window not found.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int place = -1;
    // XQueryTree lists the children in stacking order, bottom first, so a higher index means
    // further in front. It lists direct children of the root, so the titled window itself must be
    // one of them.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            char* name = nullptr;
            // The attributes are filled in only when the call succeeds, so the failure test has to
            // come before map_state is read. Unmapped windows are passed over.
            if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
            if (XFetchName(display, children[i], &name) && name) {
                // The loop goes on after a match, so with two windows of the same title the
                // topmost one counts.
                if (wxString::FromUTF8(name) == title) place = static_cast<int>(i);
                XFree(name);
            }
        }
        // Xlib allocates the child list and the caller must free it, as with each fetched name
        // above.
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    return place;
}

// The installer is in front of every other window of the program.
bool installerInFront() {
    // The installer must exist when this is called; the steps below test for that first. A place
    // of -1 means it is not on screen yet, so the step goes on waiting.
    const int mine = stackingPlace(installer()->GetTitle());
    if (mine < 0) return false;
    // A window that is not found gets -1 and cannot count as in front. With the installer at 4, a
    // main window at 2 passes and one at 5 fails.
    for (wxWindow* w : wxTopLevelWindows)
        if (w != installer() && w->IsShown() && stackingPlace(static_cast<wxTopLevelWindow*>(w)->GetTitle()) > mine)
            return false;
    return true;
}

}  // namespace

// Shows that OK with no form ticked leads to a message and back to the installer, then opens the
// format dialog from there and cancels. Nothing is installed on this path.
KVT_GUI_SCENARIO(installer_nothing_ticked) {
    s.step("the installer comes up in front", [] { return installer() != nullptr && installerInFront(); });
    // The third form, kPlus, starts unticked, as installer_installs checks, so unticking these two
    // leaves nothing chosen.
    s.then("untick everything", [] {
        click(kStructured);
        click(kWord);
    });
    s.then("OK", [] { pressOkLater(); });
    s.step("message 217", [] { return boxSays("Please tick at least one form"); });
    // The box must belong to the installer, so that it is not lost behind it.
    s.expect("over the installer", [] { return messageBox()->GetParent() == installer(); });
    s.screenshot("installer-nothing-ticked");
    s.then("answer it", [] { answerBox(); });
    s.step("the dialog stays, in front", [] { return messageBox() == nullptr && installer() != nullptr && installerInFront(); });
    s.screenshot("installer-after-217");
    s.then("the format button", [] {
        // Queued for the same reason as OK: the button opens a modal dialog, and a direct call
        // would not return to the scenario until that dialog closed.
        wxTheApp->CallAfter([] {
            wxWindow* button = installer()->FindWindow(kFormatInfo);
            wxCommandEvent e(wxEVT_BUTTON, kFormatInfo);
            e.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(e);
        });
    });
    // The title is compared in English, so this scenario has to run without the French switch.
    s.step("the section-number format dialog of the preferences", [] {
        wxTopLevelWindow* info = gui::findShownDialog("InfoHeaderSectionFormat");
        return info && info->GetTitle() == wxString::FromUTF8("Section Numbers in Headers") &&
               info->GetParent() == installer();
    });
    s.screenshot("installer-format-info");
    s.then("close it", [] { static_cast<wxDialog*>(gui::findShownDialog("InfoHeaderSectionFormat"))->EndModal(wxID_OK); });
    s.step("back at the installer", [] { return !gui::findShownDialog("InfoHeaderSectionFormat") && installer(); });
    s.then("cancel", [] { installer()->EndModal(wxID_CANCEL); });
}

// Every text whole, in the dialog as it opens and with the Word tab's
// longer browse button ("Parcourir anglais").
KVT_GUI_SCENARIO(installer_fits) {
    s.step("the installer comes up", [] { return installer() != nullptr && installer()->IsShownOnScreen(); });
    s.expect("every text whole", [] { return gui::fits(installer(), "installer"); });
    // Ticking Word again brings its tab forward, as in installer_installs.
    s.then("show the Word tab", [] {
        click(kWord);
        click(kWord);
    });
    s.step("the Word tab is shown", [] {
        return static_cast<wxNotebook*>(installer()->FindWindow(kTabs))->GetSelection() == 1;
    });
    s.expect("every text whole on the Word tab", [] { return gui::fits(installer(), "installer, Word tab"); });
    // The name is picked when the step runs, so the French and English runs leave separate
    // pictures.
    s.then("photograph", [] { gui::saveScreenshot(g_frenchInterface ? "installer-fits-fr" : "installer-fits-en"); });
    s.then("cancel", [] { installer()->EndModal(wxID_CANCEL); });
}

// One scenario serves both languages. Each run gets its own environment, so no language setting
// carries over from the first to the second.
TEST(InstallerWindows, EveryTextWholeInBothLanguages) {
    for (const bool french : {false, true}) {
        const auto env = gui::freshEnvironment(french ? "installer-fits-fr" : "installer-fits-en");
        const std::string path = writeDistribution(env.homeDir);
        std::vector<std::string> args = {path};
        if (french) args.push_back("/f");
        EXPECT_EQ(gui::runScenario("installer_fits", args, env), 0) << (french ? "French" : "English");
    }
}

TEST(InstallerWindows, DistributionInstallsReportsAndEnds) {
    const auto env = gui::freshEnvironment("installer");
    const std::string path = writeDistribution(env.homeDir);
    EXPECT_EQ(gui::runScenario("installer_installs", {path}, env), 0);
    const std::string t = env.homeDir + "/target";
    // The name patterns differ by form: structured files go into a plain division folder, Word
    // files into E or F plus the division, with ES or FD before the section number.
    for (const char* f : {"Structured/03/092116.sgm", "Structured/05/092116.sgm", "Word English/E03/ES092116.rtf",
                          "Word English/E05/ES092116.rtf", "Word French/F03/FD092116.rtf",
                          "Word French/F05/FD092116.rtf"})
        EXPECT_TRUE(fs::exists(t + "/" + f)) << f;
    const RegistryFile user(env.registryDir + "/user.reg", false);
    EXPECT_EQ(user.string(kFoldersKey, "Professional"), t + "/Structured/");
    EXPECT_EQ(user.string(kFoldersKey, "WordEnglish"), t + "/Word English/");
    EXPECT_EQ(user.string(kFoldersKey, "WordFrench"), t + "/Word French/");
    // This form was not ticked, so no folder may be stored for it.
    EXPECT_FALSE(user.string(kFoldersKey, "KVTPlusEnglish"));
}

TEST(InstallerWindows, NothingTickedKeepsTheDialogOpen) {
    const auto env = gui::freshEnvironment("installer-none");
    const std::string path = writeDistribution(env.homeDir);
    // The scenario ends with Cancel, so the checks below also show that cancelling stores no
    // folder.
    EXPECT_EQ(gui::runScenario("installer_nothing_ticked", {path}, env), 0);
    // A program that ended without showing the installer wrote nothing either.
    EXPECT_TRUE(gui::stepDone(env, "the installer comes up in front"));
    EXPECT_TRUE(gui::stepDone(env, "the dialog stays, in front"));
    EXPECT_FALSE(fs::exists(env.homeDir + "/target"));
    const RegistryFile user(env.registryDir + "/user.reg", false);
    EXPECT_FALSE(user.string(kFoldersKey, "Professional"));
}
