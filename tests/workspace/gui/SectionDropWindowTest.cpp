// Dropping dragged sections with the real pointer: the drag image follows
// the pointer with its corner 8 pixels above and left of it, so the click
// lands where the image is.  The list under it must take the click: into a
// project with room the sections are copied, into a full one message 213
// says why not, and either way the drag and its image end.

#include <gtest/gtest.h>

#include <wx/dataview.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "platform/MessageSink.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/commands/ProjectSectionCommands.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/CKVT2000Prj.h"
#include "workspace/projectwindow/SectionDrag.h"
#include "workspace/projectwindow/SectionDragImage.h"
#include "workspace/projectwindow/SectionListModel.h"

using gui::otherFrame;
using gui::rows;
using gui::sampleFrame;
using gui::viewOf;

namespace {

// Plays one scripted session in which the real pointer drops dragged sections from the sample
// project into an untitled one, first while that project is empty and again once it is full. The
// scenario only queues steps, and their lambdas run later, so what they share lives in namespace
// globals: the message sink, the pointer's target and the source's row count. Each round starts a
// drag, moves the pointer, then clicks or presses Esc, and finally checks the drag state, the row
// counts and the collected messages. The rounds build on each other, so their order matters.
CMainFrame* frame() { return wxGetApp().mainFrame(); }

// Collects every message text the program reports once it is installed as the current sink; having
// static storage, it outlives the scenario that installs a pointer to it.
gui::KeepNothingAnswers g_answers;

// A point on the list's rows, below its header: the third row's place.
wxPoint onTheRows(CChildPFrm* f) {
    // An empty list has no item to measure, so a row of 20 pixels starting at 40 is assumed, which
    // gives y = 40 + 2 * 20 + 10 = 90. With rows present the same sum lands in the middle of the
    // third row's place.
    wxDataViewCtrl* list = f->list();
    const wxRect row = f->rowCount() > 0 ? list->GetItemRect(f->listModel()->GetItem(0)) : wxRect();
    const int height = row.GetHeight() > 0 ? row.GetHeight() : 20;
    const int top = row.GetHeight() > 0 ? row.GetTop() : 40;
    return list->ClientToScreen(wxPoint(60, top + height * 2 + height / 2));
}

// Two legacy sections of the sample without earlier versions, then Copy to
// Project into another open project.
void startDrag() {
    // Picks the first two rows that qualify. Rows carrying a summary, rows without an ordinary
    // record and sections with an earlier version are passed over, so the project must hold at
    // least two plain sections for the later count of 2 to come out.
    CChildPFrm* f = sampleFrame();
    f->selectRowByCode(kNoSection);
    int picked = 0;
    for (std::size_t i = 0; i < f->viewers().rows().size() && picked < 2; ++i) {
        const codenum code = f->viewers().rows()[i].code;
        const SectionRecord* r = f->viewers().rows()[i].summary ? nullptr : g_kvtpio->getSectionRecord(code);
        std::uint16_t previous = 0;
        if (!r || r->kind != 0 || r->entryType != 0 || g_kvtpio->getPreviousVersion(code, false, previous)) continue;
        f->clickRow(static_cast<long>(i), true);
        ++picked;
    }
    // The options dialog is replaced by a function that answers at once, because a real modal
    // dialog would hold up the step. The choices are captured by value and so remain valid after
    // this function returns.
    Copy2ProjectChoices other;
    other.newProject = false;
    ProjectSectionCommands::dialogs().copyOptions = [other] { return std::optional<Copy2ProjectChoices>(other); };
    wxCommandEvent e(wxEVT_MENU, cmd::toWxId(32830));
    viewOf(f)->ProcessEvent(e);
}

// Written by one step and compared by the next, so it cannot be a local of pointTo, which has
// returned before either runs.
wxPoint g_pointer;

// The real pointer moved onto a point of the other project's list; the
// step waits until the image sits where it does for a still pointer.
void pointTo(gui::Scenario& s, const char* what, std::function<wxPoint()> where) {
    // The target is computed when the step runs, not when the scenario is built, since the frame
    // it measures does not exist until then.
    s.then(std::string("the pointer onto ") + what, [where] {
        g_pointer = where();
        wxUIActionSimulator().MouseMove(g_pointer);
    });
    s.step("the image sits under the pointer's hot spot", [] {
        wxWindow* image = SectionDragImage::current().window();
        // Both conditions are needed: the pointer must have arrived exactly at the target, and the
        // image must already have moved along with it, or the click would come too early.
        return wxGetMousePosition() == g_pointer && image && image->IsShown() &&
               image->GetScreenRect().Contains(g_pointer);
    });
}

void click() { wxUIActionSimulator().MouseClick(); }

// Compares whole texts with the program's own text 213; if that text cannot be found, the answer
// stays false whatever was said.
bool saidNoRoom() {
    const std::optional<std::string> text = wxGetApp().texts().text(213);
    for (const std::string& t : g_answers.texts)
        if (text && t == *text) return true;
    return false;
}

long g_sourceRows = 0;

}  // namespace

KVT_GUI_SCENARIO(section_drop_with_the_pointer) {
    s.step("main window shown", [] { return frame() && frame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.then("open the sample project", [] { gui::postCommand(cmd::ID_SAMPLE_PROJECT); });
    s.step("list filled", [] { return rows(sampleFrame()) > 3; });
    s.then("boxes answered by the test", [] { MessageSink::setCurrent(&g_answers); });
    s.step("an untitled project beside it", [] { return otherFrame() && rows(otherFrame()) == 0; });
    s.then("the untitled project's window in front", [] { otherFrame()->Activate(); });
    s.then("drag two sections from the sample", [] {
        // Taken before the drag starts, so that a drop which moved sections instead of copying
        // them would show as a smaller count.
        g_sourceRows = rows(sampleFrame());
        startDrag();
    });
    s.expect("dragging", [] { return SectionDrag::current().dragging(); });
    pointTo(s, "the blank list of the untitled project",
            [] { return onTheRows(otherFrame()); });
    s.screenshot("section-drop-pointer-over-blank-list");
    s.then("click", [] { click(); });
    s.step("the drag ended and its image is gone",
           [] { return !SectionDrag::current().dragging() && !SectionDragImage::current().shown(); });
    // The project was seen empty before the drag, so exactly 2 rows means that both picked
    // sections arrived, once each.
    s.step("the sections copied there", [] { return rows(otherFrame()) == 2; });
    s.expect("with the count in the status bar",
             [] { return frame()->GetStatusBar()->GetStatusText(0).Contains("2 section(s) added"); });
    s.expect("the source unchanged", [] { return rows(sampleFrame()) == g_sourceRows; });
    s.screenshot("section-drop-copied");

    s.then("the untitled project filled to its last division", [] {
        const int slot = viewOf(otherFrame())->projectSlot();
        SectionEntry e;
        e.state = SectionEntry::kStateNormal;
        e.parseNumber("011100");
        std::strncpy(e.title.data(), "SUMMARY OF WORK", e.title.size() - 1);
        codenum code = kNoSection;
        // Adds the same entry until the store refuses one; the non-zero result is what ends the
        // loop.
        while (g_kvtpio->addSection(slot, e, nullptr, code) == 0) {
        }
        // The sections went straight into the store, so the window has to be told to rebuild its
        // list.
        otherFrame()->refresh(99);
    });
    s.step("its list full", [] { return rows(otherFrame()) >= 4000; }, 20000);
    s.then("drag again", [] {
        // Emptied before the drag so that the later check for exactly one message counts only what
        // this drop causes.
        g_answers.texts.clear();
        startDrag();
    });
    s.expect("dragging again", [] { return SectionDrag::current().dragging(); });
    pointTo(s, "a row of the full project", [] { return onTheRows(otherFrame()); });
    s.then("click", [] { click(); });
    s.step("message 213", [] {
        if (saidNoRoom()) return true;
        // The step asks repeatedly while it waits, so the state is printed on every 20th call
        // only: the 20th, the 40th and so on.
        static int calls = 0;
        if (++calls % 20 == 0)
            std::fprintf(stderr, "[gui] dragging %d, rows %ld, %zu message(s)%s%s\n", SectionDrag::current().dragging(),
                         rows(otherFrame()), g_answers.texts.size(), g_answers.texts.empty() ? "" : ": ",
                         g_answers.texts.empty() ? "" : g_answers.texts.back().c_str());
        return false;
    });
    s.expect("the drag ended and its image is gone",
             [] { return !SectionDrag::current().dragging() && !SectionDragImage::current().shown(); });
    // Message 213 was already found among the texts, so a count of one means it was the sole
    // message.
    s.expect("nothing else said", [] { return g_answers.texts.size() == 1; });

    s.then("drag once more", [] { startDrag(); });
    s.expect("dragging once more", [] { return SectionDrag::current().dragging(); });
    // The shift of 40 pixels, from x = 60 to 100 in the list, makes the pointer really move away
    // from where the last click left it.
    pointTo(s, "the full project's list", [] { return onTheRows(otherFrame()) + wxPoint(40, 0); });
    s.then("Esc in that list", [] {
        // A simulated key goes to whichever window has the focus, so the list must own it first.
        otherFrame()->list()->SetFocus();
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    s.step("the drag ended without a copy", [] {
        // The texts were not cleared for this drag: the count of 1 is the earlier message 213, and
        // Esc must add no second one.
        return !SectionDrag::current().dragging() && !SectionDragImage::current().shown() && g_answers.texts.size() == 1;
    });
    s.then("close the full project, unsaved", [] {
        g_answers.texts.clear();
        wxDocument* full = otherFrame()->GetDocument();
        // With the modified flag off, closing the document raises no question about saving.
        full->Modify(false);
        full->GetDocumentManager()->CloseDocument(full);
    });
    s.closeMainWindow();
}

TEST(SectionDropWindow, AClickWithThePointerDropsIntoAProjectWithRoomAndIntoAFullOne) {
    // The scenario is looked up by this string, which must match the name given to the macro
    // above.
    EXPECT_EQ(gui::runScenario("section_drop_with_the_pointer", {}, gui::freshEnvironment("sc-drop"), 180), 0);
}
