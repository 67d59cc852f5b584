// The list's columns reordered by dragging a header: the order is kept when
// the project window closes, in the next project window, and after a
// restart (here into the French interface).  The division-titles list's
// headers are dragged as well.

#include <gtest/gtest.h>

#include <wx/dataview.h>
#include <wx/uiaction.h>

#include <array>
#include <cstdio>
#include <memory>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionRecord.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/divisiontitles/CChildDivnFrm.h"
#include "workspace/projectwindow/CChildPFrm.h"

using gui::openSample;
using gui::waitForStart;

namespace {

CMainFrame* frame() { return wxGetApp().mainFrame(); }
using gui::projectFrame;

std::size_t documentCount() { return frame()->GetDocumentManager()->GetDocumentsVector().size(); }
std::size_t g_documentsBefore = 0;

// The screen point of the middle of the header of the column shown at a
// position.
wxPoint headerPoint(wxDataViewCtrl* list, int position) {
    int x = 0;
    int width = 0;
    for (int p = 0; p <= position; ++p)
        for (unsigned i = 0; i < list->GetColumnCount(); ++i)
            if (list->GetColumnPosition(list->GetColumn(i)) == p) {
                if (p < position) x += list->GetColumn(i)->GetWidth();
                else width = list->GetColumn(i)->GetWidth();
            }
    return list->GetScreenPosition() + wxPoint(x + width / 2, 12);
}

// A header dragged with the pointer, as a user does: pressed, moved in
// steps to the left edge of another header, released.
void dragHeader(gui::Scenario& s, std::function<wxDataViewCtrl*()> list, int from, int to) {
    static wxPoint start, end;
    s.then("press the header", [list, from, to] {
        start = headerPoint(list(), from);
        end = headerPoint(list(), to) - wxPoint(list()->GetColumn(0)->GetWidth() / 4, 0);
        std::fprintf(stderr, "[gui] header drag from %d,%d to %d,%d; list at %d,%d\n", start.x, start.y, end.x, end.y,
                     list()->GetScreenPosition().x, list()->GetScreenPosition().y);
        wxUIActionSimulator sim;
        sim.MouseMove(start);
        sim.MouseDown();
    });
    // The first move stays on the header (past the drag threshold): the
    // toolkit drops a column drag that leaves the header before it starts.
    s.then("start dragging", [] {
        wxUIActionSimulator sim;
        sim.MouseMove(start + wxPoint(end.x < start.x ? -12 : 12, 0));
    });
    for (int k = 1; k <= 8; ++k) {
        s.then("drag it", [k] {
            wxUIActionSimulator sim;
            sim.MouseMove(start + wxPoint((end.x - start.x) * k / 8, 0));
        });
        if (k == 4) s.screenshot("header-drag-midway");
    }
    s.then("release it", [] {
        wxUIActionSimulator sim;
        sim.MouseUp();
    });
}

std::array<int, 8> g_dragged{};

}  // namespace

KVT_GUI_SCENARIO(list_columns_drag) {
    waitForStart(s);
    openSample(s);
    s.then("make room", [] { projectFrame()->Maximize(); });
    s.step("a wide list", [] { return projectFrame()->list()->GetSize().GetWidth() > 500; });
    s.expect("columns in their own order", [] {
        return projectFrame()->shownColumnOrder() == std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7};
    });
    s.then("click the Pages header", [] {
        wxUIActionSimulator sim;
        sim.MouseMove(headerPoint(projectFrame()->list(), 5));
        sim.MouseClick();
    });
    s.step("sorted by pages", [] { return projectFrame()->listSortColumn() == 5; }, 3000);
    dragHeader(s, [] { return projectFrame()->list(); }, 5, 1);
    s.step("the Pages column moved left", [] {
        const auto order = projectFrame()->shownColumnOrder();
        g_dragged = order;
        return order[0] == 0 && order[1] == 5;
    });
    s.screenshot("list-columns-dragged");
    s.then("close the project", [] {
        g_documentsBefore = documentCount();
        gui::postCommand(cmd::ID_FILE_CLOSE);
    });
    s.step("closed", [] { return documentCount() == g_documentsBefore - 1; });
    s.expect("the order kept in the settings", [] {
        for (std::size_t i = 0; i < 8; ++i)
            if (g_sysio->settings.FileListColumnOrderIndices[i] != g_dragged[i]) return false;
        return true;
    });
    openSample(s);
    s.expect("the next project window shows the kept order",
             [] { return projectFrame()->shownColumnOrder() == g_dragged; });
    s.screenshot("list-columns-reopened");

    // Ctrl+A typed into the list keeps its own rule (no structured masters,
    // no external sections), whatever the control would select itself.
    s.then("type Ctrl+A into the list", [] {
        projectFrame()->list()->SetFocus();
        wxUIActionSimulator sim;
        sim.Char('a', wxMOD_CONTROL);
    });
    s.step("the sections of the rule selected", [] {
        int expected = 0;
        for (const ListRow& r : projectFrame()->viewers().rows()) {
            const SectionRecord* rec = r.summary ? nullptr : g_kvtpio->getSectionRecord(r.code);
            if (rec && rec->entryType == 0 && rec->kind != 1 && rec->state != 7) ++expected;
        }
        return expected > 0 && projectFrame()->selectedSectionCount() == expected &&
               projectFrame()->list()->GetSelectedItemsCount() == expected;
    });

    // The division-titles list: its headers move the same way.
    s.then("open the division titles", [] { gui::postCommand(cmd::ID_DIVISION_TITLES); });
    s.step("titles listed", [] {
        auto* w = dynamic_cast<CChildDivnFrm*>(frame()->GetActiveChild());
        return w && w->IsShown() && w->list()->GetItemCount() > 16;
    });
    dragHeader(s, [] { return static_cast<wxDataViewCtrl*>(dynamic_cast<CChildDivnFrm*>(frame()->GetActiveChild())->list()); },
               2, 0);
    s.step("French titles first", [] {
        auto* list = dynamic_cast<CChildDivnFrm*>(frame()->GetActiveChild())->list();
        for (unsigned i = 0; i < list->GetColumnCount(); ++i)
            if (list->GetColumn(i)->GetModelColumn() == 2) return list->GetColumnPosition(list->GetColumn(i)) == 0;
        return false;
    });
    s.screenshot("division-titles-columns-dragged");
    s.then("French for the next start", [] { g_sysio->settings.InterfaceFrench = 1; });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(list_columns_after_restart) {
    waitForStart(s);
    openSample(s);
    s.expect("the order dragged before the restart", [] {
        const auto order = projectFrame()->shownColumnOrder();
        return order[0] == 0 && order[1] == 5;
    });
    s.screenshot("list-columns-after-restart-fr");
    s.closeMainWindow();
}

TEST(ListColumns, DraggedOrderKeptAcrossWindowsAndRestart) {
    const gui::RunEnvironment env = gui::freshEnvironment("list-columns");
    ASSERT_EQ(gui::runScenario("list_columns_drag", {}, env, 180), 0);
    EXPECT_EQ(gui::runScenario("list_columns_after_restart", {}, env, 120), 0);
}
