// The first window fits its list's columns at the first size, wherever the
// window is placed and in whatever order its size, its placement and the
// first fill arrive: the Section column shows whole section numbers and
// the Title keeps its room.

#include <gtest/gtest.h>

#include <wx/dataview.h>
#include <wx/splitter.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "platform/RegistryFile.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/app/gui/WindowFit.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/projectwindow/CChildPFrm.h"

using gui::projectFrame;

namespace {

CMainFrame* frame() { return wxGetApp().mainFrame(); }

// The column of a model column, and the pixels before it on screen.
wxDataViewColumn* column(wxDataViewCtrl* list, unsigned model, int* start = nullptr) {
    wxDataViewColumn* found = nullptr;
    for (unsigned i = 0; i < list->GetColumnCount(); ++i)
        if (list->GetColumn(i)->GetModelColumn() == model) found = list->GetColumn(i);
    if (found && start) {
        *start = 0;
        for (unsigned i = 0; i < list->GetColumnCount(); ++i)
            if (list->GetColumnPosition(list->GetColumn(i)) < list->GetColumnPosition(found))
                *start += list->GetColumn(i)->GetWidth();
    }
    return found;
}

// The Section column holds the row's icon beside the widest section
// number of the list (a five-digit one when it has no rows), and the Title
// column has its room on screen.
bool columnsFitted() {
    CChildPFrm* f = projectFrame();
    if (!f) return false;
    wxDataViewCtrl* list = f->list();
    int widest = list->GetTextExtent("00000").x;
    for (long row = 0; row < f->rowCount(); ++row)
        widest = std::max(widest, list->GetTextExtent(f->rowText(row, 0)).x);
    constexpr int kIconAndPadding = 16 + 4 + 8;
    int titleStart = 0;
    const int section = column(list, 0)->GetWidth();
    const int title = column(list, 7, &titleStart)->GetWidth();
    const int titleShown = list->GetClientSize().GetWidth() - titleStart;
    static std::string told;
    const std::string layout = "[gui] main window at " + std::to_string(frame()->GetPosition().x) + "," +
                               std::to_string(frame()->GetPosition().y) + ", list " +
                               std::to_string(list->GetSize().GetWidth()) + " wide: Section " +
                               std::to_string(section) + " for " + std::to_string(widest + kIconAndPadding) +
                               ", Title " + std::to_string(title) + " (" + std::to_string(titleShown) + " shown)\n";
    if (layout != told) std::fputs((told = layout).c_str(), stderr);
    return section >= widest + kIconAndPadding && title >= 140 && titleShown >= 140 && gui::fits(list, "section list");
}

wxSplitterWindow* mainSplitter() {
    for (wxWindow* w : projectFrame()->GetChildren())
        if (auto* splitter = dynamic_cast<wxSplitterWindow*>(w)) return splitter;
    return nullptr;
}

int g_pane = 0;

// A size event of the project window with the given width, as the toolkit
// sends one (the window itself keeps its size).
void sizeEvent(int width) {
    wxSizeEvent e(wxSize(width, projectFrame()->GetSize().GetHeight()), projectFrame()->GetId());
    e.SetEventObject(projectFrame());
    projectFrame()->GetEventHandler()->ProcessEvent(e);
}

}  // namespace

KVT_GUI_SCENARIO(first_window_columns) {
    gui::waitForStart(s);
    s.expect("the main window at its first size and where it was placed", [] {
        const char* place = std::getenv("KVT_TEST_PLACE");
        const std::string at = std::to_string(frame()->GetPosition().x) + "," +
                               std::to_string(frame()->GetPosition().y);
        return frame()->GetSize() == wxSize(900, 640) && !frame()->IsMaximized() && place &&
               std::string(place).rfind(at + ",", 0) == 0;
    });
    s.step("the new project's columns are fitted", [] { return columnsFitted(); });
    gui::openSample(s);
    s.step("the sample's columns are fitted", [] { return columnsFitted(); });
    s.then("photograph the first window", [] {
        gui::saveScreenshot(g_frenchInterface ? "first-window-columns-fr" : "first-window-columns-en");
    });
    // The window manager passes the window a narrow size and then its own
    // before the list is laid out again.
    s.then("a narrow size, then the window's own", [] {
        sizeEvent(60);
        sizeEvent(projectFrame()->GetSize().GetWidth());
    });
    s.step("the columns are fitted again", [] { return columnsFitted(); });
    // The list gets its width from the splitter alone, after a fit for a
    // narrow one: the splitter puts its bar back where it was asked to.
    s.then("a narrow size", [] {
        g_pane = mainSplitter()->GetSashPosition();
        sizeEvent(60);
    });
    s.step("the list laid out narrow", [] { return projectFrame()->list()->GetSize().GetWidth() < 100; });
    s.then("the splitter's bar back in its place", [] { mainSplitter()->SetSashPosition(g_pane); });
    s.step("the list has its width again", [] { return projectFrame()->list()->GetSize().GetWidth() == g_pane; });
    s.step("and its columns are fitted to it", [] { return columnsFitted(); });
    s.closeMainWindow();
}

namespace {

// Starts the program with its main window placed at left, top (first size).
int startPlaced(int left, int top, const std::vector<std::string>& args, const std::string& name) {
    const gui::RunEnvironment env = gui::freshEnvironment(name);
    RegistryFile user(env.registryDir + "/user.reg", false);
    const std::string place = std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(left + 900) +
                              "," + std::to_string(top + 640);
    if (user.setString("Software\\ZEB\\KVT-Edit Professional\\Settings", "WindowPos", place) != 0) return -1;
    ::setenv("KVT_TEST_PLACE", place.c_str(), 1);
    return gui::runScenario("first_window_columns", args, env, 120);
}

}  // namespace

TEST(FirstWindowColumns, FittedWhereverTheWindowIsPlaced) {
    const struct {
        int left, top;
    } places[] = {{380, 384}, {0, 0}, {250, 120}, {600, 30}};
    for (const auto& p : places)
        EXPECT_EQ(startPlaced(p.left, p.top, {}, "first-columns-en"), 0) << "placed at " << p.left << "," << p.top;
}

TEST(FirstWindowColumns, FittedWhereverTheWindowIsPlacedInFrench) {
    EXPECT_EQ(startPlaced(380, 384, {"/f"}, "first-columns-fr"), 0);
    EXPECT_EQ(startPlaced(100, 200, {"/f"}, "first-columns-fr"), 0);
}
