// The header layout editor's window, opened for a project as a user opens
// it. A host frame stands in for the project view it belongs to.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/headereditor/CChildHeaderFrm.h"
#include "app/headereditor/HeaderEditorHost.h"
#include "app/headereditor/HeaderEventSink.h"
#include "app/headereditor/KVTHeaderControls.h"
#include "app/headereditor/KVTHeaderItem.h"
#include "app/headereditor/KVTSplit.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "common/HeaderLayout.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/ProjectSlot.h"
#include "tests/app/gui/GuiHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stands in for the project list view of a project, its binder recording
// the editor's events.
class TestHostFrame : public wxFrame, public HeaderEditorHost, public HeaderEventSink {
public:
    // The slot number refers to the project in g_kvtpio and is not released with the frame:
    // whoever destroys the frame reads projectSlot() first and releases the slot afterwards.
    explicit TestHostFrame(int slot)
        : wxFrame(nullptr, wxID_ANY, "Project view", wxPoint(0, 420), wxSize(640, 240)), slot_(slot) {}
    int projectSlot() const override { return slot_; }
    codenum currentCode() const override { return kNoSection; }
    // The frame is its own binder, so what the editor sends ends up in the two lists below.
    HeaderEventSink* headerBinder() override { return this; }
    // The word is kept for every event, the text only when there is one, so the two lists differ
    // in length and an index into one does not fit the other.
    void onHeaderEditorEvent(const std::string* text, std::uint32_t word) override {
        events.push_back(word);
        if (text) texts.push_back(*text);
    }
    // In order of arrival and never cleared: a scenario compares the whole list, so an extra or
    // repeated event fails it too.
    std::vector<std::uint32_t> events;
    std::vector<std::string> texts;  // the item texts sent, Windows-1252

private:
    int slot_;
};

// Set by openProjectView and put back to null as soon as the frame is told to go, because editor()
// and the conditions follow this pointer on every try.
TestHostFrame* g_host = nullptr;

CMainFrame* mainFrame() { return wxGetApp().mainFrame(); }

// False also when there is no main window, no menu bar or no such item, so a condition can ask at
// any time.
bool commandEnabled(int id) {
    wxMenuBar* bar = mainFrame() ? mainFrame()->GetMenuBar() : nullptr;
    if (!bar) return false;
    // Items get their enabled state from update handlers; running them here gives the present
    // state without opening a menu.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) bar->GetMenu(i)->UpdateUI();
    wxMenuItem* item = bar->FindItem(cmd::toWxId(id));
    return item && item->IsEnabled();
}

// The editor of the test's own host only. The untitled project the program starts with has another
// view, so its editor is found through shownEditor() instead.
CChildHeaderFrm* editor() { return g_host ? g_host->headerFrame() : nullptr; }

// Looks through all top-level windows, whoever owns them. A frame that exists but is hidden does
// not count.
CChildHeaderFrm* shownEditor() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<CChildHeaderFrm*>(w); frame != nullptr && w->IsShown()) return frame;
    return nullptr;
}

bool editorShown() { return shownEditor() != nullptr; }

// A button press: the pointer first, the button's own event when the
// pointer could not reach it (no window manager raises windows here).
void pressButton(gui::Scenario& s, const std::string& name, std::function<wxButton*()> button,
                 std::function<bool()> done) {
    // One variable for all presses: steps run one after another and each click sets it anew. The
    // button comes as a function because the editor does not exist yet when the steps are
    // registered.
    static Clock::time_point since;
    s.then("click " + name, [button] {
        since = Clock::now();
        wxUIActionSimulator sim;
        // Screen coordinates, 8 pixels in from the button's upper left corner.
        sim.MouseMove(button()->GetScreenRect().GetPosition() + wxPoint(8, 8));
        sim.MouseClick();
    });
    s.step(name + " pressed", [button, done] {
        // Asked before anything is sent, since the same button does something else in the next
        // mode: a second press on Change would be an OK.
        if (done()) return true;
        if (Clock::now() - since > std::chrono::milliseconds(600)) {
            // ProcessEvent returns only when the handler has finished, so a press that opens a
            // modal box would hold this step; such presses go through pressNow from the event
            // loop. The result is left to the next try.
            wxCommandEvent press(wxEVT_BUTTON, button()->GetId());
            press.SetEventObject(button());
            button()->GetEventHandler()->ProcessEvent(press);
        }
        return false;
    });
}

// Needs an open editor of g_host. It is the layout being edited, which the project's stored one
// follows only after OK.
const HeaderLayout& working() { return editor()->controller().working(); }

// A new project of the header type and a view for it, active.
void openProjectView(std::uint8_t headerType) {
    // The slot stays taken until the scenario releases it at its end.
    const int slot = g_kvtpio->takeFreeSlot();
    // Set before the header command runs, so that the editor opens with this layout type.
    g_kvtpio->slotAt(slot)->header->chosenLayoutType = headerType;
    g_host = new TestHostFrame(slot);
    g_host->Show();
    // The header command works for the active host; without one it only reports that no project
    // window is open.
    HeaderEditorHost::setActive(g_host);
}

// Texts as the project view's preview lays them in, item 1 onwards.
void layInTexts(const std::vector<const char*>& texts) {
    StdHeadSplit& c = editor()->controller();
    // Panes count from 1 and the list from 0: texts[0] goes to pane 1, texts[4] to pane 5.
    for (std::size_t i = 0; i < texts.size(); ++i) c.pane(static_cast<int>(i) + 1).setItemText(texts[i]);
    c.markOverflows();
    editor()->Raise();
}

// The two buttons change roles with the mode: while resizing or changing, the Change button is OK
// and the Resize button is Cancel. Steps that press OK therefore pass changeButton, those that
// press Cancel pass resizeButton.
wxButton* resizeButton() { return editor()->controls()->resizeButton(); }
wxButton* changeButton() { return editor()->controls()->changeButton(); }

// A type-1 project's view, its header editor with the preview's texts laid
// in, Change pressed and `typed` written over the project line.
void changeProjectLine(gui::Scenario& s, const std::vector<const char*>& texts, const wxString& typed) {
    // These calls only register steps, which run after this function has returned. Texts and typed
    // are therefore captured by value; the texts are bare pointers, so they must be literals or
    // live as long as the scenario.
    s.step("main window shown", [] { return mainFrame() && mainFrame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.then("a project and its view", [] { openProjectView(1); });
    s.then("choose the header layout", [] { gui::postCommand(cmd::ID_HEADER_LAYOUT_OPEN); });
    s.step("the editor shown", [] { return editor() && editorShown(); });
    s.then("texts as the preview lays them in", [texts] { layInTexts(texts); });
    pressButton(s, "Change", changeButton, [] { return editor()->controller().mode() == StdHeadSplit::Change; });
    s.then("type the project line", [typed] {
        wxTextCtrl* project = editor()->headerArea()->itemPane(HeaderLayout::ItemP);
        project->SetFocus();
        // With everything selected, WriteText replaces the old line instead of adding to it.
        project->SelectAll();
        project->WriteText(typed);
    });
}

// Closing the project view takes the editor with it; then the program ends.
void closeProjectViewAndEnd(gui::Scenario& s) {
    // Static because two separate steps share it: the number has to outlive both the frame and
    // this function.
    static int hostSlot = 0;
    s.then("close the project view", [] {
        // Read first: after Destroy the frame can no longer be asked.
        hostSlot = g_host->projectSlot();
        // A frame's Destroy is carried out later, from the event loop, which is why the next step
        // waits for the editor to go instead of expecting it at once.
        g_host->Destroy();
        g_host = nullptr;
    });
    s.step("the editor went with it", [] { return !editorShown(); });
    // Last, when the windows that worked on the slot are gone.
    s.then("release the project", [] { g_kvtpio->releaseSlot(hostSlot); });
    s.closeMainWindow();
}

}  // namespace

// Four parts in one run: the editor of the untitled project, the command with no project view at
// all, a resize of a type-1 layout stored with OK, and the view closed under the open editor. The
// order matters, since the second part needs the first one's project closed and the third starts
// without any view.
KVT_GUI_SCENARIO(header_editor_resize) {
    static Clock::time_point dragged;
    s.step("main window shown", [] { return mainFrame() && mainFrame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.expect("the untitled project's view serves the header command",
             [] { return commandEnabled(cmd::ID_HEADER_LAYOUT_OPEN) && HeaderEditorHost::active() != nullptr; });
    // Both header commands are tried in this scenario: this one here and without a project, the
    // OPEN one for the test's project.
    s.then("choose the header layout", [] { gui::postCommand(cmd::ID_HEADER_LAYOUT_NEW); });
    s.step("the editor shown for the untitled project", [] { return editorShown(); });
    s.expect("its title names the project",
             [] { return shownEditor()->GetTitle() == "Section Header of project NewProject"; });
    s.screenshot("header-editor-untitled-project");
    // True forces the close, even where a document would refuse it.
    s.then("close the untitled project with the editor open",
           [] { mainFrame()->GetDocumentManager()->CloseDocuments(true); });
    s.step("no project view and no editor left", [] {
        return mainFrame()->GetDocumentManager()->GetDocumentsVector().empty() &&
               HeaderEditorHost::active() == nullptr && !editorShown();
    });
    // Without a project view there is no header to show: the command says so.
    s.expect("without a project view the header command is still offered",
             [] { return commandEnabled(cmd::ID_HEADER_LAYOUT_OPEN) && commandEnabled(cmd::ID_HEADER_LAYOUT_NEW); });
    // The command ends in a modal box. Called from the event loop, it leaves this step free to
    // finish, and the following steps answer the box.
    s.then("choose it", [] { wxGetApp().CallAfter([] { gui::postCommand(cmd::ID_HEADER_LAYOUT_NEW); }); });
    s.step("told that no project window is open", [] {
        // The cast holds because the window was looked up by this very class name. Null, while the
        // box is not up yet, just means another try.
        auto* box = static_cast<wxGenericMessageDialog*>(gui::findShownDialog("wxGenericMessageDialog"));
        return box && box->GetMessage().StartsWith("No project window is open.");
    });
    s.screenshot("header-command-without-a-project");
    s.then("OK", [] { static_cast<wxDialog*>(gui::findShownDialog("wxGenericMessageDialog"))->EndModal(wxID_OK); });
    s.step("and no editor", [] { return gui::findShownDialog("wxGenericMessageDialog") == nullptr && !editorShown(); });
    s.then("a project and its view", [] { openProjectView(1); });
    s.expect("the command is enabled", [] { return commandEnabled(cmd::ID_HEADER_LAYOUT_OPEN); });
    s.then("choose the header layout", [] { gui::postCommand(cmd::ID_HEADER_LAYOUT_OPEN); });
    s.step("the editor shown", [] { return editor() && editorShown(); });
    // Compared as a whole with a layout built here from nothing, so any item that differs from the
    // type's default fails.
    s.expect("the default type-1 layout", [] {
        HeaderLayout expected;
        expected.reset();
        expected.setLayoutType(1);
        return working() == expected && editor()->controller().layoutType() == 1;
    });
    s.then("texts as the preview lays them in", [] {
        layInTexts({"Velmoran Hall\nPhase 2", "CONCRETE FORMING", "Section  03 11 00", "Page  1", "2026-12-16"});
    });
    s.screenshot("header-editor-type1");

    pressButton(s, "Resize", resizeButton, [] { return editor()->controller().mode() == StdHeadSplit::Resize; });
    s.expect("the buttons read OK and Cancel",
             [] { return changeButton()->GetLabel() == "OK" && resizeButton()->GetLabel() == "Cancel"; });
    // The bar right of P is taken at half its width, 12 pixels below its top; its zone is in the
    // area's own coordinates and has to be turned into screen ones. The pointer moves in two
    // parts, half a character and then a whole one, with the button held.
    s.then("drag the P|S bar one character right", [] {
        dragged = Clock::now();
        KVTSplit* area = editor()->headerArea();
        const KVTSplit::Sash* sash = area->sashAfter(KVTSplit::SashKind::Column, HeaderLayout::ItemP);
        const wxPoint from = area->ClientToScreen(sash->zone.GetPosition() + wxPoint(sash->zone.width / 2, 12));
        wxUIActionSimulator sim;
        sim.MouseMove(from);
        sim.MouseDown();
        sim.MouseMove(from + wxPoint(editor()->controller().charWidth() / 2, 0));
        sim.MouseMove(from + wxPoint(editor()->controller().charWidth(), 0));
        sim.MouseUp();
    });
    // P goes from 25 columns to 26. The width is checked before the fallback, so a drag that did
    // arrive is not repeated, which would make it 27.
    s.step("P one character wider", [] {
        if (working().itemColumns(HeaderLayout::ItemP) == 26) return true;
        // Longer than for a button, as a drag is several pointer events that must all be handled
        // first.
        if (Clock::now() - dragged > std::chrono::milliseconds(1500)) {
            // The pointer did not reach the bar: the same drag, given to the area.
            KVTSplit* area = editor()->headerArea();
            area->dragSash(*area->sashAfter(KVTSplit::SashKind::Column, HeaderLayout::ItemP),
                           editor()->controller().charWidth());
        }
        return false;
    });
    // P now ends at column 26 and the bar takes 27, so S starts at 28 instead of 27. Its last
    // column stays 55: it goes from 29 columns to 28, and the items beyond it do not move.
    s.expect("S one narrower with its right edge kept", [] {
        const HeaderItem& it = working().item(HeaderLayout::ItemS);
        return it.firstColumn == 28 && it.lastColumn == 55;
    });
    s.screenshot("header-editor-resized");
    pressButton(s, "OK", changeButton, [] { return editor()->controller().mode() == StdHeadSplit::Display; });
    // OK carries the working layout over to the project. Beside the columns three marks must be
    // set: the layout is the project's own, its header changed, and the project counts as
    // modified.
    s.expect("the project keeps the new layout and is marked changed", [] {
        const ProjectSlot* slot = g_kvtpio->slotAt(g_host->projectSlot());
        const HeaderLayout& stored = slot->header->layout;
        return slot->header->customLayout == 1 && slot->headerChanged == 1 &&
               stored.item(HeaderLayout::ItemP).lastColumn == 26 &&
               stored.item(HeaderLayout::ItemS).firstColumn == 28 && stored.item(HeaderLayout::ItemS).lastColumn == 55 &&
               g_kvtpio->getModifiedState(g_host->projectSlot()) >= 1;
    });
    // Exactly one event in all: neither entering the mode nor the drag tells the view anything.
    s.expect("the project view was told of the resize",
             [] { return g_host->events == std::vector<std::uint32_t>{HeaderEventSink::kEventResized}; });
    s.expect("the buttons are back", [] { return resizeButton()->GetLabel() == "Resize"; });
    // Stands for a change made elsewhere: the editor must take the stored layout again and not
    // fall back to the type's default of 25 columns.
    s.then("the project's header settings change", [] { editor()->refresh(); });
    // Checked in the layout and on screen: the pane itself must be 26 character widths wide.
    s.expect("the stored layout is shown again", [] {
        return working().itemColumns(HeaderLayout::ItemP) == 26 &&
               editor()->headerArea()->itemPane(HeaderLayout::ItemP)->GetSize().x ==
                   26 * editor()->controller().charWidth();
    });
    s.screenshot("header-editor-stored");

    // The same order as in closeProjectViewAndEnd, with one more check: a destroyed host must not
    // remain the active one.
    static int hostSlot = 0;
    s.then("close the project view with the editor open", [] {
        hostSlot = g_host->projectSlot();
        g_host->Destroy();
        g_host = nullptr;
    });
    s.step("the editor went with it", [] { return !editorShown() && HeaderEditorHost::active() == nullptr; });
    s.expect("no project view serves the header command again", [] { return HeaderEditorHost::active() == nullptr; });
    s.screenshot("header-editor-host-closed");
    s.then("release the project", [] { g_kvtpio->releaseSlot(hostSlot); });
    s.closeMainWindow();
}

// A type-2 layout through both modes: Change with OK, where the events sent are checked, then
// Resize with Cancel, where nothing may be stored. Item 6, the second project line, is what this
// type has beyond the five texts of type 1.
KVT_GUI_SCENARIO(header_editor_change_and_rows) {
    static Clock::time_point dragged;
    s.step("main window shown", [] { return mainFrame() && mainFrame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.then("a type-2 project and its view", [] { openProjectView(2); });
    s.then("choose the header layout", [] { gui::postCommand(cmd::ID_HEADER_LAYOUT_OPEN); });
    s.step("the editor shown", [] { return editor() && editorShown(); });
    // One row to each band at first, hence three rows; the drag below starts from that.
    s.expect("six panes in three bands", [] {
        return editor()->controller().layoutType() == 2 && editor()->headerArea()->itemPane(6) != nullptr &&
               working().rowCount == 3;
    });
    s.then("texts as the preview lays them in", [] {
        layInTexts({"Velmoran Hall", "CONCRETE FORMING", "Section  03 11 00", "Page 1", "2026-12-16", "Phase 2"});
    });
    s.screenshot("header-editor-type2");
    pressButton(s, "Change", changeButton, [] { return editor()->controller().mode() == StdHeadSplit::Change; });
    // Panes 1, 5 and 6 are P, Dt and P2. The same three numbers return in the events after OK.
    s.expect("only P, Dt and P2 can be typed in", [] {
        KVTSplit* area = editor()->headerArea();
        return area->itemPane(1)->IsEditable() && area->itemPane(5)->IsEditable() &&
               area->itemPane(6)->IsEditable() && !area->itemPane(2)->IsEditable() &&
               !area->itemPane(3)->IsEditable();
    });
    s.then("type a new date", [] {
        wxTextCtrl* date = editor()->headerArea()->itemPane(5);
        date->SetFocus();
        date->SelectAll();
        date->WriteText("2027-01-05");
    });
    s.screenshot("header-editor-change");
    pressButton(s, "OK", changeButton, [] { return editor()->controller().mode() == StdHeadSplit::Display; });
    // The item numbers 1, 5 and 6 come in order between 255 and 0. Bit 16 marks a changed text, so
    // the date's word is 5 + 65536 = 65541, while 1 and 6 go out without the mark although they
    // could be edited too.
    s.expect("the date alone is flagged changed", [] {
        return g_host->events == std::vector<std::uint32_t>{255, 1, 5 | 1u << 16, 6, 0};
    });

    pressButton(s, "Resize", resizeButton, [] { return editor()->controller().mode() == StdHeadSplit::Resize; });
    // The lower edge is one bar for the whole header, taken 40 pixels from its left end and at
    // half its height.
    s.then("drag the header's lower edge two lines down", [] {
        dragged = Clock::now();
        KVTSplit* area = editor()->headerArea();
        const KVTSplit::Sash* sash = area->sashAfter(KVTSplit::SashKind::Bottom, 0);
        const wxPoint from = area->ClientToScreen(sash->zone.GetPosition() + wxPoint(40, sash->zone.height / 2));
        // In pixels, not rows: twice the height of a line.
        const int lines = 2 * editor()->controller().lineHeight();
        wxUIActionSimulator sim;
        sim.MouseMove(from);
        sim.MouseDown();
        sim.MouseMove(from + wxPoint(0, lines / 2));
        sim.MouseMove(from + wxPoint(0, lines));
        sim.MouseUp();
    });
    // Checked before the fallback as in the column drag: a second drag of two lines would end at
    // seven rows.
    s.step("five rows: bands of 1, 3 and 1", [] {
        if (working().rowCount == 5) return true;
        if (Clock::now() - dragged > std::chrono::milliseconds(1500)) {
            KVTSplit* area = editor()->headerArea();
            area->dragSash(*area->sashAfter(KVTSplit::SashKind::Bottom, 0), 2 * editor()->controller().lineHeight());
        }
        return false;
    });
    // Both new rows go to the middle band, where P is. It covers rows 2 to 4, so Pg in the last
    // band starts at 1 + 3 + 1 = 5.
    s.expect("band 2 took the rows", [] {
        return working().itemRows(HeaderLayout::ItemP) == 3 && working().item(HeaderLayout::ItemPg).firstRow == 5;
    });
    s.screenshot("header-editor-five-rows");
    pressButton(s, "Cancel", resizeButton, [] { return editor()->controller().mode() == StdHeadSplit::Display; });
    // The drag changed only the working layout. customLayout still 0 shows that the project goes
    // on using its type's default, also after the Change that was committed before.
    s.expect("Cancel restored three rows and stored nothing", [] {
        return working().rowCount == 3 && g_kvtpio->slotAt(g_host->projectSlot())->header->customLayout == 0;
    });
    s.screenshot("header-editor-cancelled");
    closeProjectViewAndEnd(s);
}

// Sends the press straight to the button, without the pointer, and returns only when the handler
// has: with a modal box in between, that is after the box is answered.
void pressNow(wxButton* button) {
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

// A character the section's code page cannot hold: the project line is not
// stored empty; the user is told which character (the omega, not the capital
// I circumflex beside it, which section text holds), may go back and change
// it, or has it stored as a question mark.
KVT_GUI_SCENARIO(header_editor_character_outside_the_code_page) {
    // An omega and a capital I circumflex in the project line.
    changeProjectLine(s, {"Velmoran Hall", "CONCRETE FORMING", "Section  03 11 00", "Page 1", "2026-12-16"},
                      wxString::FromUTF8("R\xC3\xA9sistance 10 \xCE\xA9, \xC3\x8E" "LE"));
    // The press comes back only when the question is answered: from the
    // event loop, so the scenario's steps go on inside the box.
    s.then("press OK", [] { wxTheApp->CallAfter([] { pressNow(changeButton()); }); });
    s.step("the message names the omega only", [] {
        auto* box = static_cast<wxGenericMessageDialog*>(gui::findShownDialog("wxGenericMessageDialog"));
        return box && box->GetMessage().Contains(wxString::FromUTF8("\xCE\xA9 (U+03A9)")) &&
               !box->GetMessage().Contains("U+00CE");
    });
    s.screenshot("header-editor-unstorable-character");
    s.then("No: change the text", [] {
        static_cast<wxDialog*>(gui::findShownDialog("wxGenericMessageDialog"))->EndModal(wxID_NO);
    });
    // An empty event list means the texts are checked before the first word goes out: a refused OK
    // must not leave the view with half an update.
    s.step("still changing, nothing sent, the typed text kept", [] {
        return gui::findShownDialog("wxGenericMessageDialog") == nullptr &&
               editor()->controller().mode() == StdHeadSplit::Change && g_host->events.empty() &&
               editor()->headerArea()->itemPane(HeaderLayout::ItemP)->GetValue().Contains(wxString::FromUTF8("\xCE\xA9"));
    });
    s.then("press OK again", [] { wxTheApp->CallAfter([] { pressNow(changeButton()); }); });
    s.step("asked again", [] { return gui::findShownDialog("wxGenericMessageDialog") != nullptr; });
    s.then("Yes: store question marks", [] {
        static_cast<wxDialog*>(gui::findShownDialog("wxGenericMessageDialog"))->EndModal(wxID_YES);
    });
    s.step("stored with the substitutes, not empty", [] {
        return editor()->controller().mode() == StdHeadSplit::Display && !g_host->texts.empty() &&
               g_host->texts.front() == "R\xE9sistance 10 ?, \xCELE";
    });
    s.screenshot("header-editor-substituted");
    closeProjectViewAndEnd(s);
}

// A French project line in capitals with accents is section text: OK
// commits it with no question, and it shows again as the preview lays the
// stored header back in.
KVT_GUI_SCENARIO(header_editor_french_capitals) {
    // Static so that the last step can use it without capturing it.
    static const wxString typed = wxString::FromUTF8("FEN\xC3\x8ATRES EN ALUMINIUM");
    changeProjectLine(s, {"Velmoran Hall", "WINDOWS", "Section  08 51 13", "Page 1", "2026-12-16"}, typed);
    // From the event loop although no box is expected: should one come up, the next step runs out
    // of time and fails instead of hanging behind it.
    s.then("press OK", [] { wxTheApp->CallAfter([] { pressNow(changeButton()); }); });
    // No box is also true before the press was handled; the mode and the text sent are what show
    // that OK went through.
    s.step("committed with no question", [] {
        return gui::findShownDialog("wxGenericMessageDialog") == nullptr &&
               editor()->controller().mode() == StdHeadSplit::Display && !g_host->texts.empty() &&
               g_host->texts.front() == "FEN\xCATRES EN ALUMINIUM";
    });
    s.then("the stored header laid in again", [] {
        // A copy that lives through both calls, since layInTexts gets only a pointer to its
        // characters.
        const std::string stored = g_host->texts.front();
        // The project line is emptied first: otherwise the text typed before would still be in the
        // pane and the next step would pass without the stored one being shown.
        layInTexts({"", "WINDOWS", "Section  08 51 13", "Page 1", "2026-12-16"});
        layInTexts({stored.c_str(), "WINDOWS", "Section  08 51 13", "Page 1", "2026-12-16"});
    });
    s.step("shown again as typed", [] {
        // The accented E must come back from byte CA. The line break after it shows that the text
        // ends there, with nothing added to the line.
        return editor()->headerArea()->itemPane(HeaderLayout::ItemP)->GetValue().StartsWith(typed + "\n");
    });
    s.screenshot("header-editor-french-capitals");
    closeProjectViewAndEnd(s);
}

// Each of these tests names a folder of its own, so settings and step records of one run do not
// reach another.
TEST(HeaderEditorWindows, FrenchCapitalsAreCommittedWithNoQuestion) {
    EXPECT_EQ(gui::runScenario("header_editor_french_capitals", {}, gui::freshEnvironment("header-editor-capitals")),
              0);
}

// Covers both answers to the question in one run: No first, which must keep the typed text, then
// Yes.
TEST(HeaderEditorWindows, CharactersOutsideTheCodePageAreNamedNotDropped) {
    EXPECT_EQ(gui::runScenario("header_editor_character_outside_the_code_page", {},
                               gui::freshEnvironment("header-editor-unstorable")),
              0);
}

// A type-2 project, the only one here with a second project line and a middle band to grow.
TEST(HeaderEditorWindows, ChangeSendsTheTextsAndRowsFollowTheHeadersEdge) {
    EXPECT_EQ(gui::runScenario("header_editor_change_and_rows", {}, gui::freshEnvironment("header-editor-change")), 0);
}

// Started without a project argument: the scenario relies on the untitled project the program then
// opens.
TEST(HeaderEditorWindows, ResizeStoresTheLayoutAndClosingTheProjectViewTakesTheEditor) {
    EXPECT_EQ(gui::runScenario("header_editor_resize", {}, gui::freshEnvironment("header-editor")), 0);
}
