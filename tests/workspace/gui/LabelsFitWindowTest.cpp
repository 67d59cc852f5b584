// Every dialog, property page and list of the program in each interface
// language: no text wider than its control, no list header cut, no tab
// hidden behind the notebook's scroll arrows, our labels on the stock
// buttons and keyboard accelerators unique in each menu.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/generic/msgdlgg.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../AnsweringPrompter.h"
#include "app/headereditor/CChildHeaderFrm.h"
#include "app/headereditor/KVTHeaderControls.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/SmallDialogs.h"
#include "app/shell/WxText.h"
#include "common/SRSummary.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/app/gui/WindowFit.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/dialogs/ExternalSectionDialogs.h"
#include "workspace/dialogs/OutputDialogs.h"
#include "workspace/dialogs/ProjectLinkDialogModels.h"
#include "workspace/dialogs/ProjectLinkDialogs.h"
#include "workspace/divisiontitles/CChildDivnFrm.h"
#include "workspace/divisiontitles/daoEditTitle.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/propertysheets/ProjectPropertySheet.h"
#include "workspace/propertysheets/SystemPropertySheet.h"

namespace {

// Looked up anew at each use, as the main window may not exist yet: the scenario's first step
// tests the result for null before asking whether it is shown.
CMainFrame* frame() { return wxGetApp().mainFrame(); }
bool french() { return g_frenchInterface != 0; }
using gui::fits;
// The language suffix keeps the two runs' photographs apart: "fit-about" becomes "fit-about-en" or
// "fit-about-fr".
std::string shot(const std::string& name) { return name + (french() ? "-fr" : "-en"); }

// Accelerators unique among a menu's items; its submenus the same.
bool acceleratorsUnique(wxMenu* menu, const std::string& what) {
    // Maps each upper-cased accelerator to the label that took it. Submenus start with a map of
    // their own, so the same letter may be used once on each level.
    std::map<wxChar, wxString> taken;
    bool ok = true;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        const wxString text = item->GetItemLabel();
        // Stops one short of the end so that text[i + 1] exists; an '&' as the last character
        // marks no key.
        for (std::size_t i = 0; i + 1 < text.length(); ++i) {
            if (text[i] != '&') continue;
            // A doubled "&&" is a literal ampersand. Skipping both characters keeps the second
            // from being read as a marker: in "A && &B" the key is B.
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            const wxChar key = wxToupper(text[i + 1]);
            if (taken.count(key)) {
                // Kept for the life of the process, so a menu checked repeatedly reports the same
                // clash once. Only the message is held back; the result is still false.
                static std::set<std::string> told;
                if (told.insert(what + toUtf8(text)).second)
                    std::fprintf(stderr, "%s: Alt+%c opens \"%s\" and \"%s\"\n", what.c_str(), static_cast<char>(key),
                                 toUtf8(taken[key]).c_str(), toUtf8(text).c_str());
                ok = false;
            }
            // The later label replaces the earlier one, so a third item with the same key is
            // reported against the second.
            taken[key] = text;
            break;
        }
        // The recursive call stands before "&& ok", so submenus are still searched, and their
        // clashes printed, after one has been found.
        if (wxMenu* sub = item->GetSubMenu()) ok = acceleratorsUnique(sub, what + " > " + toUtf8(text)) && ok;
    }
    return ok;
}

// Compares the menu titles with one another, then hands each menu to acceleratorsUnique. Titles
// and items are kept in separate maps: a title "&File" does not clash with an item "&Find" below
// it.
bool menuBarUnique(wxMenuBar* bar) {
    std::map<wxChar, wxString> taken;
    bool ok = true;
    for (std::size_t m = 0; m < bar->GetMenuCount(); ++m) {
        const wxString text = bar->GetMenuLabel(m);
        const int at = text.Find('&');
        // wxNOT_FOUND is -1, so it is ruled out before the cast to an unsigned type. The second
        // test drops a title that ends in '&'.
        if (at != wxNOT_FOUND && static_cast<std::size_t>(at) + 1 < text.length()) {
            const wxChar key = wxToupper(text[at + 1]);
            if (taken.count(key)) {
                std::fprintf(stderr, "menu bar: Alt+%c opens \"%s\" and \"%s\"\n", static_cast<char>(key),
                             toUtf8(taken[key]).c_str(), toUtf8(text).c_str());
                ok = false;
            }
            taken[key] = text;
        }
        ok = acceleratorsUnique(bar->GetMenu(m), toUtf8(text)) && ok;
    }
    return ok;
}

// One non-modal dialog at a time: made, shown, checked, photographed, gone.
wxDialog* g_dialog = nullptr;
// Made anew by checkDialog before each dialog; the make functions that need a prompter dereference
// this pointer.
std::shared_ptr<AnsweringPrompter> g_prompter;
// This and the following objects are handed to the dialogs. They stand at file scope because a
// dialog stays open after the lambda that made it has returned, when a local would be gone.
ExternalSectionInfo g_external;
ProjectLinkInfo g_link;
PrintRequest g_request;
EditSessionOptions g_options;
SectionExportOptions g_export;
std::uint8_t g_filter = 0;
SRSummary g_summary;

// Queues the steps for one dialog. make is called inside the first step and not while the scenario
// is being put together; g_dialog carries the result to the later steps, so one dialog must be
// closed before the next is made.
void checkDialog(gui::Scenario& s, const std::string& name, std::function<wxDialog*()> make) {
    s.then("make " + name, [make] {
        // Has to come before make(), which may dereference g_prompter; for the first dialog it
        // would still be null.
        g_prompter = std::make_shared<AnsweringPrompter>();
        g_dialog = make();
        g_dialog->Show();
    });
    // The width test waits out a dialog that is already on screen but has not been given its real
    // size, which would upset the text measurements that follow.
    s.step(name + " shown", [] { return g_dialog->IsShownOnScreen() && g_dialog->GetSize().x > 50; });
    s.expect(name + " shows every text whole", [name] { return fits(g_dialog, name); });
    s.then("photograph " + name, [name] { gui::saveScreenshot(shot("fit-" + name)); });
    // Destroy() is used instead of delete because wxWidgets puts off freeing a top-level window
    // until its pending events are done. The pointer is cleared at once so that no later step
    // takes it for a live dialog.
    s.then("close " + name, [] {
        g_dialog->Destroy();
        g_dialog = nullptr;
    });
}

// Finds a visible property sheet by its class, or null. The sheet is made by the program's own
// command, so the test holds no pointer to it and searches again in each step.
template <class Sheet>
Sheet* shownSheet() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<Sheet*>(w); t && t->IsShown()) return t;
    return nullptr;
}

// Walks through a modal property sheet page by page. The number of pages is unknown until the
// sheet is open, yet the steps are queued before that, so steps are laid out for seven pages and
// those past the last do nothing. With four pages, indexes 4 to 6 pass without a check or a
// photograph. A sheet of more than seven pages would need a higher limit.
template <class Sheet>
void checkSheet(gui::Scenario& s, const std::string& name, int command) {
    // Posted and not called directly: the sheet runs modally, and a direct call would not return
    // until it was closed.
    s.then("open " + name, [command] { gui::postCommand(command); });
    s.step(name + " shown", [] { return shownSheet<Sheet>() && shownSheet<Sheet>()->IsShownOnScreen(); });
    for (std::size_t page = 0; page < 7; ++page) {
        const std::string what = name + "-" + std::to_string(page + 1);
        // Selects the page only if it is not already the current one; an index past the last page
        // counts as done.
        s.step("page " + what, [page] {
            wxBookCtrlBase* book = shownSheet<Sheet>()->GetBookCtrl();
            if (page < book->GetPageCount() && book->GetSelection() != static_cast<int>(page))
                book->SetSelection(page);
            return true;
        });
        // A step of its own, so the check and the photograph wait until the newly selected page is
        // really on screen.
        s.step("page shown " + what, [page] {
            wxBookCtrlBase* book = shownSheet<Sheet>()->GetBookCtrl();
            return page >= book->GetPageCount() || book->GetPage(page)->IsShownOnScreen();
        });
        s.expect(what + " shows every text whole", [page, what] {
            Sheet* sheet = shownSheet<Sheet>();
            return page >= sheet->GetBookCtrl()->GetPageCount() || fits(sheet, what);
        });
        s.then("photograph " + what, [page, what] {
            if (page < shownSheet<Sheet>()->GetBookCtrl()->GetPageCount()) gui::saveScreenshot(shot("fit-" + what));
        });
    }
    // EndModal ends the sheet's modal loop with Cancel. The next step waits until the sheet is no
    // longer shown, so that the following command does not meet a sheet still open.
    s.then("close " + name, [] { shownSheet<Sheet>()->EndModal(wxID_CANCEL); });
    s.step(name + " closed", [] { return shownSheet<Sheet>() == nullptr; });
}

// Looks the column up by its model column, 2, and not by its position in the control. Returns null
// when no column shows that model column.
wxDataViewColumn* historyColumn() {
    wxDataViewCtrl* list = gui::projectFrame()->list();
    for (unsigned i = 0; i < list->GetColumnCount(); ++i)
        if (list->GetColumn(i)->GetModelColumn() == 2) return list->GetColumn(i);
    return nullptr;
}
// The width before the column is narrowed, kept so a later step can put it back.
int g_historyWidth = 0;

// Finds a visible message box of the generic wxWidgets class, or null. A native message box would
// not be found here.
wxGenericMessageDialog* shownBox() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsShown()) return box;
    return nullptr;
}

}  // namespace

// The sample project is opened first because the section list, the context menu and several
// dialogs work on it. The windows then follow one at a time, each closed before the next opens, so
// that every photograph and search meets the window meant.
KVT_GUI_SCENARIO(every_window_fits) {
    s.step("main window shown", [] { return frame() && frame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.then("open the sample project", [] { gui::postCommand(cmd::ID_SAMPLE_PROJECT); });
    s.step("list filled", [] { return gui::projectFrame() && gui::projectFrame()->rowCount() > 3; });
    s.expect("menu accelerators are unique", [] { return menuBarUnique(frame()->GetMenuBar()); });
    s.expect("the section list's headers are whole or end in an ellipsis", [] {
        return fits(gui::projectFrame()->list(), "section list");
    });
    // A header too narrow for its title's first three letters beside the
    // ellipsis is cut, though it ends in one.
    s.then("narrow the History column to little more than its ellipsis", [] {
        wxDataViewColumn* history = historyColumn();
        g_historyWidth = history->GetWidth();
        history->SetWidth(30);
    });
    // Proves that the check itself can fail: the narrowed header must be among the reported cuts.
    // rfind with position 0 tests for a prefix, so any text after the quoted title is ignored.
    s.step("the History header is found cut", [] {
        const std::string title = toUtf8(historyColumn()->GetTitle());
        for (const std::string& cut : gui::cuts(gui::projectFrame()->list()))
            if (cut.rfind("list header \"" + title + "\"", 0) == 0) return true;
        return false;
    });
    s.then("photograph " "fit-shortened-header", [] { gui::saveScreenshot(shot("fit-shortened-header")); });
    s.then("its width back", [] { historyColumn()->SetWidth(g_historyWidth); });
    // Waits, as the control may lay out its headers some time after SetWidth; the checks that
    // follow need the list free of cuts again.
    s.step("whole or shortened again", [] { return gui::cuts(gui::projectFrame()->list()).empty(); });
    // The context menu is asked for next, with this row selected.
    s.then("select a section", [] { gui::selectListRow(gui::projectFrame(), 1); });
    s.expect("the context menu's accelerators are unique", [] {
        // The unique_ptr deletes the menu after the check, since it is never popped up or attached
        // to a window.
        std::unique_ptr<wxMenu> menu(gui::projectFrame()->contextMenu());
        return menu && acceleratorsUnique(menu.get(), "context menu");
    });
    s.then("photograph " "fit-project-window", [] { gui::saveScreenshot(shot("fit-project-window")); });

    checkDialog(s, "about", [] { return new CAboutDlg(frame(), wxGetApp().texts()); });
    checkDialog(s, "reset-preferences", [] { return new SysPrefsReset(frame(), wxGetApp().texts()); });
    checkDialog(s, "upper-case", [] { return new Titles2Uppercase(0, frame(), wxGetApp().texts()); });
    checkDialog(s, "add-external", [] {
        g_external.reset();
        return new AddExternalSection(g_external, frame(), *g_prompter, *g_kvtpio);
    });
    // reset() clears what the add-external dialog may have left in the shared g_external before
    // the kind is set.
    checkDialog(s, "edit-external", [] {
        g_external.reset();
        g_external.kind = 2;
        return new EditExternalSection(g_external, frame(), *g_prompter);
    });
    checkDialog(s, "link", [] {
        // Static because the dialog goes on using the probe after this lambda has returned.
        static StoreProjectProbe probe(*g_kvtpio);
        g_link = {};
        return new AddLinkToProject(g_link, frame(), *g_prompter, probe);
    });
    checkDialog(s, "copy", [] { return new Copy2Project(frame()); });
    checkDialog(s, "export", [] { return new ProjectExport(g_export, frame()); });
    checkDialog(s, "print-range", [] {
        g_request = {};
        return new PrintRange(true, &g_options, g_request, frame(), *g_prompter, french(), false, false);
    });
    checkDialog(s, "section-check", [] {
        return new SectFilter(g_filter, 0, SectionCheckFacts{}, &g_summary, &g_summary, frame(), french());
    });
    checkDialog(s, "references", [] { return new SectReferences(g_summary, "011100", frame()); });
    checkDialog(s, "standards", [] { return new SectStandards(g_summary, "011100", frame()); });
    // \xE9 is the letter e with an acute accent in the single-byte Western code page. Each escape
    // ends where it should because the letters after it, n and r, are not hexadecimal digits.
    checkDialog(s, "division-title", [] { return new daoEditTitle(frame(), {"01", "General", "G\xE9n\xE9ral"}, french()); });
    checkDialog(s, "number-formats", [] { return new InfoHeaderSectionFormat(frame()); });
    checkSheet<ProjectPropertySheet>(s, "project-sheet", cmd::ID_PROJECT_PROPERTIES);
    checkSheet<SystemPropertySheet>(s, "preferences", cmd::ID_SYSTEM_PROPERTIES);

    s.then("ask message 114", [] {
        // The message box is modal and message() returns only when it is closed. CallAfter lets
        // this step finish first, so that the next steps can examine the box and close it.
        wxTheApp->CallAfter([] {
            wxGetApp().prompter().message("114", kProgramTitle, MessageIcon::Warning, MessageButtons::AbortRetryIgnore);
        });
    });
    s.step("the box is shown", [] { return shownBox() && shownBox()->IsShownOnScreen(); });
    s.expect("its buttons speak the interface language", [] { return fits(shownBox(), "message 114"); });
    s.then("photograph " "fit-message-114", [] { gui::saveScreenshot(shot("fit-message-114")); });
    // Ending the modal loop lets the pending message() call return; any answer would do, as the
    // result is not used.
    s.then("abort", [] { shownBox()->EndModal(wxID_CANCEL); });
    s.step("the box closed", [] { return shownBox() == nullptr; });

    s.then("open the division titles", [] { gui::postCommand(cmd::ID_DIVISION_TITLES); });
    // Accepts the window either as a top-level window or as the main frame's active child. The
    // check below goes on to require the active child.
    s.step("division titles shown", [] {
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<CChildDivnFrm*>(w)) return true;
        return dynamic_cast<CChildDivnFrm*>(frame()->GetActiveChild()) != nullptr;
    });
    s.expect("its radio buttons and headers are whole", [] {
        auto* divisions = dynamic_cast<CChildDivnFrm*>(frame()->GetActiveChild());
        return divisions && fits(divisions, "division titles");
    });
    s.then("photograph " "fit-division-titles", [] { gui::saveScreenshot(shot("fit-division-titles")); });
    // Close(true) forces the close, so the window cannot veto it.
    s.then("close the division titles", [] { frame()->GetActiveChild()->Close(true); });

    // The same call opens and closes the header window, so it must be made exactly twice, with the
    // wait for the window in between.
    s.then("open the header window", [] { gui::projectView()->toggleHeaderDocument(); });
    s.step("header window shown", [] {
        CChildHeaderFrm* header = gui::projectView() ? gui::projectView()->headerFrame() : nullptr;
        return header && header->IsShownOnScreen();
    });
    // The labels are compared word for word, because a button left in the other language could
    // still fit its text. fits() comes before "&& language", so cut texts are reported even when a
    // label is wrong.
    s.expect("its buttons speak the interface language from the start", [] {
        KVTHeaderControls* controls = gui::projectView()->headerFrame()->controls();
        auto* resize = dynamic_cast<wxButton*>(controls->FindWindow(1131));
        auto* change = dynamic_cast<wxButton*>(controls->FindWindow(1132));
        const bool language = resize && change &&
                              resize->GetLabel() == (french() ? "Tailler" : "Resize") &&
                              change->GetLabel() == (french() ? "Modifier" : "Change");
        return fits(gui::projectView()->headerFrame(), "header window") && language;
    });
    s.then("photograph " "fit-header-window", [] { gui::saveScreenshot(shot("fit-header-window")); });
    s.then("close the header window", [] { gui::projectView()->toggleHeaderDocument(); });
    s.closeMainWindow();
}

TEST(LabelsFit, EveryWindowInEnglish) {
    EXPECT_EQ(gui::runScenario("every_window_fits", {}, gui::freshEnvironment("fit-en"), 300), 0);
}

// The same scenario again with the switch /f, which makes french() true and so changes the
// expected labels and the photograph names.
TEST(LabelsFit, EveryWindowInFrench) {
    EXPECT_EQ(gui::runScenario("every_window_fits", {"/f"}, gui::freshEnvironment("fit-fr"), 300), 0);
}
