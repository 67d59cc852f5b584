// The property sheets opened from their commands, as a user works them.

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/generic/msgdlgg.h>
#include <wx/textctrl.h>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "platform/PrinterDeviceContext.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/propertysheets/ProjectPropertySheet.h"
#include "workspace/propertysheets/SheetControls.h"
#include "workspace/propertysheets/SystemPropertySheet.h"
#include "workspace/propertysheets/WxProjectSheetHost.h"

using gui::openSample;
using gui::waitForStart;

namespace {

// Works the project and system property sheets through their commands and checks what OK stores in
// the project header or the settings, and what the project window then shows. Each scenario opens
// a sheet, finds it again in every step with shown(), fills its controls by id and presses a
// button with press(). Where a message box may come up, the press is queued with CallAfter,
// because a modal box would otherwise hold the step that has to answer it. The project's slot is
// noted in g_slot while its window is active, and header() reads the stored values through it.
CMainFrame* frame() { return wxGetApp().mainFrame(); }

using gui::projectFrame;
using gui::projectView;

// Finds the first visible top-level window of type T. A dialog that still exists but is hidden
// does not count, so nullptr serves as the sign that a sheet or message has closed.
template <class T>
T* shown() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<T*>(w); t && t->IsShown()) return t;
    return nullptr;
}

// Hands the click straight to the button's handler, so what OK does has been done when this
// returns. If the handler opens a modal box, it returns only after that box is closed. The id must
// belong to a control of the dialog, as the result of FindWindow is used unchecked.
void press(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}

// ChangeValue sends no text event, unlike SetValue. The id must be a text control on that very
// page, since the cast is not checked.
void setPageText(wxPropertySheetDialog* sheet, std::size_t page, int id, const char* text) {
    wxWindow* p = sheet->GetBookCtrl()->GetPage(page);
    static_cast<wxTextCtrl*>(p->FindWindow(id))->ChangeValue(wxString::FromUTF8(text));
}

// Slot 0 counts as no project; the first scenario tests for that before it uses the slot.
int g_slot = 0;
int g_lineLength = 0;

// Looked up anew on each call, so a check reads what is stored at that moment. It needs g_slot to
// be set by an earlier step.
ProjectHeader& header() { return *g_kvtpio->slotAt(g_slot)->header; }

}  // namespace

KVT_GUI_SCENARIO(project_sheet_width) {
    waitForStart(s);
    openSample(s);
    // The printer is attached before the first question about the line length, and the slot is
    // taken while the sample is the active project.
    s.then("a printer to measure on", [] {
        PrinterDeviceContext::instance().attach("kvt-test-printer");
        g_slot = WxProjectSheetHost::activeProjectSlot();
    });
    s.expect("the main window tells the line length", [] {
        return g_slot != 0 && frame()->switchboard().charactersPerLine(g_slot) > 20;
    });
    s.then("open the project properties", [] { gui::postCommand(cmd::ID_PROJECT_PROPERTIES); });
    s.step("sheet shown", [] { return shown<ProjectPropertySheet>() != nullptr; });
    // The sheet has no Apply button, so OK is the one way these scenarios store a change.
    s.expect("six pages, English title", [] {
        ProjectPropertySheet* sheet = shown<ProjectPropertySheet>();
        return sheet->GetBookCtrl()->GetPageCount() == 6 && sheet->GetTitle() == "Project Properties" &&
               sheet->FindWindow(wxID_APPLY) == nullptr;
    });
    s.screenshot("project-sheet-general");
    // Page 0 is already on show and page 1 gets its own steps below. The page number is captured
    // by value because the lambda runs after the loop has moved on.
    for (int page : {2, 3, 4, 5}) {
        s.then("show page " + std::to_string(page), [page] { shown<ProjectPropertySheet>()->GetBookCtrl()->SetSelection(page); });
        s.screenshot("project-sheet-page-" + std::to_string(page));
    }
    s.then("page format page, a width that does not fit", [] {
        ProjectPropertySheet* sheet = shown<ProjectPropertySheet>();
        sheet->GetBookCtrl()->SetSelection(1);
        // Widths are stored in hundredths, as 8.50 becoming 850 shows below, so 700 would be
        // 70000, more than the 32767 that fit in the 15 bits kept for the width.
        setPageText(sheet, 1, 1040, "700");
        // The refusal is modal: pressed from the event loop, not from this step.
        wxGetApp().CallAfter([] { press(shown<ProjectPropertySheet>(), wxID_OK); });
    });
    s.step("refused with a message", [] { return shown<wxGenericMessageDialog>() != nullptr; });
    s.screenshot("project-sheet-width-refused");
    s.then("close the message", [] { shown<wxGenericMessageDialog>()->EndModal(wxID_OK); });
    // Both halves are needed: the message must be gone and the sheet still there, so that the user
    // can correct the text.
    s.step("the sheet stays open", [] {
        return shown<wxGenericMessageDialog>() == nullptr && shown<ProjectPropertySheet>() != nullptr;
    });
    // The mask 0x7FFF takes the lower 15 bits, so the state of the top bit does not disturb the
    // comparison. 660 is the width the project had before the refused entry.
    s.expect("nothing stored", [] { return (header().defaultFormat.width & 0x7FFF) == 660; });
    s.then("a wider page", [] {
        ProjectPropertySheet* sheet = shown<ProjectPropertySheet>();
        setPageText(sheet, 1, 1040, "8.50");
    });
    s.screenshot("project-sheet-page-format");
    // Pressed directly this time, because this width fits and no message should hold the step.
    s.then("OK", [] { press(shown<ProjectPropertySheet>(), wxID_OK); });
    s.step("sheet closed", [] { return shown<ProjectPropertySheet>() == nullptr; });
    // 8.50 times 100 gives 850.
    s.expect("width stored", [] { return (header().defaultFormat.width & 0x7FFF) == 850; });
    s.expect("and the project window shows the project changed", [] {
        return projectFrame()->GetDocument()->IsModified() && projectFrame()->GetTitle().EndsWith("*");
    });
    // The line length is measured again after the change, since the wider page allows more
    // characters. The header layout must have exactly that many columns, and more than 72 of them,
    // so a layout left at its old width fails.
    s.expect("header refitted to the new line length", [] {
        g_lineLength = frame()->switchboard().charactersPerLine(g_slot);
        return g_lineLength > 72 && header().customLayout == 1 && header().layout.columnCount == g_lineLength;
    });
    s.screenshot("project-sheet-applied");
    // Close asks its questions in modal boxes, so it is queued and the following steps stay free
    // to answer them. The two boxes are of the same class and come one after the other, so the
    // first has to be ended before the second can be waited for.
    s.then("close the main window", [] { wxGetApp().CallAfter([] { frame()->Close(); }); });
    s.step("asked to save the changed project", [] { return shown<wxGenericMessageDialog>() != nullptr; });
    s.then("do not save", [] { shown<wxGenericMessageDialog>()->EndModal(wxID_NO); });
    s.step("asked about the unsaved section changes", [] { return shown<wxGenericMessageDialog>() != nullptr; });
    // The box reports its Ignore choice as wxID_NO, the same id that means No in the box before.
    s.then("discard them (Ignore)", [] { shown<wxGenericMessageDialog>()->EndModal(wxID_NO); });
}

KVT_GUI_SCENARIO(system_preferences_by_division) {
    waitForStart(s);
    // Set before the sheet opens, so that it meets a value outside its two buttons. The later
    // check for 0 shows that OK does not replace such a value.
    s.then("a header layout setting no button stands for", [] { g_sysio->settings.DefaultNewProjectHeaderLayout = 0; });
    s.then("open the system preferences", [] { gui::postCommand(cmd::ID_SYSTEM_PROPERTIES); });
    s.step("sheet shown", [] { return shown<SystemPropertySheet>() != nullptr; });
    // Pages are counted from 0, so index 3 is the fourth page; the steps below rely on these
    // positions.
    s.expect("seven pages in order", [] {
        wxBookCtrlBase* book = shown<SystemPropertySheet>()->GetBookCtrl();
        return book->GetPageCount() == 7 && book->GetPageText(3) == "List and Tree" &&
               book->GetPageText(4) == "Section Viewer";
    });
    s.expect("no layout button chosen", [] {
        wxWindow* page = shown<SystemPropertySheet>()->GetBookCtrl()->GetPage(1);
        return !static_cast<wxRadioButton*>(page->FindWindow(1088))->GetValue() &&
               !static_cast<wxRadioButton*>(page->FindWindow(1089))->GetValue();
    });
    // SetValue on a check box sends no event, so it is the OK below that has to pick up the new
    // state.
    s.then("tick list by division", [] {
        SystemPropertySheet* sheet = shown<SystemPropertySheet>();
        sheet->GetBookCtrl()->SetSelection(3);
        static_cast<wxCheckBox*>(sheet->GetBookCtrl()->GetPage(3)->FindWindow(1023))->SetValue(true);
    });
    s.screenshot("system-preferences-list-and-tree");
    s.then("OK", [] { press(shown<SystemPropertySheet>(), wxID_OK); });
    s.step("sheet closed", [] { return shown<SystemPropertySheet>() == nullptr; });
    // The second half matters as much as the first: the layout setting nobody touched must still
    // be 0.
    s.expect("stored in memory", [] {
        return g_sysio->settings.ViewSectionListByDivision == 1 && g_sysio->settings.DefaultNewProjectHeaderLayout == 0;
    });
    // The sample is opened only after the preference is stored, so its window has to start with
    // the grouping and is not regrouped later.
    openSample(s);
    s.expect("the list is grouped by division", [] {
        const auto& rows = projectFrame()->viewers().rows();
        return projectFrame()->listByDivision == 1 && !rows.empty() && rows.front().summary;
    });
    s.screenshot("system-preferences-project-by-division");
    // The language is changed before the sheet is opened again, because the check is on a newly
    // built sheet.
    s.then("switch the interface to French", [] { g_sysio->settings.InterfaceFrench = 1; });
    s.then("reopen the project properties", [] { gui::postCommand(cmd::ID_PROJECT_PROPERTIES); });
    s.step("sheet shown", [] { return shown<ProjectPropertySheet>() != nullptr; });
    // The title is written in ANSI bytes, E9 being the accented e, and converted before the
    // comparison. The escapes end where they should because the t and the s after them are no hex
    // digits.
    s.expect("French title and buttons", [] {
        ProjectPropertySheet* sheet = shown<ProjectPropertySheet>();
        auto label = [&](int id) { return static_cast<wxButton*>(sheet->FindWindow(id))->GetLabel(); };
        return sheet->GetTitle() == fromAnsi("Propri\xE9t\xE9s du projet") && label(wxID_CANCEL) == "Annuler" &&
               label(wxID_HELP) == "Aide";
    });
    s.screenshot("project-sheet-french");
    s.then("Cancel", [] { shown<ProjectPropertySheet>()->EndModal(wxID_CANCEL); });
    s.step("sheet closed", [] { return shown<ProjectPropertySheet>() == nullptr; });
    s.then("back to English for the next start", [] { g_sysio->settings.InterfaceFrench = 0; });
    s.closeMainWindow();
}

TEST(PropertySheets, ProjectWidthChangedAndHeaderRefitted) {
    EXPECT_EQ(gui::runScenario("project_sheet_width", {}, gui::freshEnvironment("ps-width"), 120), 0);
}

TEST(PropertySheets, PreferencesGroupNewListsByDivisionAndFrenchSheet) {
    EXPECT_EQ(gui::runScenario("system_preferences_by_division", {}, gui::freshEnvironment("ps-prefs"), 120), 0);
}

// The main frame's options-changed message reaches the active project window.
KVT_GUI_SCENARIO(options_changed_reach_project_window) {
    waitForStart(s);
    openSample(s);
    s.expect("the project window is the main frame's project frame", [] {
        // The cast turns the frame into its ProjectFramePort part, so that both sides of the
        // comparison point to the same kind of object.
        return frame()->activeProjectFrame() == static_cast<ProjectFramePort*>(projectFrame());
    });
    // The first argument names the option and the second its value: 1, 1 turns the grouping on,
    // and 1, 0 further down turns it off again.
    s.then("list by division, from the preferences' message", [] { frame()->switchboard().optionsChanged(1, 1); });
    s.step("the list is grouped by division", [] {
        const auto& rows = projectFrame()->viewers().rows();
        return projectFrame()->listByDivision == 1 && !rows.empty() && rows.front().summary;
    });
    // 1234 is a number the filling would hardly give by itself. The label must end up with the
    // count from the viewers, so a label still showing 1234 fails.
    s.then("a hidden count", [] { frame()->switchboard().optionsChanged(3, 1234); });
    s.expect("the refill that follows shows the filling's own count", [] {
        return projectFrame()->countLabel()->GetValue() == fromAnsi(projectFrame()->viewers().hiddenCountText());
    });
    s.screenshot("options-changed-by-division");
    // Turning the option off again shows that the heading rows are taken out of the list, not just
    // that they can be added.
    s.then("back to the list by number", [] { frame()->switchboard().optionsChanged(1, 0); });
    s.step("no heading rows", [] {
        const auto& rows = projectFrame()->viewers().rows();
        return projectFrame()->listByDivision == 0 && !rows.empty() && !rows.front().summary;
    });
    s.closeMainWindow();
}

TEST(PropertySheets, OptionsChangedReachTheProjectWindow) {
    EXPECT_EQ(gui::runScenario("options_changed_reach_project_window", {}, gui::freshEnvironment("ps-options"), 120), 0);
}

// An empty width and margins of 0 or no number are stored as 0 without a
// word; only a value the fields cannot hold is refused.
KVT_GUI_SCENARIO(project_sheet_zero_texts) {
    waitForStart(s);
    openSample(s);
    // Noted while the sample is active, since header() goes on using this slot after the sheet has
    // closed.
    s.then("note the slot", [] { g_slot = WxProjectSheetHost::activeProjectSlot(); });
    s.then("open the project properties", [] { gui::postCommand(cmd::ID_PROJECT_PROPERTIES); });
    s.step("sheet shown", [] { return shown<ProjectPropertySheet>() != nullptr; });
    // Field 1040 is the width and 1047 to 1050 are the four margins. Each margin gets a different
    // text that has to end as 0, so every way of reading a zero is covered in one OK.
    s.then("page format: no width, margins 0, empty, no number and -0", [] {
        ProjectPropertySheet* sheet = shown<ProjectPropertySheet>();
        sheet->GetBookCtrl()->SetSelection(1);
        setPageText(sheet, 1, 1040, "");
        setPageText(sheet, 1, 1047, "0");
        setPageText(sheet, 1, 1048, "");
        setPageText(sheet, 1, 1049, "none");
        setPageText(sheet, 1, 1050, "-0");
    });
    s.screenshot("project-sheet-zero-texts");
    // Queued although no message is expected: if one did come up, the next step could still run
    // and report it.
    s.then("OK", [] { wxGetApp().CallAfter([] { press(shown<ProjectPropertySheet>(), wxID_OK); }); });
    // The missing sheet alone would not be enough, as a message box could still be open.
    s.step("the sheet closes without a message", [] {
        return shown<ProjectPropertySheet>() == nullptr && shown<wxGenericMessageDialog>() == nullptr;
    });
    // The width is compared without its top bit, while the margins are compared whole, as four
    // 16-bit values.
    s.expect("width and margins stored as 0", [] {
        return (header().defaultFormat.width & 0x7FFF) == 0 && header().margins == std::array<std::uint16_t, 4>{0, 0, 0, 0};
    });
    s.screenshot("project-sheet-zero-stored");
    s.then("close the main window", [] { wxGetApp().CallAfter([] { frame()->Close(); }); });
    s.step("asked to save the changed project", [] { return shown<wxGenericMessageDialog>() != nullptr; });
    s.then("do not save", [] { shown<wxGenericMessageDialog>()->EndModal(wxID_NO); });
    s.step("asked about the unsaved section changes", [] { return shown<wxGenericMessageDialog>() != nullptr; });
    s.then("discard them (Ignore)", [] { shown<wxGenericMessageDialog>()->EndModal(wxID_NO); });
}

TEST(PropertySheets, ZeroAndEmptyWidthAndMarginsAreStored) {
    EXPECT_EQ(gui::runScenario("project_sheet_zero_texts", {}, gui::freshEnvironment("ps-zero"), 120), 0);
}
