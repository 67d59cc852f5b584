// The project window after a change: the tree shows a node for every
// version the list shows, the selection stays on the section the writer
// chose (or its new version) and what is highlighted, counted and enabled
// agree; closing the last project leaves no selection behind.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/statusbr.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/headereditor/CChildHeaderFrm.h"
#include "app/headereditor/KVTHeaderItem.h"
#include "app/headereditor/KVTSplit.h"
#include "app/headereditor/StdHeadSplit.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "common/HeaderLayout.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "platform/ShellOpener.h"
#include "store/SectionRef.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "tests/workspace/gui/StandInEditorTest.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/PFileViewers.h"
#include "workspace/projectwindow/SectionTreeModel.h"

namespace fs = std::filesystem;

namespace {

CMainFrame* frame() { return wxGetApp().mainFrame(); }

using gui::projectFrame;
using gui::projectView;

// Walks the project's slot in the store and keeps ordinary entries of type 0. The same criteria
// must be passed to both the first and the next call. The result is a copy in walk order, so it
// can serve as a snapshot; callers rely on that order when they take the front or the back.
std::vector<codenum> legacySections(bool currentOnly) {
    SectionCriteria all;
    all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    std::vector<codenum> out;
    for (codenum c = g_kvtpio->firstSection(projectView()->projectSlot(), currentOnly, all); !isNoSection(c);
         c = g_kvtpio->nextSection(c, currentOnly, all)) {
        const SectionRecord* r = g_kvtpio->getSectionRecord(c);
        if (r->entryType == 0 && r->kind == SectionEntry::kKindOrdinary) out.push_back(c);
    }
    return out;
}

// Looks at all versions, not only current ones, so a version already superseded by a later save
// still counts. With A and B before and A, B, C, D now, the result is C, D, in the order of the
// store's walk.
std::vector<codenum> madeSince(const std::vector<codenum>& before) {
    std::vector<codenum> out;
    for (codenum c : legacySections(false))
        if (std::find(before.begin(), before.end(), c) == before.end()) out.push_back(c);
    return out;
}

// Negative when the section has no row in the list, as when it is retired and retired versions are
// hidden.
long rowOf(codenum code) { return projectFrame()->viewers().rowOf(code); }

void clickRow(long row) { gui::selectListRow(projectFrame(), row); }

// Selects the row first, as a real double-click does, then hands the list the activation event.
// The row is cast to unsigned, so the section must be in the list: a negative row would turn into
// a huge one.
void doubleClick(long row) {
    clickRow(row);
    wxDataViewCtrl* list = projectFrame()->list();
    wxDataViewEvent e(wxEVT_DATAVIEW_ITEM_ACTIVATED, list,
                      projectFrame()->listModel()->GetItem(static_cast<unsigned>(row)));
    list->GetEventHandler()->ProcessEvent(e);
}

// Setting a wxCheckBox from code sends no event, so the click's event is built by hand. It carries
// the new state as its integer, because that is what a handler reads through IsChecked.
void setRetired(bool on) {
    auto* box = static_cast<wxCheckBox*>(projectFrame()->FindWindow(1319));
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetEventObject(box);
    e.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(e);
}

// False as well before the session registry exists, so it can be asked at any time.
bool sessionOpen() { return g_editSessions && g_editSessions->documents().size() > 0; }

// Finds the first message box on screen, or null. Steps use it to wait until no question is open,
// and the closing step to answer the ones that come up.
wxGenericMessageDialog* box() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxGenericMessageDialog*>(w); d && d->IsShown()) return d;
    return nullptr;
}

// Sends the event directly instead of moving the focus, so the result does not depend on how the
// desktop hands out activation.
void deactivateMainWindow() {
    wxActivateEvent e(wxEVT_ACTIVATE, false, frame()->GetId());
    e.SetEventObject(frame());
    frame()->GetEventHandler()->ProcessEvent(e);
}

// Every version node of the binder is shown by the tree control once its
// family is opened: the family has an expander and each version a row.
bool treeShowsEveryVersion() {
    CChildPFrm* f = projectFrame();
    const auto& nodes = f->viewers().nodes();
    wxDataViewCtrl* tree = f->tree();
    const SectionTreeModel* model = f->treeModel();
    int versions = 0;
    int missing = 0;
    // Node 0 is passed over; families are looked for from node 1 on.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].kind != TreeNodeKind::Family) continue;
        std::vector<int> children;
        // A family's versions follow it directly, so the run ends at the first node of another
        // kind. With a family at 1, versions at 2 and 3 and a family at 4, the children of 1 are 2
        // and 3.
        for (std::size_t k = i + 1; k < nodes.size() && nodes[k].kind == TreeNodeKind::Version; ++k)
            if (nodes[k].parent == static_cast<int>(i)) children.push_back(static_cast<int>(k));
        if (children.empty()) continue;
        const wxDataViewItem family = model->itemOf(static_cast<int>(i));
        // Rows of a closed family have no rectangle, so it must be opened before its versions are
        // measured. The check therefore leaves the families open and the tree scrolled.
        tree->Expand(family);
        for (const int v : children) {
            ++versions;
            // A row scrolled out of sight has no rectangle either.
            const wxDataViewItem version = model->itemOf(v);
            tree->EnsureVisible(version);
            tree->OnInternalIdle();  // the scroll it may have put off
            if (!tree->IsExpanded(family) || tree->GetItemRect(version).IsEmpty()) {
                ++missing;
                std::fprintf(stderr, "[gui] not shown: %s / %s\n", f->viewers().nodeLabel(i).c_str(),
                             f->viewers().nodeLabel(static_cast<std::size_t>(v)).c_str());
            }
        }
    }
    if (missing) std::fprintf(stderr, "[gui] %d of %d version nodes not shown\n", missing, versions);
    // A tree without a single version would have nothing missing, so at least one is demanded;
    // otherwise the check could pass on an empty tree.
    return versions > 0 && missing == 0;
}

// What the list highlights, the status bar counts and the commands see.
struct Agreement {
    int highlighted = -1;
    // Stays -1 while the status bar shows something other than a selection count, which keeps that
    // case apart from a real count of 0.
    int counted = -1;
    codenum current = kNoSection;
    bool retire = false;
    bool restore = false;
};

// Asks the view the way a menu does before it is drawn. Enabled counts only if a handler actually
// set it, so a command that nobody answers for is reported as disabled.
bool commandEnabled(int id) {
    wxUpdateUIEvent e(cmd::toWxId(id));
    e.SetEventObject(projectView()->GetFrame());
    projectView()->ProcessEvent(e);
    return e.GetSetEnabled() && e.GetEnabled();
}

// Reads everything afresh on each call and prints it, so a condition that calls it twice leaves
// two lines in the log.
Agreement agreement() {
    Agreement a;
    CChildPFrm* f = projectFrame();
    wxDataViewItemArray items;
    a.highlighted = f->list()->GetSelections(items);
    const wxString status = frame()->GetStatusBar()->GetStatusText(0);
    long n = -1;
    // The number is what stands before the first blank: "3 section(s) selected." gives 3. Any
    // other ending, or a first word that is no number, leaves -1.
    if (status.EndsWith(" section(s) selected.") && status.BeforeFirst(' ').ToLong(&n)) a.counted = static_cast<int>(n);
    a.current = f->viewers().currentCode;
    a.retire = commandEnabled(32776);
    a.restore = commandEnabled(32822);
    std::fprintf(stderr, "[gui] highlighted %d, status \"%s\", current %s, retire %d, restore %d\n", a.highlighted,
                 toUtf8(status).c_str(), isNoSection(a.current) ? "none" : g_kvtpio->formatSectionNumber(a.current).c_str(),
                 a.retire, a.restore);
    return a;
}

// One section row highlighted alone: it is current, and the commands act
// on it; a count in the status bar says one (another message may stand
// there instead, as after an edit was saved).
bool onlyRowOf(codenum code) {
    // One highlighted row is not enough, since it could be the wrong one; the row of this very
    // section must be selected, and a section without a row fails at once.
    const Agreement a = agreement();
    const long row = rowOf(code);
    return row >= 0 && a.highlighted == 1 && projectFrame()->isRowSelected(row) && (a.counted == -1 || a.counted == 1) &&
           a.current == code;
}

// The session registry is awaited along with the window, because the later steps open sections for
// editing.
void waitForProject(gui::Scenario& s) {
    s.step("main window shown", [] { return frame() && frame()->IsShown() && g_editSessions; });
    s.step("project window filled", [] { return projectFrame() && projectFrame()->rowCount() > 3; });
}

// Queues the steps of a header change. The text is kept as a bare pointer until the step runs, so
// it must outlive the scenario's building, as a string literal does.
void headerChange(gui::Scenario& s, const char* projectLine) {
    s.then("open the header window", [] {
        // The view offers only a toggle, so it is used only when no header window is there.
        if (!projectView()->headerFrame()) projectView()->toggleHeaderDocument();
    });
    s.step("the header window is open", [] { return projectView()->headerFrame() != nullptr; });
    s.then("Change, a new project line, OK", [projectLine] {
        CChildHeaderFrm* header = projectView()->headerFrame();
        header->controller().onHeaderCommand(StdHeadSplit::kCommandChange);
        header->headerArea()->itemPane(HeaderLayout::ItemP)->SetValue(projectLine);
        // OK is put off to the event queue so that this step can return first; a question it
        // raises would otherwise keep the step from ending. The frame is looked up again when the
        // call runs.
        wxGetApp().CallAfter([] { projectView()->headerFrame()->controller().onHeaderCommand(StdHeadSplit::kCommandOk); });
    });
}

struct State {
    // The codes that existed before the change under test; it must be taken again before each
    // change, or older additions would be counted too.
    std::vector<codenum> before;
    // The section being followed; checks move it on to the new version after each change.
    codenum code = kNoSection;
};
// Global because the queued lambdas capture nothing and run after the scenario function has
// returned.
State g;

void closeWithoutSaving(gui::Scenario& s) {
    // Whether the project or its sections still count as changed depends on
    // how the editor's saves were stored: every question is answered No.
    s.then("close the main window without saving", [] {
        // Bound before the close is queued, so it is in place when the first question appears.
        // Each idle event ends at most one modal box with No, and a following box waits for the
        // next. It is not unbound, so this has to be the last thing a scenario does.
        wxTheApp->Bind(wxEVT_IDLE, [](wxIdleEvent& e) {
            e.Skip();
            if (wxGenericMessageDialog* d = box(); d && d->IsModal()) d->EndModal(wxID_NO);
        });
        // Closing may open a modal question, so it too runs from the event queue after the step
        // has returned.
        wxGetApp().CallAfter([] { frame()->Close(); });
    });
}

}  // namespace

// --- Version nodes ----------------------------------------------------------------

KVT_GUI_SCENARIO(tree_keeps_version_nodes) {
    waitForProject(s);
    // Run before any change as well, which shows that the sample has versions to display and that
    // a later failure comes from the change.
    s.step("every version has its node", [] { return treeShowsEveryVersion(); });
    s.then("select a legacy section", [] {
        g.before = legacySections(false);
        clickRow(rowOf(legacySections(true).front()));
    });
    headerChange(s, "Harbour Tower Renewal");
    s.step("every legacy section has a new version", [] {
        // Waits until no box is open and there are as many new codes as current sections: with 5
        // current sections, 5 codes must be missing from the snapshot.
        return !box() && madeSince(g.before).size() == legacySections(true).size();
    });
    s.step("after the header Change every version has its node", [] { return treeShowsEveryVersion(); });
    s.screenshot("tree-after-header-change");
    // The forced close cannot be vetoed, so no question can hold it up.
    s.then("close the header window", [] { projectView()->headerFrame()->Close(true); });
    s.step("closed", [] { return projectView()->headerFrame() == nullptr; });

    s.then("tick Retired", [] { setRetired(true); });
    s.step("with retired versions every version has its node", [] { return treeShowsEveryVersion(); });
    s.screenshot("tree-retired-shown");
    s.then("untick Retired", [] { setRetired(false); });
    s.step("without them too", [] { return treeShowsEveryVersion(); });

    s.then("double-click a legacy section", [] {
        // Taken anew, so that the versions made by the header change do not count as the editor's.
        g.before = legacySections(false);
        doubleClick(rowOf(legacySections(true).front()));
    });
    s.step("the editor's save arrives as a new version", [] { return madeSince(g.before).size() == 1; });
    s.step("after the saved edit every version has its node", [] { return treeShowsEveryVersion(); });
    s.then("the main window is deactivated (the editor then saves and exits)", [] { deactivateMainWindow(); });
    // The snapshot is still the one from before the edit: the save on opening made the first
    // version and the save on exit the second, hence 2. The session must be gone too, since the
    // save arrives before the editor has left.
    s.step("the session is over", [] { return madeSince(g.before).size() == 2 && !sessionOpen(); }, 15000);
    s.step("and after its end", [] { return treeShowsEveryVersion(); });
    s.screenshot("tree-after-edit");
    closeWithoutSaving(s);
}

// --- The selection after a change ------------------------------------------------------

KVT_GUI_SCENARIO(selection_follows_changes) {
    waitForProject(s);
    s.then("select a legacy section", [] {
        // Taken from the current sections, so the one followed is not an already superseded
        // version.
        g.code = legacySections(true).front();
        clickRow(rowOf(g.code));
    });
    s.expect("it alone is highlighted, counted and current; Retire enabled", [] {
        return onlyRowOf(g.code) && agreement().retire && !agreement().restore;
    });

    // A header Change selects the new version of the section shown.
    s.then("remember the versions", [] { g.before = legacySections(false); });
    headerChange(s, "Harbour Tower Renewal");
    s.step("every legacy section has a new version", [] {
        return !box() && madeSince(g.before).size() == legacySections(true).size();
    });
    s.expect("the new version of the section alone is highlighted, counted and current", [] {
        SectionRef old = SectionRef::resolve(*g_kvtpio, g.code);
        // Zero in this table means that nothing was derived from the section, so the header change
        // has not reached it.
        if (!old || old.state->firstDerived[old.index] == 0) return false;
        // The table's entry is completed to a full code with the help of the old one. This moves
        // the followed section on, so a second evaluation would start from the new version and
        // find nothing derived from it.
        g.code = fullCode(old.state->firstDerived[old.index], g.code);
        return onlyRowOf(g.code);
    });
    s.expect("Retire is enabled for it, Restore not", [] { return agreement().retire && !agreement().restore; });
    s.screenshot("selection-after-header-change");
    s.then("close the header window", [] { projectView()->headerFrame()->Close(true); });
    s.step("closed", [] { return projectView()->headerFrame() == nullptr; });

    // A saved edit: the section's new version takes the selection.
    s.then("double-click the section", [] {
        g.before = legacySections(false);
        doubleClick(rowOf(g.code));
    });
    s.step("the editor's save arrives as a new version", [] { return madeSince(g.before).size() == 1; });
    s.expect("its new version alone is highlighted, counted and current", [] {
        // Taking the front is sound because the step before waited for exactly one new code.
        g.code = madeSince(g.before).front();
        return onlyRowOf(g.code);
    });
    s.expect("in a session: neither Retire nor Restore", [] { return !agreement().retire && !agreement().restore; });
    s.then("the main window is deactivated (the editor then saves and exits)", [] { deactivateMainWindow(); });
    s.step("the session is over", [] { return madeSince(g.before).size() == 2 && !sessionOpen(); }, 15000);
    s.expect("the last version alone is highlighted, counted and current; Retire enabled", [] {
        // Two codes are new by now, and the last in the store's walk is taken as the version from
        // the final save.
        g.code = madeSince(g.before).back();
        return onlyRowOf(g.code) && agreement().retire && !agreement().restore;
    });
    s.screenshot("selection-after-edit");

    // Retired while retired versions are shown: the row stays, now to restore.
    s.then("tick Retired", [] { setRetired(true); });
    s.expect("the section is still highlighted alone", [] { return onlyRowOf(g.code); });
    s.then("retire it", [] {
        // The command goes straight to the view, so it would run even if the menu showed it
        // disabled; whether it is enabled is checked separately.
        wxCommandEvent e(wxEVT_MENU, cmd::toWxId(32776));
        projectView()->ProcessEvent(e);
    });
    // Asks the store rather than the window, so the checks that follow compare the display with a
    // change known to have happened.
    s.step("retired", [] { return g_kvtpio->getSectionRecord(g.code)->retired.isSet(); });
    s.expect("its row alone is highlighted, counted and current; Restore enabled, Retire not", [] {
        return onlyRowOf(g.code) && !agreement().retire && agreement().restore;
    });
    s.screenshot("selection-after-retire");
    s.then("restore it", [] {
        wxCommandEvent e(wxEVT_MENU, cmd::toWxId(32822));
        projectView()->ProcessEvent(e);
    });
    s.step("restored", [] { return !g_kvtpio->getSectionRecord(g.code)->retired.isSet(); });
    s.expect("still highlighted alone; Retire enabled again", [] {
        return onlyRowOf(g.code) && agreement().retire && !agreement().restore;
    });

    // Retired while retired versions are hidden: the row goes and nothing
    // takes its place.
    s.then("untick Retired and retire the section", [] {
        // Hiding has to come first: with the box still ticked the retired row would stay, as in
        // the part above.
        setRetired(false);
        wxCommandEvent e(wxEVT_MENU, cmd::toWxId(32776));
        projectView()->ProcessEvent(e);
    });
    s.step("retired", [] { return g_kvtpio->getSectionRecord(g.code)->retired.isSet(); });
    s.expect("no row highlighted, none counted, none current; neither command", [] {
        const Agreement a = agreement();
        // Here the count must be 0 and not -1: the status bar has to say that nothing is selected,
        // and another message standing there does not pass.
        return rowOf(g.code) < 0 && a.highlighted == 0 && a.counted == 0 && isNoSection(a.current) && !a.retire &&
               !a.restore;
    });
    s.screenshot("selection-after-retire-hidden");
    closeWithoutSaving(s);
}

namespace {

class TreeAndSelection : public gui::StandInEditorTest {
protected:
    // The first word is put before the test's name to give each test its own environment; the
    // second is the folder in its home that holds the copied project.
    TreeAndSelection() : StandInEditorTest("tree-", "work") {}
};

}  // namespace

TEST_F(TreeAndSelection, EveryVersionKeepsItsTreeNodeThroughChanges) {
    EXPECT_EQ(gui::runScenario("tree_keeps_version_nodes", {project}, env, 180), 0);
}

TEST_F(TreeAndSelection, TheSelectionFollowsTheSectionThroughChanges) {
    // Starts from a fresh copy of the project, so nothing the other test did to its sections can
    // shift the selection here.
    EXPECT_EQ(gui::runScenario("selection_follows_changes", {project}, env, 180), 0);
}
