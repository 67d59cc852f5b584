// A project of several hundred sections: a change to one section refills
// list and tree, and the writer keeps the place: the rows selected, the
// row at the top of the list and the families opened in the tree.

#include <gtest/gtest.h>

#include <wx/dataview.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/WxText.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/store/ProjectFixture.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/PFileViewers.h"
#include "workspace/projectwindow/SectionListModel.h"
#include "workspace/projectwindow/SectionTreeModel.h"

namespace fs = std::filesystem;

namespace {

// Large enough that rows 150 to 170, used below, lie far from both ends of the list. At 64
// sections a division this makes five divisions, the last with 44 sections.
constexpr int kSections = 300;

CMainFrame* frame() { return wxGetApp().mainFrame(); }
using gui::projectFrame;

// Writes the project and returns its path. Section i gets the number division i / 64 + 1, then i %
// 64 + 10, then 00: section 133 is 031500, section 165 is 034700 and section 299 is 055300. The
// scenarios rely on these numbers, so a change here moves their rows and families.
std::string writeProject() {
    fixture::ProjectImage image;
    for (int i = 0; i < kSections; ++i) {
        if (i % 64 == 0) image.addDivision();
        fixture::Section section;
        // Six digits and the closing null fit: the division reaches 05 and the middle pair 73.
        char number[8];
        std::snprintf(number, sizeof number, "%02d%02d00", i / 64 + 1, i % 64 + 10);
        section.number = number;
        section.title = "Section " + section.number;
        // \x01 is the format byte that starts the line. The escape ends at the O, which is not a
        // hexadecimal digit.
        section.text = "\x01One line of text.\r\n";
        image.addSection(section);
    }
    // HOME must be set, as a path cannot be built from a null pointer.
    const std::string path = (fs::path(getenv("HOME")) / "Large.spp").string();
    fixture::writeFile(path, image.build());
    return path;
}

// The row number at the top of the visible list, or -1 when the control has no top item.
long topRow() {
    const wxDataViewItem top = projectFrame()->list()->GetTopItem();
    return top.IsOk() ? static_cast<long>(projectFrame()->listModel()->GetRow(top)) : -1;
}

// True once the list's top row has stayed the same over ten polls (half a
// second): the control puts off the scrolls a click asks for until it lays
// out its rows, which under load comes late.
bool topSettled() {
    // -2 is a value topRow() never returns, so the first poll cannot count as a repeat. Both
    // statics last for the whole process; a second wait in the same run would start from the old
    // count.
    static long last = -2;
    static int same = 0;
    const long top = topRow();
    same = top == last ? same + 1 : 0;
    last = top;
    return same >= 10;
}

// The top row and the opened family as noted before the refill, to be compared afterwards.
long g_top = -1;
int g_family = -1;

}  // namespace

// Sets up a place (scroll, selection, open family), then refills twice: once after a change of
// title, which leaves the rows as they are, and once after a section is hidden, which shortens the
// list and the tree.
KVT_GUI_SCENARIO(large_project_keeps_place) {
    s.step("main window shown", [] { return frame() && frame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.then("open a project of 300 sections",
           [] { frame()->GetDocumentManager()->CreateDocument(fromUtf8(writeProject()), wxDOC_SILENT); });
    s.step("list filled", [] { return projectFrame() && projectFrame()->rowCount() == kSections; }, 20000);
    s.then("scroll down and click two rows", [] {
        CChildPFrm* f = projectFrame();
        // Goes to the last row first and then back up to 150, which brings row 150 in near the top
        // edge. Straight from the start of the list it would come in at the bottom edge.
        f->list()->EnsureVisible(f->listModel()->GetItem(kSections - 1));
        f->list()->EnsureVisible(f->listModel()->GetItem(150));
        f->clickRow(160);
        // The second argument adds row 170 to the selection; the later checks expect exactly two
        // rows, 160 and 170, and not the range between them.
        f->clickRow(170, true);
    });
    s.step("scrolled", [] { return topRow() >= 140 && topRow() <= 160; });
    s.step("the scroll settled", topSettled);
    s.then("open a family in the tree", [] {
        const auto& nodes = projectFrame()->viewers().nodes();
        // When no label matches, g_family stays -1 and the next check fails on it.
        for (std::size_t i = 1; i < nodes.size(); ++i)
            if (nodes[i].kind == TreeNodeKind::Family && projectFrame()->viewers().nodeLabel(i).find("Section 031500") != std::string::npos) {
                g_family = static_cast<int>(i);
                break;
            }
        projectFrame()->expandTreeNode(g_family);
    });
    s.expect("the family is open", [] { return g_family > 0 && projectFrame()->isTreeNodeExpanded(g_family); });
    // Writes straight into the stored record; the window shows nothing of it until
    // refreshListAndTree(). Row 165 lies between the two selected rows. The row reference is used
    // only before the refill, which may replace the rows.
    s.then("change one section's title and refill", [] {
        g_top = topRow();
        const ListRow& row = projectFrame()->viewers().rows()[165];
        std::snprintf(g_kvtpio->getSectionRecord(row.code)->title.data(), 16, "Renamed");
        projectFrame()->refreshListAndTree();
    });
    s.expect("the change shows", [] { return projectFrame()->rowText(165, 7) == "Renamed"; });
    // A step and not an expect, since the control may carry out its scrolling only after the
    // refill has returned.
    s.step("the same row at the top", [] { return topRow() == g_top; });
    // Besides the two selected rows, the current item must still be 170, the row clicked last.
    s.expect("the same rows selected", [] {
        CChildPFrm* f = projectFrame();
        return f->isRowSelected(160) && f->isRowSelected(170) && f->selectedSectionCount() == 2 &&
               f->listModel()->GetRow(f->list()->GetCurrentItem()) == 170;
    });
    // A new title adds and removes no node, so the family must be found at its old index. The
    // bound is tested before the label is read at that index.
    s.expect("the family still open", [] {
        const auto& nodes = projectFrame()->viewers().nodes();
        return static_cast<std::size_t>(g_family) < nodes.size() &&
               projectFrame()->viewers().nodeLabel(static_cast<std::size_t>(g_family)).find("Section 031500") != std::string::npos &&
               projectFrame()->isTreeNodeExpanded(g_family);
    });
    s.screenshot("large-project-place-kept");
    // A section gone from list and tree: the tree is built anew.
    s.then("hide the last section and refill", [] {
        const ListRow& row = projectFrame()->viewers().rows()[kSections - 1];
        g_kvtpio->getSectionRecord(row.code)->state = SectionEntry::kStateSuperseded;
        projectFrame()->refreshListAndTree();
    });
    s.expect("one row less", [] { return projectFrame()->rowCount() == kSections - 1; });
    s.step("still the same row at the top", [] { return topRow() == g_top; });
    s.expect("still the same rows selected", [] {
        CChildPFrm* f = projectFrame();
        return f->isRowSelected(160) && f->isRowSelected(170) && f->selectedSectionCount() == 2;
    });
    // The family is searched for by label in the new tree. Each family here is followed by one
    // version node, so i + 2 is the next family, 031600; it must be closed, which shows that the
    // refill did not simply open everything.
    s.expect("the family open in the new tree", [] {
        const auto& nodes = projectFrame()->viewers().nodes();
        for (std::size_t i = 1; i < nodes.size(); ++i)
            if (nodes[i].kind == TreeNodeKind::Family && projectFrame()->viewers().nodeLabel(i).find("Section 031500") != std::string::npos)
                return projectFrame()->isTreeNodeExpanded(static_cast<int>(i)) &&
                       !projectFrame()->isTreeNodeExpanded(static_cast<int>(i) + 2);
        return false;
    });
    s.screenshot("large-project-tree-rebuilt");
    s.closeMainWindow();
}

namespace {

// The family node of a section number, -1 when none.
int familyOf(const char* number) {
    const auto& nodes = projectFrame()->viewers().nodes();
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (nodes[i].kind == TreeNodeKind::Family && projectFrame()->viewers().nodeLabel(i).find(std::string("Section ") + number) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

// The identity of the item at the top, not its node index: hiding a section above moves the index
// by two while the item should stay the same.
void* treeTop() { return projectFrame()->tree()->GetTopItem().GetID(); }

// What the tree showed before a refresh: the item at its top, the version
// selected, the family open.
void* g_treeTop = nullptr;
codenum g_versionCode = kNoSection;
long g_nodes = 0;
// The hidden section's code and its former state, kept because its row is gone from the list while
// it is hidden.
codenum g_hidden = kNoSection;
std::int32_t g_hiddenState = 0;
// The text of the top row's first column. Its row number would not do, since it drops by one when
// row 20 is hidden.
std::string g_listTop;

// Compares the tree with what was noted before the refresh; nodesDelta is the expected change in
// the node count. Family 031500 must be open with its version, the node right after it, still
// selected under the same code, and the neighbouring family 031600 must be closed.
bool treeAsBefore(long nodesDelta) {
    CChildPFrm* f = projectFrame();
    const int family = familyOf("031500");
    const int selected = f->selectedTreeNode();
    const auto& nodes = f->viewers().nodes();
    return f->treeNodeCount() == g_nodes + nodesDelta && family > 0 && f->isTreeNodeExpanded(family) &&
           selected == family + 1 && nodes[static_cast<std::size_t>(selected)].code == g_versionCode &&
           !f->isTreeNodeExpanded(familyOf("031600"));
}

}  // namespace

// A section that goes or comes in a large project: the tree tells the
// control only that family, and keeps its place (its top, the version
// selected, the families open) as the list keeps its own.
KVT_GUI_SCENARIO(large_project_tree_keeps_place) {
    s.step("main window shown", [] { return frame() && frame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.then("open a project of 300 sections",
           [] { frame()->GetDocumentManager()->CreateDocument(fromUtf8(writeProject()), wxDOC_SILENT); });
    s.step("list filled", [] { return projectFrame() && projectFrame()->rowCount() == kSections; }, 20000);
    // The tree is scrolled to its last node and then back to six nodes, or three families, above
    // 031500. The open family so lies just below the top edge, and the hidden section far above
    // it.
    s.then("open a family, select its version and scroll the tree to it", [] {
        CChildPFrm* f = projectFrame();
        const int family = familyOf("031500");
        f->expandTreeNode(family);
        f->clickTreeNode(family + 1);
        g_versionCode = f->viewers().nodes()[static_cast<std::size_t>(family + 1)].code;
        f->tree()->EnsureVisible(f->treeModel()->itemOf(static_cast<int>(f->treeNodeCount()) - 1));
        f->tree()->EnsureVisible(f->treeModel()->itemOf(family - 6));
        f->list()->EnsureVisible(f->listModel()->GetItem(kSections - 1));
        f->list()->EnsureVisible(f->listModel()->GetItem(150));
    });
    s.step("the tree scrolled", [] {
        const int top = projectFrame()->treeModel()->nodeOf(projectFrame()->tree()->GetTopItem());
        return top > 100 && top < familyOf("031500");
    });
    // Everything to be compared is noted before the refill. Row 20 is section 013000 (20 / 64 + 1
    // = 01, 20 + 10 = 30), above the visible part of both list and tree, so its going would push
    // their contents up if the place were not kept.
    s.then("hide a section above the place and refill", [] {
        CChildPFrm* f = projectFrame();
        g_treeTop = treeTop();
        g_nodes = f->treeNodeCount();
        g_listTop = f->rowText(topRow(), 0).ToStdString();
        g_hidden = f->viewers().rows()[20].code;
        SectionRecord* r = g_kvtpio->getSectionRecord(g_hidden);
        g_hiddenState = r->state;
        r->state = SectionEntry::kStateSuperseded;
        f->refreshListAndTree();
    });
    // Two nodes fewer: the family 013000 and its single version.
    s.expect("a family fewer, the rest as it was", [] { return treeAsBefore(-2) && familyOf("013000") < 0; });
    s.step("the tree's top kept", [] { return treeTop() == g_treeTop; });
    s.step("the list's top kept", [] { return projectFrame()->rowText(topRow(), 0).ToStdString() == g_listTop; });
    s.screenshot("large-project-tree-section-gone");
    // The record is still reached by its code while hidden; putting back the saved state makes the
    // section reappear at its old place.
    s.then("show the section again and refill", [] {
        g_kvtpio->getSectionRecord(g_hidden)->state = g_hiddenState;
        projectFrame()->refreshListAndTree();
    });
    // A delta of 0 is measured against the count before hiding, so both nodes must have returned.
    s.expect("the family back, the rest as it was", [] { return treeAsBefore(0) && familyOf("013000") > 0; });
    s.step("the tree's top still kept", [] { return treeTop() == g_treeTop; });
    s.step("the list's top still kept", [] { return projectFrame()->rowText(topRow(), 0).ToStdString() == g_listTop; });
    s.screenshot("large-project-tree-section-back");
    s.closeMainWindow();
}

// Each test runs one scenario under an environment name of its own, and passes when runScenario
// returns 0.
TEST(LargeProjectWindow, SectionComingOrGoingKeepsTheTreesPlace) {
    EXPECT_EQ(gui::runScenario("large_project_tree_keeps_place", {}, gui::freshEnvironment("large-tree-place"), 180),
              0);
}

TEST(LargeProjectWindow, ChangeToOneSectionKeepsThePlace) {
    EXPECT_EQ(gui::runScenario("large_project_keeps_place", {}, gui::freshEnvironment("large-place"), 180), 0);
}
