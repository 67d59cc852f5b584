// The project window's adding, linking, printing and exporting commands,
// driven as a user drives them: menu commands, dialogs answered, message
// boxes read and answered.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/dataview.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/headereditor/CChildHeaderFrm.h"
#include "app/headereditor/KVTHeaderItem.h"
#include "app/headereditor/KVTSplit.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/shell/AddFilesDialog.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "common/FileHelpers.h"
#include "common/FixedText.h"
#include "common/HeaderLayout.h"
#include "common/SectionExportOptions.h"
#include "platform/MessageTexts.h"
#include "platform/ShellOpener.h"
#include "store/DivisionTable.h"
#include "store/EditSessionOptions.h"
#include "store/KVTPIO.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/commands/ProjectCommandBinding.h"
#include "workspace/commands/ProjectCommands.h"
#include "workspace/dialogs/OutputDialogModels.h"
#include "workspace/dialogs/ProjectCommandDialogs.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"

namespace fs = std::filesystem;

using gui::openSample;

namespace {

CMainFrame* frame() { return wxGetApp().mainFrame(); }

using gui::projectFrame;
using gui::projectView;

// Gives 0 when no project view is open; records() takes 0 to mean no project and returns an empty
// list.
int slot() { return projectView() ? projectView()->projectSlot() : 0; }

// The section number the header window shows.
std::string headerNumberText() {
    // The header window exists while its toggle is on, so a closed window, like a missing project
    // view, gives an empty string.
    CChildHeaderFrm* header = projectView() ? projectView()->headerFrame() : nullptr;
    return header ? std::string(header->headerArea()->itemPane(HeaderLayout::ItemSNum)->GetValue().utf8_str()) : std::string();
}
// Scenario steps are separate callbacks that share no locals, so a value taken in one step and
// compared in a later one is kept at namespace scope.
std::string g_shownNumber;

long rowCount() { return projectFrame() ? projectFrame()->rowCount() : 0; }

// HOME must be set, because a std::string can't be built from a null pointer. The scenarios put
// their list files, copies and export folders under it.
std::string home() { return std::getenv("HOME"); }

// The dialogs, answered by the scenario.
struct ScriptedDialogs : ProjectCommandDialogs {
    // The answers below are set by a scenario before it posts the command that asks for them. They
    // keep their values between steps, so a second run of the command gets the same answer unless
    // a step changes it.
    std::string listFile;
    std::string linkedProject;
    std::string folder;
    // Copied into the print request: 0 prints the sections one by one, 1 combines them.
    int combined = 0;
    bool addExternalSection(ExternalSectionInfo& info) override {
        info.useListFile = 1;
        info.listFilePath = listFile;
        return true;
    }
    // Returns 0 and leaves the info as it came, as no scenario here edits an external section.
    int editExternalSection(ExternalSectionInfo&) override { return 0; }
    bool addLinkToProject(ProjectLinkInfo& info) override {
        info.projectPath = linkedProject;
        info.title = "Linked Project";
        info.linkKind = 1;
        return true;
    }
    bool printRange(bool, EditSessionOptions*, PrintRequest& request) override {
        request.combined = combined;
        request.printChoice = 2;
        return true;
    }
    bool projectExport(SectionExportOptions& request, int& versionChoice) override {
        // exportChoice() gives a reference into the request, so this assignment changes the
        // request itself.
        exportChoice(request) = 2;
        versionChoice = 0;
        return true;
    }
    bool chooseFolder(const std::string&, std::string& chosen) override {
        chosen = folder;
        return true;
    }
};
// Lives at namespace scope because start() installs its address and the dialogs are asked for
// later, in steps that run after start() has returned.
ScriptedDialogs g_dialogs;

// The lookup is by class name, which is what the static_cast relies on. The result is null while
// no such box is shown.
wxGenericMessageDialog* box() {
    return static_cast<wxGenericMessageDialog*>(gui::findShownDialog("wxGenericMessageDialog"));
}
// False when no box is shown, so a step can wait on it before the box has come up. The text is
// matched as a part of the message: "5 section(s)" is enough to recognise the count.
bool boxSays(const char* part) {
    wxGenericMessageDialog* b = box();
    return b && b->GetMessage().Find(wxString::FromUTF8(part)) != wxNOT_FOUND;
}
// Ends the box's modal loop with the id as its result, as if that button had been pressed. Does
// nothing without a box.
void answer(int id) {
    if (wxGenericMessageDialog* b = box()) b->EndModal(id);
}

// Common opening of the scenarios that use scripted answers. The dialogs are installed before a
// command is posted, otherwise a real dialog would open and wait for input.
void start(gui::Scenario& s) {
    s.step("main window shown", [] { return frame() && frame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.then("dialogs answered by the scenario", [] { ProjectCommandDialogs::installed() = &g_dialogs; });
}

// Collects the open project's section records of one entry type; a negative state matches every
// state. Divisions and positions both count from 1, and the result follows that order, so callers
// may index it. It holds pointers obtained from the store, so callers fetch a fresh list in each
// step instead of keeping one.
std::vector<const SectionRecord*> records(int entryType, int state) {
    std::vector<const SectionRecord*> out;
    // The slot is checked before slotAt() is dereferenced; with no project the result is empty and
    // a waiting step simply tries again.
    if (!slot() || g_kvtpio->checkSlot(slot()) != 0) return out;
    const DivisionTable& t = *g_kvtpio->slotAt(slot())->divisions;
    for (int d = 1; d <= t.count; ++d)
        for (int p = 1; p <= t.blockOf(d)->sectionCount; ++p) {
            const SectionRecord* r = g_kvtpio->getSectionRecord(makeCode(slot(), d, p));
            if (r->entryType == entryType && (state < 0 || r->state == state)) out.push_back(r);
        }
    return out;
}

// Sorted because directory_iterator gives no fixed order; front() and back() then name the same
// file on each call for the same folder contents.
std::vector<fs::path> filesIn(const std::string& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The shown dialog made from the template id, or null.
wxDialog* shownDialog(int templateId) {
    // A dialog carries its template id as its window id. Hidden windows are skipped, so one that
    // was created but is not on screen doesn't count.
    for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown() && w->GetId() == templateId) return dynamic_cast<wxDialog*>(w);
    return nullptr;
}

// A missing dialog or field is passed over silently; the mistake shows up later, when the scenario
// checks the record that was added. SetValue also sends the text event, as typing would.
void setField(int templateId, int id, const char* value) {
    wxDialog* d = shownDialog(templateId);
    if (auto* t = d ? dynamic_cast<wxTextCtrl*>(d->FindWindow(id)) : nullptr) t->SetValue(value);
}

// Sends the button's own event, which travels up to the dialog, so the dialog's OK handling runs
// and reads the fields. Calling EndModal, as answer() does, would skip that handling.
void pressOk(int templateId) {
    wxDialog* d = shownDialog(templateId);
    wxWindow* ok = d ? d->FindWindow(wxID_OK) : nullptr;
    if (!ok) return;
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    event.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(event);
}

// Row count taken just before a command; later steps compare against it, so they don't depend on
// how many rows the sample has.
long g_rows = 0;
// The section a scenario picked, kept by code so that later steps can look its record up again.
codenum g_section = kNoSection;
// Path of the exported file that was overwritten with a marker text, to see whether a second
// export leaves it alone.
std::string g_kept;

}  // namespace

KVT_GUI_SCENARIO(add_external_from_list) {
    start(s);
    openSample(s);
    s.then("Add external sections from a list file", [] {
        g_dialogs.listFile = home() + "/sections.txt";
        // The three lines separate their fields with commas, tabs and spaces in turn, and end in
        // CR LF. The last field is the page count. The second line has an extra tab inside its
        // title, which must stay there: "022000", then "Earthwork\tExcavation", then 12.
        std::ofstream(g_dialogs.listFile) << "021000,Site Clearing,4\r\n022000\tEarthwork\tExcavation\t12\r\n"
                                             "023000 Tunneling 2\r\n";
        g_rows = rowCount();
        gui::postCommand(32775);
    });
    // Both sides are checked: three records in the store and three more rows in the list than
    // before the command.
    s.step("three external rows", [] { return records(3, 7).size() == 3 && rowCount() == g_rows + 3; });
    s.expect("each with the external icon", [] {
        int shown = 0;
        // Summary rows have no section of their own, so no record is looked up for them. The icon
        // must be nonzero as well as equal to the expected one, so a missing image can't pass as a
        // match.
        for (const ListRow& row : projectFrame()->viewers().rows()) {
            const SectionRecord* r = row.summary ? nullptr : g_kvtpio->getSectionRecord(row.code);
            if (r && r->state == 7 && row.icon != 0 &&
                row.icon == PFileViewers::stateImage(7, false, *r, nullptr, false, false))
                ++shown;
        }
        return shown == 3;
    });
    s.expect("numbers and titles from the lines", [] {
        // All three land in the order of their numbers, so index 1 is 022000 and index 2 is
        // 023000, whose line ends in the page count 2.
        const auto rows = records(3, 7);
        return fixedText(rows[1]->number) == "022000" && fixedText(rows[1]->title) == "Earthwork\tExcavation" &&
               rows[2]->attributeUse == 2;
    });
    s.screenshot("project-commands-external-from-list");
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(add_external_through_the_dialog) {
    s.step("main window shown", [] { return frame() && frame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    // With null installed the windows open their real dialogs. That is why this scenario repeats
    // the two waits of start() instead of calling it, which would install the scripted answers.
    s.then("the windows' own dialogs", [] { ProjectCommandDialogs::installed() = nullptr; });
    openSample(s);
    s.then("Add external sections", [] {
        g_rows = rowCount();
        gui::postCommand(32775);
    });
    s.step("the add dialog", [] { return shownDialog(261) != nullptr; });
    // The number is given with two digits on purpose: "12" must be stored as "000012", padded on
    // the left to six.
    s.then("a short number and a title", [] {
        setField(261, 1188, "12");
        setField(261, 1189, "Owner's Notes");
        setField(261, 1199, "3");
    });
    s.screenshot("project-commands-add-external-dialog");
    s.then("OK", [] { pressOk(261); });
    s.step("the external row", [] { return records(3, 7).size() == 1 && rowCount() == g_rows + 1; });
    s.expect("its number padded, title and page count kept", [] {
        const SectionRecord* r = records(3, 7).front();
        return fixedText(r->number) == "000012" && fixedText(r->title) == "Owner's Notes" && r->attributeUse == 3;
    });
    s.screenshot("project-commands-add-external-added");
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(header_window_toggle) {
    start(s);
    openSample(s);
    // Neither command may open the header window. If one did, the toggle posted next would close
    // it again and the wait for an open window would fail.
    s.then("the header buttons without a header window", [] {
        gui::postCommand(32777);
        gui::postCommand(32842);
    });
    s.then("open the header window", [] { gui::postCommand(32850); });
    s.step("it is open for this project", [] { return projectView()->headerFrame() != nullptr; });
    // Waited for separately, since the window can exist before its number field has been filled.
    s.step("it shows a section's number", [] { return !headerNumberText().empty(); });
    s.screenshot("project-commands-header-window");
    // Selects one ordinary row after another until the number in the header window changes. Rows
    // without a section, of another kind or already current are skipped. A row whose number equals
    // the one shown proves nothing, so the loop goes on to the next.
    s.then("another ordinary row becomes current", [] {
        g_shownNumber = headerNumberText();
        const auto& rows = projectFrame()->viewers().rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SectionRecord* r = isNoSection(rows[i].code) ? nullptr : g_kvtpio->getSectionRecord(rows[i].code);
            if (!r || r->kind != 0 || rows[i].code == projectView()->currentCode()) continue;
            const std::string number = headerNumberText();
            gui::selectListRow(projectFrame(), static_cast<long>(i));
            if (headerNumberText() != number) break;
        }
    });
    // Compared with the number saved before the first selection. The window must also still be
    // open, because a closed one gives an empty string, which would differ too.
    s.expect("the header window follows the row", [] {
        return projectView()->headerFrame() != nullptr && headerNumberText() != g_shownNumber;
    });
    s.then("close it with the same command", [] { gui::postCommand(32850); });
    s.step("it is closed", [] { return projectView()->headerFrame() == nullptr; });
    // Posted again after the toggle, to see that a window which was opened and closed is not
    // brought back.
    s.then("the header buttons once more", [] { gui::postCommand(32777); });
    s.expect("still closed", [] { return projectView()->headerFrame() == nullptr; });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(link_another_project) {
    start(s);
    openSample(s);
    s.then("Link to another project", [] {
        // The linked project is a copy of the sample under another name, so the link entry can be
        // told from the open project. Its record keeps the file name without the folder:
        // "Other.spp".
        g_dialogs.linkedProject = home() + "/Other.spp";
        fs::copy_file(std::string(KVT_DATA_DIR) + "/samples/KVTPDemo.spp", g_dialogs.linkedProject,
                      fs::copy_options::overwrite_existing);
        gui::postCommand(32877);
    });
    s.step("a link entry in the project", [] { return records(4, 12).size() == 1; });
    s.expect("named after the linked file and titled", [] {
        const SectionRecord* r = records(4, 12).front();
        return fixedText(r->fileName) == "Other.spp" && fixedText(r->title) == "Linked Project" && r->kind == 7;
    });
    s.screenshot("project-commands-link");
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(range_print_one_by_one) {
    start(s);
    openSample(s);
    // The loop doesn't stop at the first match, so the last row numbered 081100 ends up current
    // and in g_section. The retire command then acts on that current row.
    s.then("make the last English section current", [] {
        const auto& rows = projectFrame()->viewers().rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SectionRecord* r = rows[i].summary ? nullptr : g_kvtpio->getSectionRecord(rows[i].code);
            if (!r || fixedText(r->number) != "081100") continue;
            projectFrame()->clickRow(static_cast<long>(i), true);
            g_section = rows[i].code;
        }
    });
    s.then("retire it", [] { gui::postCommand(32776); });
    s.step("retired", [] { return g_kvtpio->getSectionRecord(g_section)->retired.isSet(); });
    // Fixes the number the rest of the scenario relies on: five sections of kind 0 that are not
    // retired. The count in the message box, the session starts and the editor's log must all
    // agree with it.
    s.expect("five ordinary sections left", [] {
        int n = 0;
        for (const SectionRecord* r : records(0, -1)) n += r->kind == 0 && !r->retired.isSet();
        return n == 5;
    });
    s.then("Print a range, one by one", [] { gui::postCommand(32785); });
    s.step("the count is reported", [] { return boxSays("5 section(s)"); });
    s.screenshot("project-commands-range-print");
    s.then("OK", [] { answer(wxID_OK); });
    // The starts are kept in order, so index 0 is the first session. It has a delay of 3 seconds
    // and the other four have 0.
    s.expect("five print sessions, only the first delayed", [] {
        const auto& starts = projectView()->projectCommands()->sessionStarts();
        if (starts.size() != 5) return false;
        for (std::size_t i = 0; i < starts.size(); ++i)
            if (starts[i].runMode != 4 || starts[i].printDelaySeconds != (i == 0 ? 3 : 0)) return false;
        return true;
    });
    // The log is written by another process, so it is opened afresh at each try; until it exists
    // the count is 0. Lines count when they begin with "INDEX " and contain " PRINT ". The path
    // comes from the variable that EditorEnvironment sets, so the scenario needs that object.
    s.step("the editor got five print index files", [] {
        std::ifstream log(std::getenv("KVT_TEST_EDITOR_LOG"));
        int n = 0;
        for (std::string line; std::getline(log, line);)
            if (line.rfind("INDEX ", 0) == 0 && line.find(" PRINT ") != std::string::npos) ++n;
        return n == 5;
    }, 20000);
    s.screenshot("project-commands-range-print-sent");
    // Saved so that the document is no longer modified when the main window closes.
    s.then("save the retirement", [] { gui::postCommand(cmd::ID_FILE_SAVE); });
    s.step("saved", [] { return !projectView()->GetDocument()->IsModified(); });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(range_print_without_an_editor) {
    start(s);
    openSample(s);
    s.then("Print a range, one by one, with no editor that can start", [] {
        g_dialogs.combined = 0;
        gui::postCommand(32785);
    });
    // KVT_SECTION_EDITOR names a file that doesn't exist in this run, so the failure comes from
    // starting the editor, before anything can be sent.
    s.step("the editor's start failure is shown", [] { return boxSays("Error: The specified file was not found."); });
    s.screenshot("project-commands-print-no-editor");
    s.then("OK", [] { answer(wxID_OK); });
    // The command clears the first-print flag as it ends.
    s.step("the command ends, or another box comes", [] { return box() || !ProjectCommands::firstPrint(); }, 20000);
    // The wait before this ends either way, on a new box or on the cleared flag; this tells the
    // two apart.
    s.expect("nothing was sent, and no box says anything was", [] { return box() == nullptr; });
    s.screenshot("project-commands-print-no-editor-ended");
    // The failure was answered once and no further box came for the remaining sections. The
    // sessions prepared for printing must be gone as well.
    s.expect("one failure shown for the whole range, no section left open", [] {
        return box() == nullptr && g_editSessions->documents().size() == 0;
    });
        s.then("Print a range, combined, with no editor that can start", [] {
        // The first run cleared this flag. Unless it is set again, the wait for the command's end
        // below would be met at once, before the combined print had done anything.
        ProjectCommands::firstPrint() = true;
        g_dialogs.combined = 1;
        g_rows = rowCount();
        gui::postCommand(32785);
    });
    s.step("the editor's start failure is shown", [] { return boxSays("Error: The specified file was not found."); });
    s.then("OK", [] { answer(wxID_OK); });
    s.step("the command ends, or another box comes", [] { return box() || !ProjectCommands::firstPrint(); }, 20000);
    s.expect("nothing was sent, and no box says anything was", [] { return box() == nullptr; });
    // A combined print that fails must leave no trace: no open session, the same row count as
    // before and no record of entry type 6 in any state.
    s.expect("no session left and no row added", [] {
        return g_editSessions->documents().size() == 0 && rowCount() == g_rows && records(6, -1).empty();
    });
    s.screenshot("project-commands-combined-print-no-editor-ended");
s.closeMainWindow();
}

KVT_GUI_SCENARIO(export_marked_to_folder) {
    start(s);
    openSample(s);
    s.then("Export as editor files into an empty folder", [] {
        g_dialogs.folder = home() + "/export";
        fs::create_directories(g_dialogs.folder);
        gui::postCommand(32837);
    });
    s.step("the exported count", [] { return boxSays("section(s) exported"); });
    // Removes all but the last file in sorted order; of three files, indexes 0 and 1 go and 2
    // stays. The one left is overwritten with a marker, so the second export meets exactly one
    // existing file and any replacement would show.
    s.then("OK; keep one of the files only", [] {
        answer(wxID_OK);
        const auto files = filesIn(g_dialogs.folder);
        for (std::size_t i = 0; i + 1 < files.size(); ++i) fs::remove(files[i]);
        g_kept = files.back().string();
        std::ofstream(g_kept) << "kept";
    });
    s.then("export again", [] { gui::postCommand(32837); });
    s.step("asked whether to replace", [] { return boxSays("already exists"); });
    s.screenshot("project-commands-export-replace-question");
    s.then("No", [] { answer(wxID_NO); });
    // Answering No does not end the command silently: a second count box still follows and has to
    // be answered.
    s.step("what was exported before is reported", [] { return boxSays("section(s) exported"); });
    s.expect("the kept file is untouched", [] {
        std::string text;
        readFileToBuffer(g_kept, text);
        return text == "kept";
    });
    s.screenshot("project-commands-export-after-no");
    s.then("OK", [] { answer(wxID_OK); });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(export_one_section) {
    start(s);
    openSample(s);
    s.then("export an ordinary section as an editor file", [] {
        g_dialogs.folder = home() + "/single";
        fs::create_directories(g_dialogs.folder);
        for (const ListRow& row : projectFrame()->viewers().rows()) {
            const SectionRecord* r = row.summary ? nullptr : g_kvtpio->getSectionRecord(row.code);
            if (r && r->kind == 0 && r->entryType == 0) {
                g_section = row.code;
                break;
            }
        }
        // The export shows a modal box and doesn't return until it is answered. Called directly,
        // it would hold up this step, and the later step that answers the box could not run.
        // CallAfter lets the step finish first.
        wxTheApp->CallAfter([] { projectView()->projectCommands()->commands().exportSections(g_section, 0, 0); });
    });
    s.step("message 175 with the file", [] { return boxSays("exported to"); });
    s.screenshot("project-commands-export-one");
    s.then("OK, and export it again", [] {
        // The box reports a finished export, so the file is already there. The folder was made for
        // this scenario and holds that one file, so front() is it.
        answer(wxID_OK);
        g_kept = filesIn(g_dialogs.folder).front().string();
        std::ofstream(g_kept) << "kept";
        wxTheApp->CallAfter([] { projectView()->projectCommands()->commands().exportSections(g_section, 0, 0); });
    });
    s.step("asked whether to replace", [] { return boxSays("already exists"); });
    s.then("No", [] { answer(wxID_NO); });
    // The box must be gone, the marker text intact and the folder still at one file, which also
    // rules out a copy written under another name.
    s.step("nothing written", [] {
        std::string text;
        readFileToBuffer(g_kept, text);
        return !box() && text == "kept" && filesIn(g_dialogs.folder).size() == 1;
    });
    s.screenshot("project-commands-export-one-no");
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(add_sections_with_preview) {
    start(s);
    openSample(s);
    s.then("untick structured", [] {
        wxCheckBox* b = projectFrame()->structuredCheck();
        b->SetValue(false);
        // SetValue changes the box without sending an event, so the click's event is sent by hand,
        // with 0 for unticked, to make the window rebuild its list.
        wxCommandEvent e(wxEVT_CHECKBOX, b->GetId());
        e.SetEventObject(b);
        e.SetInt(0);
        b->GetEventHandler()->ProcessEvent(e);
        fs::create_directories(home() + "/add");
        // A structured section file in its code page (437: 0x82 is an e acute).
        std::ofstream(home() + "/add/033000.sgm", std::ios::binary)
            << "<kvt><sect id=S033000><header><no>03 30 00</no><title><eng>Cast-in-Place Concrete</eng>"
               "<fr>B\x82ton coul\x82 en place</fr></title></header>\n<sectcon><aprvldt>2007-03-31</aprvldt>"
               "<general><para><title><eng>SUMMARY</eng><fr>SOMMAIRE</fr></title></para></general>"
               "</sectcon></sect></kvt>\n";
        // Taken while structured sections are hidden.
        g_rows = rowCount();
    });
    s.then("Add Sections", [] { gui::postCommand(cmd::ID_SECTIONS_ADD); });
    s.step("the file dialog", [] { return gui::findShownDialog("AddFilesDialog") != nullptr; });
    s.then("go to the folder and select the structured file", [] {
        auto* d = static_cast<AddFilesDialog*>(gui::findShownDialog("AddFilesDialog"));
        d->showFolder(home() + "/add");
        d->selectFile("033000.sgm");
    });
    s.expect("the preview shows its English and French titles", [] {
        auto* d = static_cast<AddFilesDialog*>(gui::findShownDialog("AddFilesDialog"));
        // The title's byte 0x82 in code page 437 has to arrive as the character that UTF-8 writes
        // as C3 A9; a preview that took the bytes for another code page would not match.
        const wxString text = d->preview()->GetValue();
        return text.StartsWith("03 30 00") && text.Contains("\nE:Cast-in-Place Concrete") &&
               text.Contains(wxString::FromUTF8("\nF:B\xC3\xA9ton coul\xC3\xA9 en place"));
    });
    s.screenshot("project-commands-add-sections-preview");
    s.then("OK", [] { static_cast<wxDialog*>(gui::findShownDialog("AddFilesDialog"))->EndModal(wxID_OK); });
    // Adding a structured section must tick the box again, or the new row would stay hidden. The
    // count is compared with "greater than" because showing structured sections can bring back
    // other rows besides the new one.
    s.step("the row appears with structured shown", [] {
        return projectFrame()->structuredCheck()->GetValue() && rowCount() > g_rows;
    });
    // The record's file name has no extension: 033000.sgm is kept as "033000".
    s.expect("the section is in the project", [] {
        for (const SectionRecord* r : records(0, -1))
            if (fixedText(r->fileName) == "033000" && r->kind == 1) return true;
        return false;
    });
    s.screenshot("project-commands-add-sections-added");
    s.closeMainWindow();
}

namespace {

struct EditorEnvironment {
    explicit EditorEnvironment(const gui::RunEnvironment& env) {
        const std::string folder = env.homeDir + "/editor";
        fs::create_directories(folder);
        const std::string log = folder + "/editor.log";
        const std::string script = folder + "/script.txt";
        std::ofstream(script) << "on EXEC /PRINT do disconnect\n";
        ::setenv("KVT_TEST_EDITOR_LOG", log.c_str(), 1);
        ::setenv("KVT_EDITOR_ENDPOINT_DIR", endpoint.path().c_str(), 1);
        ::setenv("KVT_SECTION_EDITOR",
                 (ShellOpener::quoteWord(KVT_EDITOR_STANDIN) + " --log " + ShellOpener::quoteWord(log) + " --lifetime 8000 --script " + ShellOpener::quoteWord(script)).c_str(),
                 1);
    }
    // Clears the variables so that later tests in the same process don't inherit this editor.
    ~EditorEnvironment() {
        ::unsetenv("KVT_SECTION_EDITOR");
        ::unsetenv("KVT_EDITOR_ENDPOINT_DIR");
        ::unsetenv("KVT_TEST_EDITOR_LOG");
    }
    // Initialised before the constructor's body runs, so its path can be used there, and destroyed
    // after the destructor's body, once the variable naming it is gone.
    const gui::SocketFolder endpoint;
};

}  // namespace

// The name passed to runScenario must match a KVT_GUI_SCENARIO above, and 0 is the result of a run
// that passed. Each test asks for an environment of its own name, so the files of one run don't
// reach another.
TEST(ProjectCommandsWindow, AddExternalSectionsFromAListFile) {
    EXPECT_EQ(gui::runScenario("add_external_from_list", {}, gui::freshEnvironment("pc-list"), 120), 0);
}

TEST(ProjectCommandsWindow, AddExternalSectionThroughTheDialog) {
    EXPECT_EQ(gui::runScenario("add_external_through_the_dialog", {}, gui::freshEnvironment("pc-dialog"), 120), 0);
}

TEST(ProjectCommandsWindow, HeaderWindowToggle) {
    EXPECT_EQ(gui::runScenario("header_window_toggle", {}, gui::freshEnvironment("pc-header"), 120), 0);
}

TEST(ProjectCommandsWindow, LinkAnotherProject) {
    EXPECT_EQ(gui::runScenario("link_another_project", {}, gui::freshEnvironment("pc-link"), 120), 0);
}

TEST(ProjectCommandsWindow, RangePrintOfFiveOneByOne) {
    const auto env = gui::freshEnvironment("pc-print");
    // Built after the environment, whose home folder it uses, and kept alive until runScenario
    // returns, since its destructor removes the variables.
    EditorEnvironment editor(env);
    EXPECT_EQ(gui::runScenario("range_print_one_by_one", {}, env, 180), 0);
}

TEST(ProjectCommandsWindow, RangePrintWithoutAnEditorSaysSoAndReportsNothingSent) {
    const auto env = gui::freshEnvironment("pc-print-no-editor");
    // Sets up the log and endpoint as usual; the editor command alone is then replaced by a path
    // with no file behind it. The destructor clears that value too.
    EditorEnvironment editor(env);
    ::setenv("KVT_SECTION_EDITOR", ShellOpener::quoteWord(env.homeDir + "/editor/no-such-editor").c_str(), 1);
    EXPECT_EQ(gui::runScenario("range_print_without_an_editor", {}, env, 180), 0);
}

TEST(ProjectCommandsWindow, ExportMarkedIntoAFolderHoldingOneOfThem) {
    EXPECT_EQ(gui::runScenario("export_marked_to_folder", {}, gui::freshEnvironment("pc-export"), 120), 0);
}

TEST(ProjectCommandsWindow, ExportOneSection) {
    EXPECT_EQ(gui::runScenario("export_one_section", {}, gui::freshEnvironment("pc-export-one"), 120), 0);
}

TEST(ProjectCommandsWindow, AddSectionsWithThePreview) {
    EXPECT_EQ(gui::runScenario("add_sections_with_preview", {}, gui::freshEnvironment("pc-add"), 120), 0);
}
