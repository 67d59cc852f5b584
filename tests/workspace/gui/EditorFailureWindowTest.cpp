// An editor that cannot be started: its failure box is up when the main
// window closes, by a close that cannot wait for the box (the session of the
// desktop ending, say).  The program ends cleanly: nothing is touched after
// the box returns that the close took away.

#include <gtest/gtest.h>

#include <wx/dataview.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/sessions/EditSessionRuntime.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "platform/ShellOpener.h"
#include "store/SectionRef.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"

namespace fs = std::filesystem;

namespace {

CMainFrame* frame() { return wxGetApp().mainFrame(); }

wxMessageDialogBase* shownBox() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(w); box && box->IsShown()) return box;
    return nullptr;
}

}  // namespace

KVT_GUI_SCENARIO(editor_failure_box_outlived_by_a_closing_window) {
    s.step("main window shown", [] { return frame() && frame()->IsShown() && g_editSessions; });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
    s.step("project window filled", [] { return gui::projectFrame() && gui::projectFrame()->rowCount() > 3; });
    s.then("double-click a legacy section (from the loop: the box is modal)", [] {
        wxGetApp().CallAfter([] {
            const long row = gui::firstLegacyRow();
            gui::selectListRow(gui::projectFrame(), row);
            wxDataViewCtrl* list = gui::projectFrame()->list();
            wxDataViewEvent e(wxEVT_DATAVIEW_ITEM_ACTIVATED, list,
                              gui::projectFrame()->listModel()->GetItem(static_cast<unsigned>(row)));
            list->GetEventHandler()->ProcessEvent(e);
        });
    });
    s.step("the failure box is up", [] { return shownBox() != nullptr; });
    s.screenshot("editor-failure-box-before-close");
    s.then("the main window closes under it, without waiting", [] { frame()->Close(true); });
    // The program ends by itself; a step left would fail the run.
}

TEST(EditorFailureWindow, TheMainWindowClosingWhileTheFailureBoxIsUpEndsTheProgramCleanly) {
    const auto env = gui::freshEnvironment("editor-failure-close");
    const std::string project = env.homeDir + "/Demo.spp";
    fs::copy_file(std::string(KVT_DATA_DIR) + "/samples/KVTPDemo.spp", project, fs::copy_options::overwrite_existing);
    const gui::SocketFolder endpoint;
    ASSERT_FALSE(endpoint.path().empty());
    ::setenv("KVT_EDITOR_ENDPOINT_DIR", endpoint.path().c_str(), 1);
    ::setenv("KVT_SECTION_EDITOR", ShellOpener::quoteWord(endpoint.path() + "/no-such-editor").c_str(), 1);
    // An address-sanitizer report ends the child with a signal: not 0.
    EXPECT_EQ(gui::runScenario("editor_failure_box_outlived_by_a_closing_window", {project}, env, 120), 0);
    EXPECT_TRUE(gui::stepDone(env, "the main window closes under it, without waiting"));
    EXPECT_FALSE(gui::startupRefused(env));
    ::unsetenv("KVT_SECTION_EDITOR");
    ::unsetenv("KVT_EDITOR_ENDPOINT_DIR");
}
