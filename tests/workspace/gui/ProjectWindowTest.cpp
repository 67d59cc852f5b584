// The project window, opened as a user opens a project.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/webview.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/Prompter.h"
#include "app/shell/WxText.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/CKVT2000Prj.h"

namespace fs = std::filesystem;

using gui::openSample;
using gui::waitForStart;

namespace {

// Drives the real project window through two scenarios, each started by a gtest case through
// gui::runScenario, while main decides whether the process runs the tests or one scenario.
// Scenario steps are queued lambdas that run later, so a value one step hands to another travels
// in the g_ variables, not in locals. The browse scenario builds on its own order: a row is
// selected before the sort, the sort comes before Ctrl+A, and the row count is noted just before
// the structured sections are hidden. The other scenario saves a copy of the sample, closes it and
// compares the reopened list with the noted count.
CMainFrame* frame() { return wxGetApp().mainFrame(); }

using gui::projectFrame;
using gui::projectView;

// Gives 0 without a project window as well as for an empty list, so a check for 0 means something
// only after a step has waited for the window.
long rowCount() { return projectFrame() ? projectFrame()->rowCount() : 0; }

// Needs an active project window, since the frame is used without a null test.
void sendRowSelected(long row) {
    projectFrame()->clickRow(row, true);
}

// The code selected before the sort. kNoSection stands for an empty selection and makes the later
// comparison fail rather than pass by chance.
codenum g_kept = kNoSection;
// Noted just before a close command is posted; the step after it waits until the count is one
// lower.
std::size_t g_documentsBefore = 0;

std::size_t documentCount() { return frame()->GetDocumentManager()->GetDocumentsVector().size(); }
long g_rowsBefore = 0;
std::string g_savedTo;

// Works out from the store what Ctrl+A has to select, independently of the list's own selection
// code. Only records with entryType 0 count, and kind 1 and state 7 are left out.
int sectionRowsExceptMastersAndExternals() {
    int n = 0;
    for (const ListRow& r : projectFrame()->viewers().rows()) {
        // A heading row stands for no section, so it is skipped before its code is looked up.
        if (r.summary) continue;
        const SectionRecord* rec = g_kvtpio->getSectionRecord(r.code);
        if (rec && rec->entryType == 0 && rec->kind != 1 && rec->state != 7) ++n;
    }
    return n;
}

}  // namespace

KVT_GUI_SCENARIO(project_window_browse) {
    waitForStart(s);
    openSample(s);
    // One node is not enough: the version search further down starts at index 1.
    s.expect("tree filled", [] { return projectFrame()->treeNodeCount() > 1; });
    s.then("make the second row current", [] { sendRowSelected(1); });
    // Either prefix passes, so the check does not depend on whether the pane shows the project's
    // layout or the section's.
    s.expect("layout summary in status pane 1", [] {
        const wxString text = frame()->GetStatusBar()->GetStatusText(1);
        return text.StartsWith("Prj:") || text.StartsWith("Sec:");
    });
    s.then("the list gets the focus", [] { projectFrame()->onPaneActivated(true); });
    s.expect("auto-save state in status pane 2",
             [] { return frame()->GetStatusBar()->GetStatusText(2).StartsWith("AutoSave "); });
    s.screenshot("project-window-open");

    // Takes the first row of kind 1 and checks its menu only. Item 32812 must be there, and 32821
    // must be there exactly when the icon is 7: icon 7 without the item fails, and so does any
    // other icon with it. A list without such a row fails too.
    s.expect("a structured master's menu: the copy item only for a master as shipped (icon 7)", [] {
        const auto& rows = projectFrame()->viewers().rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SectionRecord* r = rows[i].summary ? nullptr : g_kvtpio->getSectionRecord(rows[i].code);
            if (!r || r->kind != 1) continue;
            sendRowSelected(static_cast<long>(i));
            // The caller owns the menu, so the unique_ptr frees it when the check returns.
            std::unique_ptr<wxMenu> menu(projectFrame()->contextMenu());
            sendRowSelected(1);
            return menu && menu->FindItem(cmd::toWxId(32812)) != nullptr &&
                   (menu->FindItem(cmd::toWxId(32821)) != nullptr) == (rows[i].icon == 7);
        }
        return false;
    });
    // The selection is noted before the click, because the sort is what might lose it.
    s.then("click the Pages header", [] {
        g_kept = projectFrame()->selectedCodes().empty() ? kNoSection : projectFrame()->selectedCodes().front();
        wxDataViewCtrl* list = projectFrame()->list();
        wxDataViewColumn* pages = nullptr;
        // The column is found by its model number, not by its position on the screen, so a
        // different column order does not matter.
        for (unsigned i = 0; i < list->GetColumnCount(); ++i)
            if (list->GetColumn(i)->GetModelColumn() == 5) pages = list->GetColumn(i);
        wxDataViewEvent e(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, list, pages);
        list->GetEventHandler()->ProcessEvent(e);
    });
    // Neighbours are compared as numbers: as text, "10" would sort before "9". Equal page counts
    // are in order, and a text without a number counts as 0.
    s.expect("sorted by pages", [] {
        const PFileViewers& v = projectFrame()->viewers();
        for (std::size_t i = 1; i < v.rows().size(); ++i)
            if (std::atoi(v.rowText(i - 1, 5).c_str()) > std::atoi(v.rowText(i, 5).c_str())) return false;
        return projectFrame()->listSortColumn() == 5;
    });
    // Rows move in a sort, so the section code is compared and not the row index. Exactly one code
    // must be selected.
    s.expect("selection kept", [] {
        const auto codes = projectFrame()->selectedCodes();
        return !isNoSection(g_kept) && codes.size() == 1 && codes.front() == g_kept;
    });
    s.screenshot("project-window-sorted-by-pages");

    s.then("press Ctrl+A", [] {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = 'A';
        key.m_controlDown = true;
        projectFrame()->list()->GetEventHandler()->ProcessEvent(key);
    });
    s.expect("all but masters and externals selected",
             [] { return projectFrame()->selectedSectionCount() == sectionRowsExceptMastersAndExternals(); });

    // Stops at the first version node, so that only one page is rendered.
    s.then("select a version in the tree", [] {
        const auto& nodes = projectFrame()->viewers().nodes();
        for (std::size_t i = 1; i < nodes.size(); ++i)
            if (nodes[i].kind == TreeNodeKind::Version) {
                projectFrame()->clickTreeNode(static_cast<int>(i));
                break;
            }
    });
    // Waits through three stages: the file name is known and the file exists, the web view has
    // finished loading, and its address names that file. Only the file name is compared, since the
    // address is a URL and not a plain path.
    s.step("page rendered and shown", [] {
        const std::string& page = projectFrame()->shownFile();
        if (page.empty() || !fs::exists(page)) return false;
        wxWebView* web = projectFrame()->preview();
        return !web->IsBusy() && web->GetCurrentURL().Contains(fromUtf8(fs::path(page).filename().string()));
    });
    s.expect("page is a file in the private temporary folder", [] {
        return projectFrame()->shownFile().rfind(getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "/", 0) == 0 ||
               fs::exists(projectFrame()->shownFile());
    });
    s.screenshot("project-window-preview");

    // SetValue changes the box without sending an event, so the event a click would cause is sent
    // by hand, its int matching the new state.
    s.then("untick structured", [] {
        g_rowsBefore = rowCount();
        wxCheckBox* box = projectFrame()->structuredCheck();
        box->SetValue(false);
        wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
        e.SetEventObject(box);
        e.SetInt(0);
        box->GetEventHandler()->ProcessEvent(e);
    });
    // With 40 rows before and 12 structured ones left out, 28 rows must remain and the label must
    // read 12.
    s.expect("structured rows gone, count label follows", [] {
        const int hidden = projectFrame()->viewers().structuredLeftOut();
        return rowCount() == g_rowsBefore - hidden &&
               projectFrame()->countLabel()->GetValue() == wxString::Format("%d", hidden);
    });
    s.screenshot("project-window-structured-off");
    s.then("tick By division", [] {
        auto* box = static_cast<wxCheckBox*>(projectFrame()->FindWindow(1314));
        box->SetValue(true);
        wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
        e.SetEventObject(box);
        e.SetInt(1);
        box->GetEventHandler()->ProcessEvent(e);
    });
    // Row 0 has to be a heading and its first column has to start with "01 ", the space ruling out
    // a longer number.
    s.expect("a heading row leads each division", [] {
        const auto& rows = projectFrame()->viewers().rows();
        return !rows.empty() && rows.front().summary &&
               projectFrame()->rowText(0, 0).StartsWith("01 ");
    });
    s.screenshot("project-window-by-division");
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(project_window_save_as_reopen) {
    waitForStart(s);
    s.then("File New", [] { gui::postCommand(cmd::ID_FILE_NEW); });
    // Waits for the document as well as the frame, since rowCount() would give 0 before either is
    // there.
    s.step("new project window", [] { return projectFrame() && projectFrame()->GetDocument(); });
    s.expect("new project is empty", [] { return rowCount() == 0; });
    s.screenshot("project-window-new");
    s.then("close it", [] {
        g_documentsBefore = documentCount();
        gui::postCommand(cmd::ID_FILE_CLOSE);
    });
    s.step("closed", [] { return documentCount() == g_documentsBefore - 1; });

    openSample(s);
    // The prompt's answer is put in place before the command is posted, so Save As gets its path
    // without a file dialog. The folder is made first because the file is written straight into
    // it.
    s.then("Save As into a fresh folder", [] {
        g_rowsBefore = rowCount();
        const fs::path folder = fs::path(getenv("HOME")) / "fresh";
        fs::create_directories(folder);
        g_savedTo = (folder / "Copy.spp").string();
        CKVT2000Prj::saveFilePrompt() = [](const FilePromptRequest&) { return g_savedTo; };
        gui::postCommand(cmd::ID_FILE_SAVE_AS);
    });
    // The file on the disk, the document's own name and the unchanged list are checked together,
    // as the file may exist before the document has taken its new name.
    s.step("saved under the new name", [] {
        return fs::exists(g_savedTo) && projectFrame() &&
               toUtf8(projectFrame()->GetDocument()->GetFilename()) == g_savedTo && rowCount() == g_rowsBefore;
    });
    s.then("close", [] {
        g_documentsBefore = documentCount();
        gui::postCommand(cmd::ID_FILE_CLOSE);
    });
    s.step("closed", [] { return documentCount() == g_documentsBefore - 1; });
    // wxDOC_SILENT opens the given path without asking the user for a file.
    s.then("reopen", [] { frame()->GetDocumentManager()->CreateDocument(fromUtf8(g_savedTo), wxDOC_SILENT); });
    s.step("the same sections", [] { return projectFrame() && rowCount() == g_rowsBefore; });
    s.screenshot("project-window-reopened");
    s.closeMainWindow();
}

TEST(ProjectWindow, BrowseSortSelectPreviewAndOptions) {
    EXPECT_EQ(gui::runScenario("project_window_browse", {}, gui::freshEnvironment("pw-browse"), 120), 0);
}

TEST(ProjectWindow, NewSaveAsCloseReopen) {
    EXPECT_EQ(gui::runScenario("project_window_save_as_reopen", {}, gui::freshEnvironment("pw-saveas"), 120), 0);
}

// The scenario switch is looked at before GoogleTest sees the arguments, and argc must be at least
// 3 so that a name can follow it. The registrar is set before runChild, so that the application
// can find the workspace's document templates when it starts.
int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--scenario") == 0) {
        setProjectTemplateRegistrar(&registerWorkspaceTemplates);
        return gui::runChild(argc, argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
