// An edit session in the running program: an index file opened through the
// document manager starts the section editor (the stand-in), whose save and
// exit reach the main frame through the event loop.

#include <gtest/gtest.h>

#include <wx/docview.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/editorlink/EDIIntrf.h"
#include "app/editorlink/EditSessionIndex.h"
#include "app/editorlink/EditSessionIndexFile.h"
#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "platform/ShellOpener.h"
#include "store/DivisionBlock.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "tests/app/gui/GuiHarness.h"

namespace fs = std::filesystem;

namespace {

CMainFrame* frame() { return wxGetApp().mainFrame(); }

// Reads the whole log afresh on each call, because the editor keeps writing while the steps poll.
// If the variable is not set or the file does not exist yet, the result is empty and the step
// tries again.
std::vector<std::string> editorLog() {
    std::vector<std::string> lines;
    const char* path = std::getenv("KVT_TEST_EDITOR_LOG");
    std::ifstream in(path ? path : "");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Compares whole lines; where the end of a line varies, the caller searches for a prefix itself.
bool logged(const std::string& line) {
    for (const std::string& l : editorLog())
        if (l == line) return true;
    return false;
}

// Carries values from one step to the next, as the step functions capture nothing.
struct Session {
    codenum code = kNoSection;
    std::string indexPath;
    std::string dataFile;
    std::size_t sessions = 0;
    std::size_t managed = 0;
};
// Filled in the child process that runs the scenario; the test that starts it does not see these
// values.
Session g_session;

}  // namespace

KVT_GUI_SCENARIO(edit_session) {
    s.step("main window shown", [] { return frame() && frame()->IsShown() && g_editSessions; });
    s.step("the project's first section", [] {
        // Slots count from 1. While the project is still loading no slot qualifies, the step
        // returns false and is tried again. Division and section 1 are known to exist before the
        // code is made.
        for (int slot = 1; g_kvtpio && slot <= KVTPIO::kSlots; ++slot) {
            if (g_kvtpio->checkSlot(slot) != 0) continue;
            const ProjectSlot* p = g_kvtpio->slotAt(slot);
            if (!p->divisions || p->divisions->count < 1 || p->divisions->blockOf(1)->sectionCount < 1) continue;
            g_session.code = makeCode(slot, 1, 1);
            return true;
        }
        return false;
    });
    s.expect("its text handed out for the editor", [] {
        // Also fills in dataFile, which the index entries below are made from, so this has to come
        // first.
        return g_kvtpio->extractSectionToTemp(g_session.code, g_session.dataFile, false, 0) == 0;
    });
    s.expect("an index file written", [] {
        return EditSessionIndexFile::write(EditSessionIndex::forSection(g_session.code, 0, 0, false, g_session.dataFile),
                                           false, g_session.indexPath) == 0;
    });
    s.then("opened through the document manager", [] {
        frame()->GetDocumentManager()->CreateDocument(wxString::FromUTF8(g_session.indexPath), wxDOC_SILENT);
        // Seen before the event loop can deliver the editor's reports.
        g_session.sessions = g_editSessions->documents().size();
        g_session.managed = frame()->GetDocumentManager()->GetDocumentsVector().size();
    });
    s.expect("a session document, not a window", [] {
        return g_session.sessions == 1 && g_session.managed == 1;  // the manager holds the project alone
    });
    s.step("the editor started with the index file", [] {
        std::string line;
        EditSessionIndex::forSection(g_session.code, 0, 0, false, g_session.dataFile).format(line);
        // format ends the line with two characters that the log entry lacks, so they are cut off
        // before comparing.
        return logged("INDEX " + line.substr(0, line.size() - 2));
    });
    s.step("the editor received the command", [] { return logged("EXEC " + EDIIntrf::topicOf(g_session.code) + " /FILEOPEN"); });
    s.then("the main window moves", [] { frame()->SetSize(140, 100, 760, 540); });
    // Matched by its beginning, since the coordinates behind the command depend on where the
    // window ended up.
    s.step("the editor follows", [] {
        for (const std::string& l : editorLog())
            if (l.rfind("POKE " + EDIIntrf::topicOf(g_session.code) + " /RETMOVEWINDOW ", 0) == 0) return true;
        return false;
    });
    s.screenshot("edit-session-running");
    s.step("the session closed by the editor's hang-up", [] { return g_editSessions->documents().size() == 0; });
    s.expect("its index file gone", [] { return !fs::exists(g_session.indexPath); });
    s.screenshot("edit-session-ended");
    s.closeMainWindow();
}

// The parent's half of the test: it prepares the files and the environment, and the steps above
// run in a child process.
TEST(EditSessionWindows, AnIndexFileStartsTheEditorAndItsHangUpEndsTheSession) {
    const auto env = gui::freshEnvironment("edit-session");
    const std::string folder = env.homeDir + "/session";
    fs::create_directories(folder);
    // Must live until the scenario has ended, because its destructor deletes the folder holding
    // the endpoint.
    const gui::SocketFolder endpoint;
    ASSERT_FALSE(endpoint.path().empty());
    // The program opens a copy, so a save during the run leaves the sample as it was.
    const std::string project = folder + "/Demo.spp";
    fs::copy_file(std::string(KVT_DATA_DIR) + "/samples/KVTPDemo.spp", project, fs::copy_options::overwrite_existing);
    const std::string log = folder + "/editor.log";
    const std::string script = folder + "/script.txt";
    // The editor saves and exits once it was placed over the main window.
    std::ofstream(script) << "on POKE /RETMOVEWINDOW do advise /DOSAVEEXIT 0012; disconnect\n";
    ::setenv("KVT_TEST_EDITOR_LOG", log.c_str(), 1);
    ::setenv("KVT_EDITOR_ENDPOINT_DIR", endpoint.path().c_str(), 1);
    ::setenv("KVT_SECTION_EDITOR",
             (ShellOpener::quoteWord(KVT_EDITOR_STANDIN) + " --log " + ShellOpener::quoteWord(log) + " --lifetime 30000 --script " + ShellOpener::quoteWord(script)).c_str(), 1);
    // The child inherits the variables set above, so they have to be in place before this call;
    // they are removed afterwards to keep them from later tests. A result of 0 means that the
    // steps were done and no toolkit assertion was counted.
    EXPECT_EQ(gui::runScenario("edit_session", {project}, env), 0);
    ::unsetenv("KVT_SECTION_EDITOR");
    ::unsetenv("KVT_EDITOR_ENDPOINT_DIR");
    ::unsetenv("KVT_TEST_EDITOR_LOG");
}
