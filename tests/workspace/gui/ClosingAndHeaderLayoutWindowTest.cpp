// Closing the last project leaves no selection or header summary in the
// status bar; Tools > New/Open Header Layout show the active project's
// page header as the project window's own command does, and say so when no
// project window is open; the first window gives the Title column room.

#include <gtest/gtest.h>

#include <wx/dataview.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/statusbr.h>

#include <cstdio>
#include <string>

#include "app/headereditor/CChildHeaderFrm.h"
#include "app/headereditor/KVTHeaderItem.h"
#include "app/headereditor/KVTSplit.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "common/HeaderLayout.h"
#include "platform/MessageTexts.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/app/gui/WindowFit.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"

using gui::openSample;
using gui::waitForStart;

namespace {

CMainFrame* frame() { return wxGetApp().mainFrame(); }

using gui::projectFrame;
using gui::projectView;

wxGenericMessageDialog* box() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxGenericMessageDialog*>(w); d && d->IsShown()) return d;
    return nullptr;
}

std::size_t documentCount() { return frame()->GetDocumentManager()->GetDocumentsVector().size(); }
std::size_t g_documents = 0;

wxString statusText(int pane) { return frame()->GetStatusBar()->GetStatusText(pane); }

// The header window shows the section's header: its project line pane
// holds text laid in from the section.
bool headerShown() {
    CChildHeaderFrm* header = projectView() ? projectView()->headerFrame() : nullptr;
    if (!header || !header->IsShown() || !header->headerArea()) return false;
    KVTHeaderItem* project = header->headerArea()->itemPane(HeaderLayout::ItemP);
    KVTHeaderItem* title = header->headerArea()->itemPane(HeaderLayout::ItemS);
    return project && title && !project->GetValue().Trim().IsEmpty() && !title->GetValue().Trim().IsEmpty() &&
           header->controls() != nullptr && project->IsShownOnScreen();
}

void headerLayoutCommand(gui::Scenario& s, int command, const char* name) {
    s.then(std::string("Tools > ") + name, [command] { gui::postCommand(command); });
    s.step("the header window shows the current section's header", [] { return headerShown(); });
    s.screenshot(std::string("tools-") + (command == cmd::ID_HEADER_LAYOUT_NEW ? "new" : "open") + "-header-layout");
    s.then("close it", [] { projectView()->headerFrame()->Close(true); });
    s.step("closed", [] { return projectView()->headerFrame() == nullptr; });
}

}  // namespace

KVT_GUI_SCENARIO(closing_leaves_no_selection_and_header_commands) {
    waitForStart(s);
    // The program starts with a new project: it goes first.
    s.then("File > Close the new project", [] { gui::postCommand(cmd::ID_FILE_CLOSE); });
    s.step("no project open", [] { return documentCount() == 0; });
    s.then("Tools > New Header Layout without a project", [] {
        wxGetApp().CallAfter([] { gui::postCommand(cmd::ID_HEADER_LAYOUT_NEW); });
    });
    s.step("told that no project window is open", [] {
        return box() != nullptr && box()->GetMessage() == fromAnsi(wxGetApp().texts().namedOr(
                                                               "hdr.noproject", "(missing)"));
    });
    s.expect("under the program's title in the interface's language",
             [] { return box()->GetTitle() == fromAnsi(programTitle()); });
    s.screenshot("header-layout-without-a-project");
    s.then("OK", [] { box()->EndModal(wxID_OK); });
    s.step("answered, and no header window", [] {
        if (box()) return false;
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<CChildHeaderFrm*>(w)) return false;
        return true;
    });

    openSample(s);
    s.then("select a section", [] { gui::selectListRow(projectFrame(), 1); });
    s.expect("counted in the status bar, its header summarised", [] {
        const std::string counted = MessageTexts::current().format(153, "%1 section(s) selected.", {"1"});
        return statusText(0) == fromAnsi(counted) && !statusText(1).Trim().IsEmpty();
    });
    headerLayoutCommand(s, cmd::ID_HEADER_LAYOUT_NEW, "New Header Layout");
    headerLayoutCommand(s, cmd::ID_HEADER_LAYOUT_OPEN, "Open Header Layout");

    // A new tab in front: the status bar speaks of it, not of the sample.
    s.then("select a section again, then File > New", [] {
        gui::selectListRow(projectFrame(), 1);
        g_documents = documentCount();
        gui::postCommand(cmd::ID_FILE_NEW);
    });
    s.step("the new empty tab in front", [] {
        return documentCount() == g_documents + 1 && projectFrame() && projectFrame()->rowCount() == 0 &&
               projectFrame()->IsShownOnScreen();
    });
    s.expect("no selection count or header summary carried over from the sample", [] {
        // Nothing is selected in it yet.
        return statusText(0).Trim().IsEmpty() && statusText(1).Trim().IsEmpty();
    });
    s.screenshot("new-tab-status-bar");
    s.then("File > Close the new tab", [] { gui::postCommand(cmd::ID_FILE_CLOSE); });
    s.step("back to the sample", [] {
        return documentCount() == g_documents && projectFrame() && projectFrame()->rowCount() > 3;
    });

    s.then("File > Close", [] {
        g_documents = documentCount();
        gui::postCommand(cmd::ID_FILE_CLOSE);
    });
    s.step("closed", [] { return documentCount() == g_documents - 1 && !projectFrame(); });
    s.expect("no selection count and no header summary left", [] {
        return statusText(0).Trim().IsEmpty() && statusText(1).Trim().IsEmpty() && statusText(2).Trim().IsEmpty();
    });
    s.screenshot("closed-status-bar");
    s.closeMainWindow();
}

// --- The first window -----------------------------------------------------------------

namespace {

// The Title column in the list: where it starts on screen and how wide it is.
bool titleColumnShown() {
    wxDataViewCtrl* list = projectFrame()->list();
    int start = 0;
    int width = 0;
    for (unsigned position = 0; position < list->GetColumnCount(); ++position) {
        for (unsigned i = 0; i < list->GetColumnCount(); ++i) {
            wxDataViewColumn* c = list->GetColumn(i);
            if (list->GetColumnPosition(c) != static_cast<int>(position)) continue;
            if (c->GetModelColumn() == 7) width = c->GetWidth();
            else if (width == 0) start += c->GetWidth();
        }
    }
    const int shown = list->GetClientSize().GetWidth() - start;
    // Told once for each layout seen while the check waits.
    static std::string told;
    const std::string layout = "[gui] main window " + std::to_string(frame()->GetSize().GetWidth()) + "x" +
                               std::to_string(frame()->GetSize().GetHeight()) + ", list " +
                               std::to_string(list->GetClientSize().GetWidth()) + " wide, title at " +
                               std::to_string(start) + ", " + std::to_string(width) + " wide, " +
                               std::to_string(shown) + " of it shown\n";
    if (layout != told) std::fputs((told = layout).c_str(), stderr);
    // The room the other columns' fixed widths leave it, on screen: about
    // 150 px at this size, in either language.
    return width >= 140 && shown >= 140;
}

}  // namespace

KVT_GUI_SCENARIO(first_window_title_column) {
    waitForStart(s);
    s.expect("the main window at its first size", [] {
        return frame()->GetSize() == wxSize(900, 640) && !frame()->IsMaximized();
    });
    openSample(s);
    s.step("the Title column has its room, on screen", [] { return titleColumnShown(); });
    // A title wider than its column ends in an ellipsis and shows whole
    // under the pointer; none is simply cut.
    s.expect("the list's headers whole or shortened", [] { return gui::fits(projectFrame()->list(), "section list"); });
    s.then("photograph the first window", [] {
        gui::saveScreenshot(g_frenchInterface ? "first-window-title-column-fr" : "first-window-title-column-en");
    });
    s.closeMainWindow();
}

TEST(ClosingAndHeaderLayout, NoStateLeftAndTheHeaderCommandsShowTheHeaderInEnglish) {
    EXPECT_EQ(gui::runScenario("closing_leaves_no_selection_and_header_commands", {},
                               gui::freshEnvironment("close-header-en"), 120),
              0);
}

TEST(ClosingAndHeaderLayout, NoStateLeftAndTheHeaderCommandsShowTheHeaderInFrench) {
    EXPECT_EQ(gui::runScenario("closing_leaves_no_selection_and_header_commands", {"/f"},
                               gui::freshEnvironment("close-header-fr"), 120),
              0);
}

TEST(ClosingAndHeaderLayout, TheFirstWindowShowsTheTitleColumnInEnglish) {
    EXPECT_EQ(gui::runScenario("first_window_title_column", {}, gui::freshEnvironment("first-title-en"), 120), 0);
}

TEST(ClosingAndHeaderLayout, TheFirstWindowShowsTheTitleColumnInFrench) {
    EXPECT_EQ(gui::runScenario("first_window_title_column", {"/f"}, gui::freshEnvironment("first-title-fr"), 120), 0);
}
