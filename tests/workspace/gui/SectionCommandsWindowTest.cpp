// The section commands of the project window, driven as a user drives them:
// Edit on a section whose editor runs, copying to a new project, dragging
// sections into another project window, renumbering a project.

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/dataview.h>
#include <wx/uiaction.h>
#include <wx/menu.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/editorlink/EditSessionIndex.h"
#include "app/editorlink/EditSessionIndexFile.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "platform/MessageSink.h"
#include "platform/ShellOpener.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "tests/headers/ProjectOperationsFixture.h"
#include "workspace/commands/ProjectSectionCommands.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/CKVT2000Prj.h"
#include "workspace/projectwindow/SectionDrag.h"
#include "workspace/projectwindow/SectionDragImage.h"

namespace fs = std::filesystem;

using gui::otherFrame;
using gui::rows;
using gui::sampleFrame;
using gui::viewOf;

namespace {

// Drives the project window's section commands: Edit on a section in a running session, copying to
// a new project, dragging between windows, and renumbering. Commands go straight to a window's
// view through command(), or are queued when a dialog has to run in the event loop. Message boxes
// are answered by g_answers, which also keeps their texts for said(). The frames come from the
// list of open documents and not from the active window, so a step can work on two projects at
// once. The edit and renumber tests prepare files and environment variables before they start
// their scenario, which opens the project handed to it.
CMainFrame* frame() { return wxGetApp().mainFrame(); }

// Lives at file level because the message sink keeps being used after the step that installs it
// has returned.
gui::KeepNothingAnswers g_answers;

// Unlike gui::projectFrame, this goes by document order and not by which window is active. An
// index past the end gives nullptr.
CChildPFrm* projectFrame(std::size_t i = 0) {
    const auto frames = gui::projectFrames();
    return i < frames.size() ? frames[i] : nullptr;
}

// Gives -1 without a window, so waiting for a count cannot succeed before the window is there.
long rowCount(std::size_t i = 0) { return projectFrame(i) ? projectFrame(i)->rowCount() : -1; }

// ProcessEvent runs the handler at once, so the command's effects can be checked in the next line.
// A command that opens a modal dialog would block here, which is why Copy to Project is queued
// where its real dialog is wanted.
void command(CChildPFrm* f, int id) {
    wxCommandEvent e(wxEVT_MENU, cmd::toWxId(id));
    viewOf(f)->ProcessEvent(e);
}

// Called several times in a row to build up a selection: the copy scenario counts on three calls
// giving three sections.
void selectRow(CChildPFrm* f, long row) {
    f->clickRow(row, true);
}

// A left click on the rows of a project list.
void clickRows(CChildPFrm* f) {
    wxWindow* rows = f->list();
    // The list may be made up of child windows, a low header and a tall area with the rows. The
    // child higher than half the list is taken; without one the event goes to the list itself. In
    // a list 400 high, a header of 25 is passed over and an area of 375 is taken.
    for (wxWindow* child : f->list()->GetChildren())
        if (child->GetSize().GetHeight() > rows->GetSize().GetHeight() / 2) rows = child;
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetEventObject(rows);
    e.m_x = 5;
    // The position is relative to the chosen window, 5 pixels from its left and bottom edges.
    e.m_y = rows->GetSize().GetHeight() - 5;
    rows->GetEventHandler()->ProcessEvent(e);
}

// Rows of the first project that are legacy sections (kind 0).
std::vector<long> legacyRows(CChildPFrm* f) {
    std::vector<long> out;
    const auto& rows = f->viewers().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Heading rows get nullptr, so the one test below leaves out headings and unknown codes
        // alike.
        const SectionRecord* r = rows[i].summary ? nullptr : g_kvtpio->getSectionRecord(rows[i].code);
        if (r && r->kind == 0 && r->entryType == 0) out.push_back(static_cast<long>(i));
    }
    return out;
}

// Legacy rows whose section has no earlier version: copying one adds one
// section, so the status bar's count is the selection's.
std::vector<long> singleVersionLegacyRows(CChildPFrm* f) {
    std::vector<long> out;
    for (long row : legacyRows(f)) {
        std::uint16_t previous = 0;
        // Only the return value counts here; the version number written to previous is not used.
        if (!g_kvtpio->getPreviousVersion(f->viewers().rows()[static_cast<std::size_t>(row)].code, false, previous))
            out.push_back(row);
    }
    return out;
}

// The dialogs carry their template number as window id, so a dialog can be found without knowing
// its class. nullptr means it is not on the screen.
wxDialog* shownDialog(int templateId) {
    for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown() && w->GetId() == templateId) return dynamic_cast<wxDialog*>(w);
    return nullptr;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test. It
// looks through the texts gathered since they were last cleared.
bool said(const std::string& start) {
    for (const std::string& t : g_answers.texts)
        if (t.rfind(start, 0) == 0) return true;
    return false;
}

bool statusShows(const std::string& part) {
    return frame()->GetStatusBar()->GetStatusText(0).Contains(fromUtf8(part));
}

// Queued like the other steps, so the boxes are taken over only when the steps before it are done.
void answerBoxes(gui::Scenario& s) {
    s.then("boxes answered by the test", [] { MessageSink::setCurrent(&g_answers); });
}

// With sample false the scenario works on the project it was started with. The answers are
// installed last, after the windows are up.
void waitForProject(gui::Scenario& s, bool sample = false) {
    s.step("main window shown", [] { return frame() && frame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    if (sample) {
        s.then("open the sample project", [] { gui::postCommand(cmd::ID_SAMPLE_PROJECT); });
        s.step("list filled", [] { return rows(sampleFrame()) > 3; });
    }
    answerBoxes(s);
}

// Carries the section from the step that hands it over to the later ones. The two paths are filled
// in by the calls that write the files.
struct Edit {
    codenum code = kNoSection;
    long row = -1;
    std::string dataFile;
    std::string indexPath;
};
Edit g_edit;

// Gives -1 when the section has no row, so a missing row is not mistaken for an icon.
int iconOf(codenum code) {
    CChildPFrm* f = projectFrame();
    const int row = f->viewers().rowOf(code);
    return row < 0 ? -1 : f->viewers().rows()[static_cast<std::size_t>(row)].icon;
}

}  // namespace

KVT_GUI_SCENARIO(section_edit_closes_session) {
    waitForProject(s);
    s.step("project list filled", [] { return rowCount() > 3; });
    // The order is fixed: the section's text is extracted first, which gives the path of the data
    // file, then the index file is written with that path, and opening the index as a document
    // starts the session. The project must hold at least one legacy section, as front() is taken
    // unchecked.
    s.then("a legacy section handed to the editor", [] {
        g_edit.row = legacyRows(projectFrame()).front();
        g_edit.code = projectFrame()->viewers().rows()[static_cast<std::size_t>(g_edit.row)].code;
        g_kvtpio->extractSectionToTemp(g_edit.code, g_edit.dataFile, false, 0);
        EditSessionIndexFile::write(EditSessionIndex::forSection(g_edit.code, 0, 0, false, g_edit.dataFile), false,
                                    g_edit.indexPath);
        frame()->GetDocumentManager()->CreateDocument(fromUtf8(g_edit.indexPath), wxDOC_SILENT);
    });
    s.step("its session runs", [] { return g_editSessions->documents().size() == 1; });
    // iconOf() reads the rows as last filled, so the list is refreshed before the icon is checked;
    // icon 2 marks an open section.
    s.then("the list shows it open", [] { projectFrame()->refresh(99); });
    s.expect("drawn open", [] { return iconOf(g_edit.code) == 2; });
    // The row is looked up by code again, since a refresh may have moved it from where g_edit.row
    // noted it.
    s.then("Edit on its row", [] {
        selectRow(projectFrame(), projectFrame()->viewers().rowOf(g_edit.code));
        command(projectFrame(), 32812);
    });
    s.screenshot("section-edit-closing-session");
    s.step("the session closed", [] { return g_editSessions->documents().size() == 0; });
    // The second Edit is sent only if the refreshed row still has icon 2. Sent without that test,
    // it would hit a section already closed and start another edit.
    s.then("a row still drawn open has a stale mark: Edit clears it", [] {
        projectFrame()->refresh(99);
        if (iconOf(g_edit.code) == 2) {
            selectRow(projectFrame(), projectFrame()->viewers().rowOf(g_edit.code));
            command(projectFrame(), 32812);
        }
    });
    // The icon must differ from 2 and be above 0, because iconOf() gives -1 for a missing row and
    // that also differs from 2.
    s.step("the row is shown closed again", [] { return iconOf(g_edit.code) != 2 && iconOf(g_edit.code) > 0; });
    s.expect("the section in state 4", [] { return g_kvtpio->getSectionRecord(g_edit.code)->state == 4; });
    s.screenshot("section-edit-session-closed");
    s.closeMainWindow();
}

std::vector<codenum> g_copied;
std::size_t g_framesBefore = 0;

KVT_GUI_SCENARIO(section_copy_to_new_project) {
    waitForProject(s, true);
    // The number of windows is noted here, before the copy adds one. With fewer than three
    // suitable rows the loop simply ends, and the check for three copied rows then fails.
    s.then("select three legacy sections", [] {
        CChildPFrm* f = sampleFrame();
        g_framesBefore = gui::projectFrames().size();
        for (long row : singleVersionLegacyRows(f)) {
            if (g_copied.size() == 3) break;
            selectRow(f, row);
            g_copied.push_back(f->viewers().rows()[static_cast<std::size_t>(row)].code);
        }
    });
    // The update event is sent by hand, as the menu is built but not opened. GetSetEnabled tells
    // that a handler really decided, and GetEnabled gives its decision.
    s.expect("the row's menu offers the copy, enabled for the selection", [] {
        CChildPFrm* f = sampleFrame();
        std::unique_ptr<wxMenu> menu(f->contextMenu());
        wxUpdateUIEvent update(cmd::toWxId(32830));
        viewOf(f)->ProcessEvent(update);
        return menu && menu->FindItem(cmd::toWxId(32830)) && update.GetSetEnabled() && update.GetEnabled();
    });
    // GetSetEnabled is essential here: an event no handler touched would also read as not enabled.
    s.expect("and no upper-casing for a selection of three", [] {
        wxUpdateUIEvent update(cmd::toWxId(32859));
        viewOf(sampleFrame())->ProcessEvent(update);
        return update.GetSetEnabled() && !update.GetEnabled();
    });
    // QueueEvent takes over the event, so it is created with new and not deleted here.
    s.then("Copy to Project", [] {
        // Queued: the dialog runs in the event loop, between the steps.
        viewOf(sampleFrame())->QueueEvent(new wxCommandEvent(wxEVT_MENU, cmd::toWxId(32830)));
    });
    s.step("the copy options dialog", [] { return shownDialog(219) != nullptr; });
    s.screenshot("section-copy-options");
    s.then("OK: into a new project", [] {
        wxWindow* ok = shownDialog(219)->FindWindow(wxID_OK);
        wxCommandEvent e(wxEVT_BUTTON, wxID_OK);
        e.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(e);
    });
    // The window is counted against g_framesBefore, because the untitled project and the sample
    // are open already.
    s.step("a new project window", [] { return gui::projectFrames().size() == g_framesBefore + 1; });
    // The frames follow the order of their documents, so the newest project is the last one.
    s.expect("holding the copied rows", [] { return rows(gui::projectFrames().back()) == 3; });
    s.expect("with the count in the status bar", [] { return statusShows("3 section(s) added"); });
    s.expect("the source unchanged", [] { return rows(sampleFrame()) > 3; });
    s.then("show the new window", [] { gui::projectFrames().back()->Activate(); });
    s.screenshot("section-copy-new-project");
    s.closeMainWindow();
}

long g_sourceRows = 0;

// Two legacy sections of the sample selected, then Copy to Project.
void startDrag() {
    CChildPFrm* f = sampleFrame();
    // Clears the selection first. Rows left from the drag before would otherwise be counted in
    // with the two chosen next.
    f->selectRowByCode(kNoSection);
    // Needs at least two such rows, since the first two are used without a size test. Sections
    // without earlier versions keep the count of added sections at exactly two.
    const auto legacy = singleVersionLegacyRows(f);
    selectRow(f, legacy[0]);
    selectRow(f, legacy[1]);
    command(f, 32830);
}

KVT_GUI_SCENARIO(section_drag_between_windows) {
    waitForProject(s, true);
    // rows() gives -1 without a window, so 0 means an open and empty project.
    s.step("an untitled project beside it", [] { return otherFrame() && rows(otherFrame()) == 0; });
    s.then("start a drag of two sections from the sample", [] {
        g_sourceRows = rows(sampleFrame());
        // The choice of an existing project is what makes the command start a drag instead of
        // making a new window. The replaced dialog stays in place, so each later startDrag() gets
        // the same answer. The choice is captured by value because the local is gone once the step
        // returns.
        Copy2ProjectChoices other;
        other.newProject = false;
        ProjectSectionCommands::dialogs().copyOptions = [other] { return std::optional<Copy2ProjectChoices>(other); };
        startDrag();
    });
    s.expect("dragging", [] { return SectionDrag::current().dragging(); });
    // A click in the list the sections came from must end the drag and leave both row counts as
    // they were.
    s.then("click in the source's own list", [] { clickRows(sampleFrame()); });
    s.expect("the drag ended without a copy", [] {
        return !SectionDrag::current().dragging() && rows(sampleFrame()) == g_sourceRows && rows(otherFrame()) == 0;
    });
    s.then("drag again", [] { startDrag(); });
    s.expect("dragging again", [] { return SectionDrag::current().dragging(); });
    // Esc goes to the other project's list and not to the one the drag came from, so cancelling
    // has to work away from the source.
    s.then("press Esc", [] {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_ESCAPE;
        otherFrame()->list()->GetEventHandler()->ProcessEvent(key);
    });
    s.expect("cancelled", [] { return !SectionDrag::current().dragging() && rows(otherFrame()) == 0; });
    s.then("drag again", [] { startDrag(); });
    s.expect("dragging once more", [] { return SectionDrag::current().dragging(); });
    // The pointer is really moved, because the image is placed by the pointer's position and not
    // by an event sent to one window.
    s.then("move the pointer over the other project's list", [] {
        wxUIActionSimulator sim;
        sim.MouseMove(otherFrame()->list()->GetScreenRect().GetPosition() + wxPoint(60, 60));
    });
    // The image sits 8 pixels left of and above the pointer and is at most 32 by 32: a pointer at
    // 460, 360 puts its corner at 452, 352. The position is waited for, since the move arrives
    // through the event loop.
    s.step("the drag image follows the pointer", [] {
        const wxPoint pointer = otherFrame()->list()->GetScreenRect().GetPosition() + wxPoint(60, 60);
        wxWindow* image = SectionDragImage::current().window();
        return image && image->IsShown() && image->GetScreenPosition() == pointer - wxPoint(8, 8) &&
               image->GetSize().GetWidth() <= 32 && image->GetSize().GetHeight() <= 32;
    });
    s.screenshot("section-drag-image");
    s.then("click in the other project's list", [] { clickRows(otherFrame()); });
    s.expect("the drag image gone", [] { return !SectionDragImage::current().shown(); });
    // Two rows in a list that was empty are exactly the two dragged sections, and the failed
    // attempts before must have added none.
    s.step("the sections copied there", [] { return rows(otherFrame()) == 2; });
    s.expect("with the count in the status bar", [] { return statusShows("2 section(s) added"); });
    s.expect("the source unchanged", [] { return rows(sampleFrame()) == g_sourceRows; });
    s.then("show the target", [] { otherFrame()->Activate(); });
    s.screenshot("section-drag-copied");
    s.then("drag again", [] { startDrag(); });
    s.expect("dragging from the sample", [] { return SectionDrag::current().dragging(); });
    // The document is fetched before the close, as the frame goes with it. A drag refers to
    // sections of its source project, so it must not outlive that project.
    s.then("close the sample", [] {
        wxDocument* sample = sampleFrame()->GetDocument();
        sample->GetDocumentManager()->CloseDocument(sample);
    });
    s.step("the sample closed", [] { return sampleFrame() == nullptr; });
    s.expect("its drag ended with it", [] { return !SectionDrag::current().dragging(); });
    s.closeMainWindow();
}

std::string g_reportCopy;
std::string g_textFile;

KVT_GUI_SCENARIO(section_renumber_project) {
    waitForProject(s);
    s.step("project list filled", [] { return rowCount() == 3; });
    s.then("Renumber the project", [] { command(projectFrame(), 32862); });
    // The viewer script set up by the test copies the report to this path, so the file appearing
    // means the viewer was called. The path is assigned inside the condition and read again by the
    // next check.
    s.step("the report shown", [] { return fs::exists(g_reportCopy = std::string(getenv("HOME")) + "/report.txt"); });
    s.expect("it names the new numbers", [] {
        std::ifstream in(g_reportCopy);
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find("09 90 00") != std::string::npos && text.str().find("01 33 00") != std::string::npos;
    });
    // The project has three sections, and only 09900 and 01300 are old numbers; 011100 has six
    // digits already. The space after the 2 keeps a count such as 20 from passing.
    s.expect("the count box", [] { return said("2 "); });
    // Counts rows with either new number, so both sections must show theirs and neither may appear
    // twice.
    s.step("the list shows the 2004 numbers", [] {
        int renumbered = 0;
        const PFileViewers& v = projectFrame()->viewers();
        for (std::size_t i = 0; i < v.rows().size(); ++i)
            if (v.rowText(i, 0).find("09 90 00") != std::string::npos ||
                v.rowText(i, 0).find("01 33 00") != std::string::npos)
                ++renumbered;
        return renumbered == 2;
    });
    s.screenshot("section-renumber-project");
    // The earlier texts are cleared before the command, so the count of one belongs to this
    // command alone.
    s.then("Renumber section on a 2004 number", [] {
        CChildPFrm* f = projectFrame();
        for (std::size_t i = 0; i < f->viewers().rows().size(); ++i)
            if (f->viewers().rowText(i, 0).find("01 11 00") != std::string::npos)
                selectRow(f, static_cast<long>(i));
        g_answers.texts.clear();
        command(f, 32860);
    });
    s.expect("told it is numbered already", [] { return g_answers.texts.size() == 1; });
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // the command reads it. Binary mode writes the line end exactly as given.
    s.then("Renumber a text file", [] {
        g_textFile = std::string(getenv("HOME")) + "/refs.txt";
        std::ofstream(g_textFile, std::ios::binary) << "See 09900 and 01300.\r\n";
        ProjectSectionCommands::dialogs().textFile = [] { return g_textFile; };
        command(projectFrame(), 32863);
    });
    // Read in binary as well, so a changed line end would show. 09900 becomes 099000 and 01300
    // becomes 013300, written without spaces as the old numbers were. Both stand on the same line,
    // hence two numbers on one line in the message, and the old text is kept as refs.bak.
    s.expect("the file holds the 2004 numbers, the old text kept", [] {
        std::ifstream in(g_textFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str() == "See 099000 and 013300.\r\n" && fs::exists(fs::path(g_textFile).replace_extension(".bak")) &&
               said("Converted 2 section numbers on 1 lines.");
    });
    s.closeMainWindow();
}

TEST(SectionCommandsWindow, EditOnARunningSessionClosesIt) {
    const auto env = gui::freshEnvironment("sc-edit");
    const std::string folder = env.homeDir + "/session";
    fs::create_directories(folder);
    const gui::SocketFolder endpoint;
    ASSERT_FALSE(endpoint.path().empty());
    const std::string project = folder + "/Demo.spp";
    // Works on a copy, so the edit does not touch the shipped sample; overwriting lets the test
    // run again in the same folder.
    fs::copy_file(std::string(KVT_DATA_DIR) + "/samples/KVTPDemo.spp", project, fs::copy_options::overwrite_existing);
    ::setenv("KVT_EDITOR_ENDPOINT_DIR", endpoint.path().c_str(), 1);
    ::setenv("KVT_SECTION_EDITOR",
             (ShellOpener::quoteWord(KVT_EDITOR_STANDIN) + " --log " + ShellOpener::quoteWord(folder + "/editor.log") + " --lifetime 30000").c_str(), 1);
    EXPECT_EQ(gui::runScenario("section_edit_closes_session", {project}, env, 120), 0);
    ::unsetenv("KVT_SECTION_EDITOR");
    ::unsetenv("KVT_EDITOR_ENDPOINT_DIR");
}

TEST(SectionCommandsWindow, CopyTheSelectionToANewProject) {
    EXPECT_EQ(gui::runScenario("section_copy_to_new_project", {}, gui::freshEnvironment("sc-copy"), 120), 0);
}

TEST(SectionCommandsWindow, DragCopiesIntoAnotherWindowAndNeverIntoItsOwn) {
    EXPECT_EQ(gui::runScenario("section_drag_between_windows", {}, gui::freshEnvironment("sc-drag"), 120), 0);
}

TEST(SectionCommandsWindow, RenumberTheProjectAndSeeTheReport) {
    const auto env = gui::freshEnvironment("sc-renumber");
    const std::string project = env.homeDir + "/Renumber.spp";
    {
        // The store has a block of its own, so it is destroyed before the scenario opens the file
        // it wrote.
        KVTPIO store;
        int slot = 0;
        ASSERT_EQ(store.createProject(3, slot, 0, 1, &project, true), 0);
        const struct {
            const char* number;
            const char* title;
        } sections[] = {{"09900", "PAINTING"}, {"01300", "SUBMITTALS"}, {"011100", "SUMMARY OF WORK"}};
        // Two numbers in the old five-digit form and one already in the six-digit form give the
        // scenario both cases. Each section's text also refers to 01300.
        for (const auto& sec : sections) {
            SectionEntry e;
            e.state = SectionEntry::kStateNormal;
            e.parseNumber(sec.number);
            // Copies at most one character less than the field holds, so a long title cannot fill
            // the last place.
            std::strncpy(e.title.data(), sec.title, e.title.size() - 1);
            codenum code = kNoSection;
            ASSERT_EQ(store.addSectionBuffer(slot, e, nullptr, code,
                                             ops::sectionText(sec.number, sec.title, {"Refer to Section 01300."})),
                      0);
        }
        // Saved before the project is closed, because the scenario reads it from the disk.
        ASSERT_EQ(store.saveProject(slot), 0);
        store.commitAndCloseProject(slot);
    }
    // The text viewer keeps a copy of the report it is shown.
    const std::string viewer = env.homeDir + "/viewer.sh";
    // The script takes the report's path as its first argument and quotes it, so a path with
    // spaces works. HOME must be the scenario's own home folder, where the steps look for the
    // copy.
    std::ofstream(viewer) << "#!/bin/sh\ncp \"$1\" \"$HOME/report.txt\"\n";
    // The new file needs the execute right before it can be started as a viewer; the owner gets
    // full rights and nobody else any.
    fs::permissions(viewer, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("KVT_TEXT_VIEWER", ShellOpener::quoteWord(viewer).c_str(), 1);
    EXPECT_EQ(gui::runScenario("section_renumber_project", {project}, env, 120), 0);
    ::unsetenv("KVT_TEXT_VIEWER");
}
