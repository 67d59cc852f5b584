// The project window's icons, the translation preview and the
// division-titles window, driven as a user would.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/dataview.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/webview.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "headers/DivisionTitleSet.h"
#include "headers/DivisionTitleTable.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionRecord.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/TranslationFixture.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/divisiontitles/CChildDivnFrm.h"
#include "workspace/divisiontitles/CDAODivisionDoc.h"
#include "workspace/divisiontitles/daoEditTitle.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/ImageLst.h"
#include "workspace/projectwindow/SectionListModel.h"
#include "workspace/projectwindow/SectionTreeModel.h"

namespace fs = std::filesystem;

using gui::waitForStart;

namespace {

CMainFrame* frame() { return wxGetApp().mainFrame(); }

// Null while there is no main frame, no active child or an active child of another type, so a
// waiting step can call it before the window exists.
template <class T>
T* activeChild() {
    return frame() ? dynamic_cast<T*>(frame()->GetActiveChild()) : nullptr;
}

using gui::projectFrame;
using gui::projectView;

// A large window, the tree given its room as a click into it does.
void enlarge(gui::Scenario& s) {
    // This call just adds steps to the scenario; they run later, in order. They use the project
    // frame without a test for null, so a step that waits for the project must come before the
    // call.
    s.then("enlarge the window", [] {
        frame()->SetSize(wxSize(1270, 790));
        projectFrame()->Maximize();
    });
    // The new size arrives through the event loop after Maximize, so it is waited for and not
    // checked at once.
    s.step("enlarged", [] { return projectFrame()->GetClientSize().GetWidth() > 1000; });
    s.then("the tree becomes active", [] { projectFrame()->onPaneActivated(false); });
}

// The image the list shows in a row, -1 when it shows none.
int listImageOf(long row) {
    // Asks the model for the cell as the list control does. A bitmap can't be compared with an
    // image number, so the number comes from rowIcon, and is returned only if the cell really
    // holds a bitmap. A row with a number but nothing to draw gives -1.
    wxVariant value;
    projectFrame()->listModel()->GetValueByRow(value, static_cast<unsigned>(row), 0);
    wxDataViewIconText cell;
    cell << value;
    return cell.GetBitmapBundle().IsOk() ? projectFrame()->listModel()->rowIcon(static_cast<unsigned>(row)) : -1;
}

// The icon a tree node is drawn with (-1 when it shows none).
int treeImageOf(int node) {
    // Works as listImageOf does, but also tells the model whether the node is the selected one,
    // because a selected family is drawn with another icon.
    SectionTreeModel* model = projectFrame()->treeModel();
    wxVariant value;
    model->GetValue(value, model->itemOf(node), 0);
    wxDataViewIconText cell;
    cell << value;
    return cell.GetBitmapBundle().IsOk() ? model->nodeIcon(node, node == projectFrame()->selectedTreeNode()) : -1;
}

// A file that can't be opened gives an empty string, in which no text is found. Checks for absent
// text therefore need one for present text beside them.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Shared between steps, whose lambdas capture nothing: one step or event handler writes them and a
// later one reads them.
long g_markedRow = -1;
wxString g_loadedUrl;
wxLongLong g_loadedAt;
std::string g_database;

// Counts the frames among the client window's children, active or not, so a second division window
// hidden behind the first would be noticed.
int divisionFrames() {
    int n = 0;
    for (wxWindow* w : frame()->GetClientWindow()->GetChildren())
        if (dynamic_cast<CChildDivnFrm*>(w)) ++n;
    return n;
}

// Used to wait in both directions: non-null once the dialog is up, null again once it is hidden or
// gone.
daoEditTitle* titleDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<daoEditTitle*>(w); d && d->IsShown()) return d;
    return nullptr;
}

}  // namespace

KVT_GUI_SCENARIO(project_window_icons) {
    waitForStart(s);
    s.then("open the sample project", [] { gui::postCommand(cmd::ID_SAMPLE_PROJECT); });
    s.step("list filled", [] { return projectFrame() && projectFrame()->rowCount() > 3; });
    enlarge(s);
    s.expect("every row shows its state icon", [] {
        const auto& rows = projectFrame()->viewers().rows();
        for (long i = 0; i < projectFrame()->rowCount(); ++i) {
            const ListRow& row = rows[static_cast<std::size_t>(i)];
            // The row's own data says which image is due, and the model says which is drawn. An
            // icon number of 0 or less counts as a failure, so a row without a state can't pass.
            if (row.icon <= 0 || listImageOf(i) != ImageLst::listImage(row.icon, row.marked)) return false;
        }
        return true;
    });
    s.then("mark a section for a multi-section operation", [] {
        g_markedRow = 1;
        const ListRow& row = projectFrame()->viewers().rows()[1];
        // The mark is set directly on the stored record, so the list doesn't know of it until the
        // refresh. The row reference isn't used after the refresh, since that may rebuild the
        // rows.
        g_kvtpio->getSectionRecord(row.code)->mark = 1;
        projectFrame()->refresh(99);
    });
    // The row is fetched again by its index. A marked image lies at a fixed distance from the
    // plain one: a row with icon 3 must show kMarkedBase + 3.
    s.expect("the marked row carries the mark", [] {
        const ListRow& row = projectFrame()->viewers().rows()[static_cast<std::size_t>(g_markedRow)];
        return row.marked && listImageOf(g_markedRow) == ImageLst::kMarkedBase + row.icon;
    });
    s.expect("tree nodes show family and state icons", [] {
        const auto& nodes = projectFrame()->viewers().nodes();
        // The nodes are compared by index, so the tree and the data must have the same number of
        // them. At least two are needed because nodes[1] is read below.
        if (projectFrame()->treeNodeCount() != static_cast<long>(nodes.size()) || nodes.size() < 2) return false;
        // This has to run before a family is clicked: the selected family is drawn with
        // kFamilyOpen instead of kFamily.
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (treeImageOf(static_cast<int>(i)) != nodes[i].icon) return false;
        return nodes[1].kind == TreeNodeKind::Family && nodes[1].icon == ImageLst::kFamily;
    });
    s.then("click the first family", [] { projectFrame()->clickTreeNode(1); });
    s.expect("the selected family shows the open icon",
             [] { return projectFrame()->selectedTreeNode() == 1 && treeImageOf(1) == ImageLst::kFamilyOpen; });
    s.then("click into the option strip", [] { projectFrame()->onStripClicked(true); });
    s.step("the list is active and the auto-save pane empty", [] {
        return frame()->GetStatusBar()->GetStatusText(2).empty() &&
               wxWindow::FindFocus() == projectFrame()->list();
    });
    s.then("expand the tree", [] {
        const auto& nodes = projectFrame()->viewers().nodes();
        for (std::size_t i = 1; i < nodes.size(); ++i)
            if (nodes[i].kind == TreeNodeKind::Family) projectFrame()->expandTreeNode(static_cast<int>(i));
    });
    s.screenshot("project-window-icons");
    // The mark sits on the stored record and not in the window, so it is taken off before the main
    // window closes.
    s.then("clear the mark", [] {
        g_kvtpio->getSectionRecord(projectFrame()->viewers().rows()[1].code)->mark = 0;
    });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(project_window_translation_preview) {
    waitForStart(s);
    s.then("open a project with a French copy of an English section", [] {
        const std::string path = (fs::path(getenv("HOME")) / "Translation.spp").string();
        const fixture::Bytes image = translation::project();
        // The stream is a temporary and closes at the end of this statement, so the whole file is
        // on disk before CreateDocument opens it below.
        std::ofstream(path, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
        // The view settings are made before the document is created, so that the first fill of the
        // list already follows them; the next step expects exactly three rows.
        g_sysio->settings.ViewSectionsForTranslation = 1;
        g_sysio->settings.ViewRetiredSections = 1;
        g_sysio->settings.TrackTreeToList = 1;
        frame()->GetDocumentManager()->CreateDocument(fromUtf8(path), wxDOC_SILENT);
    });
    s.step("list filled", [] { return projectFrame() && projectFrame()->rowCount() == 3; });
    enlarge(s);
    // Run at once: a refill after the family is selected would take the
    // selection away from it.
    s.then("rebuild the version links", [] {
        // The command number is turned into a wxWidgets id by toWxId before it is sent.
        // ProcessEvent runs the handler before it returns, unlike postCommand, whose result has to
        // be waited for.
        wxCommandEvent e(wxEVT_MENU, cmd::toWxId(32839));
        e.SetEventObject(frame());
        frame()->GetEventHandler()->ProcessEvent(e);
    });
    s.step("tree has the family", [] { return projectFrame()->viewers().nodes().size() >= 2; });
    s.then("show markup and select the family", [] {
        // SetValue on a check box sends no event, so ticking it redraws nothing. It therefore
        // comes before the click that brings up the page.
        projectFrame()->markupCheck()->SetValue(true);
        // Bound before the click so that the load can't finish unnoticed. Skip passes the event on
        // to any other handler of the frame.
        projectFrame()->preview()->Bind(wxEVT_WEBVIEW_LOADED, [](wxWebViewEvent& e) {
            g_loadedUrl = e.GetURL();
            e.Skip();
        });
        const auto& nodes = projectFrame()->viewers().nodes();
        for (std::size_t i = 1; i < nodes.size(); ++i)
            if (nodes[i].kind == TreeNodeKind::Family) {
                projectFrame()->clickTreeNode(static_cast<int>(i));
                break;
            }
    });
    // Three things must hold: the frame names a page, the file exists, and the browser has loaded
    // that page. The names are compared without their folders because the browser reports a URL
    // and not a path, and the load of some other page doesn't count.
    s.step("page rendered and loaded", [] {
        const std::string& page = projectFrame()->shownFile();
        if (page.empty() || !fs::exists(page) ||
            !g_loadedUrl.Contains(fromUtf8(fs::path(page).filename().string())))
            return false;
        // Noted when this step first succeeds; the wait for painting below counts from here.
        g_loadedAt = wxGetLocalTimeMillis();
        return true;
    });
    // An index above 0 rules out both the first node and no selection. The code of the one
    // selected row must equal the code of the selected tree node, which shows that the tree's
    // choice reached the list.
    s.expect("the tree's section selected in the list, alone", [] {
        const auto codes = projectFrame()->selectedCodes();
        const auto& nodes = projectFrame()->viewers().nodes();
        const int at = projectFrame()->selectedTreeNode();
        return codes.size() == 1 && at > 0 && codes.front() == nodes[static_cast<std::size_t>(at)].code;
    });
    // The English sentence must appear in place of its French counterpart, while "apres 3 jours"
    // must still be there. Together they show that the source replaces untouched text without
    // replacing the whole French section.
    s.expect("the untouched text reads in the source's language", [] {
        const std::string page = readFile(projectFrame()->shownFile());
        return page.find("Supply the formwork.") != std::string::npos &&
               page.find("Fournir le coffrage.") == std::string::npos &&
               page.find("apres 3 jours") != std::string::npos;
    });
    // The browser paints in its own process a moment after loading.
    s.step("painted", [] { return wxGetLocalTimeMillis() - g_loadedAt > 1500; });
    s.screenshot("project-window-translation-preview");
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(division_titles_window) {
    waitForStart(s);
    // This scenario changes a title, so it works on a copy and leaves the database in
    // KVT_DATABASE_DIR alone. The table is pointed at the copy before the command is sent, so that
    // the window opens on it.
    s.then("a private copy of the titles database", [] {
        g_database = (fs::path(getenv("HOME")) / "DivnTitl.mdb").string();
        fs::copy_file(std::string(KVT_DATABASE_DIR) + "/DivnTitl.mdb", g_database, fs::copy_options::overwrite_existing);
        DivisionTitleTable::instance().setDatabasePath(g_database);
        gui::postCommand(cmd::ID_DIVISION_TITLES);
    });
    // More than 16 rows sets this catalog apart from the 1995 one, which has exactly 16.
    s.step("window open on the 2004 catalog", [] {
        auto* w = activeChild<CChildDivnFrm>();
        return w && w->IsShown() && w->list()->GetItemCount() > 16 && w->radio2004()->GetValue() &&
               w->list()->IsRowSelected(0) && w->list()->GetTextValue(0, 0) == "00";
    });
    s.expect("titled", [] { return activeChild<CChildDivnFrm>()->GetTitle() == "Division Titles"; });
    s.screenshot("division-titles-2004");
    s.then("choose the 1995 catalog", [] {
        wxRadioButton* radio = activeChild<CChildDivnFrm>()->radio1995();
        // Setting a radio button from code sends no event, so the event that makes the window
        // reload is built and sent by hand.
        radio->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, radio->GetId());
        e.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(e);
    });
    s.expect("only catalog 1", [] {
        wxDataViewListCtrl* list = activeChild<CChildDivnFrm>()->list();
        return list->GetItemCount() == 16 && list->GetTextValue(7, 0) == "08" &&
               list->GetTextValue(7, 1) == "Doors and Windows";
    });
    s.screenshot("division-titles-1995");
    s.then("the command again", [] { gui::postCommand(cmd::ID_DIVISION_TITLES); });
    s.step("still one window", [] { return divisionFrames() == 1 && CDAODivisionDoc::openCount() == 1; });
    // Row 7 holds division 08 in this catalog. The row is selected and made current first, as a
    // real double-click would do. The activation is deferred because its handler opens a modal
    // dialog and would otherwise keep this step from returning.
    s.then("double-click division 08", [] {
        wxDataViewListCtrl* list = activeChild<CChildDivnFrm>()->list();
        list->SelectRow(7);
        list->SetCurrentItem(list->RowToItem(7));
        wxTheApp->CallAfter([list] {
            wxDataViewEvent e(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, list->RowToItem(7));
            list->GetEventHandler()->ProcessEvent(e);
        });
    });
    s.step("title dialog shown", [] { return titleDialog() != nullptr; });
    s.then("correct the French title", [] {
        auto* french = static_cast<wxTextCtrl*>(titleDialog()->FindWindow(1004));
        // The byte EA is the e with circumflex in the Windows Western code page, and fromAnsi
        // turns it into Unicode. The escape ends by itself at the t, which isn't a hexadecimal
        // digit.
        french->ChangeValue(fromAnsi("Portes, fen\xEAtres et vitrages"));
    });
    s.screenshot("division-titles-edit");
    // Ends the dialog with the OK result without pressing its button; storing the title is
    // expected to follow from that result.
    s.then("OK", [] { titleDialog()->EndModal(wxID_OK); });
    s.step("written and shown, the row still selected", [] {
        wxDataViewListCtrl* list = activeChild<CChildDivnFrm>() ? activeChild<CChildDivnFrm>()->list() : nullptr;
        if (!list || titleDialog()) return false;
        // The rows are read from the database file again, so the new title must have been written
        // and not just shown. The row count and the English title show that the rest was kept.
        // Catalog 1 is the 1995 one.
        std::vector<DivisionTitleSet::Row> rows;
        DivisionTitleSet(g_database).readCatalog(1, rows);
        return rows.size() == 16 && rows[7].frenchTitle == "Portes, fen\xEAtres et vitrages" &&
               rows[7].englishTitle == "Doors and Windows" &&
               toAnsi(list->GetTextValue(7, 2)) == "Portes, fen\xEAtres et vitrages" && list->IsRowSelected(7);
    });
    s.screenshot("division-titles-corrected");
    s.then("close the window", [] { activeChild<CChildDivnFrm>()->Close(); });
    // Both the frames and the document's own count must return to zero, so a document left behind
    // by its window would be noticed.
    s.step("closed and uncounted", [] { return divisionFrames() == 0 && CDAODivisionDoc::openCount() == 0; });
    s.closeMainWindow();
}

namespace {
std::string g_titleBefore;
// The lookup goes by class name, which is what makes the static cast valid. Null when no such box
// is shown.
wxGenericMessageDialog* messageBox() {
    return static_cast<wxGenericMessageDialog*>(gui::findShownDialog("wxGenericMessageDialog"));
}
// Sends the event of a real press to the OK button, so the dialog's own handling of OK runs. The
// title dialog must be open. Callers defer the call, because it doesn't return while a message box
// raised by that handling is up.
void pressTitleOk() {
    wxWindow* ok = titleDialog()->FindWindow(wxID_OK);
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(press);
}
// Reads the file afresh on each call and takes division 08 from row 7. A catalog of fewer than
// eight rows gives "(missing)", which can't be mistaken for an empty title.
std::string storedFrenchTitle() {
    std::vector<DivisionTitleSet::Row> rows;
    DivisionTitleSet(g_database).readCatalog(1, rows);
    return rows.size() > 7 ? rows[7].frenchTitle : std::string("(missing)");
}
}  // namespace

// Typing a character the titles' code page has no place for: named, never
// stored as an empty title; the user changes it or has a question mark.
KVT_GUI_SCENARIO(division_title_character_outside_the_code_page) {
    waitForStart(s);
    s.then("a private copy of the titles database", [] {
        g_database = (fs::path(getenv("HOME")) / "DivnTitl.mdb").string();
        fs::copy_file(std::string(KVT_DATABASE_DIR) + "/DivnTitl.mdb", g_database, fs::copy_options::overwrite_existing);
        DivisionTitleTable::instance().setDatabasePath(g_database);
        gui::postCommand(cmd::ID_DIVISION_TITLES);
    });
    s.step("window open", [] {
        auto* w = activeChild<CChildDivnFrm>();
        return w && w->IsShown() && w->list()->GetItemCount() > 16;
    });
    s.then("choose the 1995 catalog", [] {
        wxRadioButton* radio = activeChild<CChildDivnFrm>()->radio1995();
        radio->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, radio->GetId());
        e.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(e);
    });
    s.step("only catalog 1", [] { return activeChild<CChildDivnFrm>()->list()->GetItemCount() == 16; });
    s.then("double-click division 08", [] {
        wxDataViewListCtrl* list = activeChild<CChildDivnFrm>()->list();
        list->SelectRow(7);
        list->SetCurrentItem(list->RowToItem(7));
        wxTheApp->CallAfter([list] {
            wxDataViewEvent e(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, list->RowToItem(7));
            list->GetEventHandler()->ProcessEvent(e);
        });
    });
    s.step("title dialog shown", [] { return titleDialog() != nullptr; });
    s.then("type an omega into the French title", [] {
        // Read before anything is typed, to compare with after the user answers No.
        g_titleBefore = storedFrenchTitle();
        auto* french = static_cast<wxTextCtrl*>(titleDialog()->FindWindow(1004));
        french->SetFocus();
        french->SelectAll();
        // Written over the selection, as typing would do. The bytes CE A9 are the UTF-8 form of
        // U+03A9: the bits 01110 from the first and 101001 from the second make 3A9.
        french->WriteText(wxString::FromUTF8("Portes \xCE\xA9"));
    });
    s.then("OK", [] { wxTheApp->CallAfter([] { pressTitleOk(); }); });
    s.step("the message names the omega by itself and its code", [] {
        return messageBox() && messageBox()->GetMessage().Contains(wxString::FromUTF8("\xCE\xA9 (U+03A9)"));
    });
    s.screenshot("division-title-unstorable-character");
    s.then("No: change it", [] { messageBox()->EndModal(wxID_NO); });
    // Three things are checked after No: the box is gone, the field still holds the omega for the
    // user to change, and the database has the title it had before.
    s.step("the dialog stays, the text as typed, nothing stored", [] {
        auto* french = titleDialog() ? static_cast<wxTextCtrl*>(titleDialog()->FindWindow(1004)) : nullptr;
        return !messageBox() && french && french->GetValue() == wxString::FromUTF8("Portes \xCE\xA9") &&
               storedFrenchTitle() == g_titleBefore;
    });
    s.then("OK again", [] { wxTheApp->CallAfter([] { pressTitleOk(); }); });
    s.step("asked again", [] { return messageBox() != nullptr; });
    s.then("Yes: a question mark in its place", [] { messageBox()->EndModal(wxID_YES); });
    // The one omega becomes one question mark and the rest of the title stays. Both dialogs must
    // be gone, so the answer Yes also completes the OK that raised the question.
    s.step("stored with the question mark, not empty", [] {
        return !titleDialog() && !messageBox() && storedFrenchTitle() == "Portes ?";
    });
    s.screenshot("division-title-substituted");
    s.then("close the window", [] { activeChild<CChildDivnFrm>()->Close(); });
    s.step("closed", [] { return divisionFrames() == 0; });
    s.closeMainWindow();
}

// Each test runs its scenario in an environment under its own name, and a result of 0 means that
// it passed.
TEST(ProjectWindowMore, DivisionTitleOutsideTheCodePage) {
    EXPECT_EQ(gui::runScenario("division_title_character_outside_the_code_page", {},
                               gui::freshEnvironment("division-title-unstorable"), 120),
              0);
}

TEST(ProjectWindowMore, StateIconsInListAndTree) {
    EXPECT_EQ(gui::runScenario("project_window_icons", {}, gui::freshEnvironment("pw-icons"), 120), 0);
}

TEST(ProjectWindowMore, TranslationPreview) {
    EXPECT_EQ(gui::runScenario("project_window_translation_preview", {}, gui::freshEnvironment("pw-translation"), 120),
              0);
}

TEST(ProjectWindowMore, DivisionTitlesWindow) {
    EXPECT_EQ(gui::runScenario("division_titles_window", {}, gui::freshEnvironment("division-titles"), 120), 0);
}
