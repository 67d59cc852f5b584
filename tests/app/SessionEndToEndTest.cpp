// An edit session from its index file to its end, against the stand-in
// section editor started as the program would start the real one.
#include "app/editorlink/EditSessionIndex.h"
#include "app/editorlink/EditSessionIndexFile.h"
#include "app/editorlink/EditorNotifications.h"
#include "app/editorlink/EditorReport.h"
#include "app/editorlink/Sleeper.h"
#include "app/editorlink/TDDEClient.h"
#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/CKVT2000View.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/sessions/SessionDocuments.h"
#include "app/sessions/SlotGenerations.h"
#include "app/sessions/SwitchboardSessionHost.h"
#include "app/shell/MainFrameSwitchboard.h"
#include "common/FormatText.h"
#include "platform/ProcessLauncher.h"
#include "platform/ShellOpener.h"
#include "platform/UnixEditorTransport.h"
#include "store/SectionRef.h"
#include "store/SettingsBlock.h"
#include "tests/store/StoreFileTest.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <algorithm>
#include <fstream>
#include <thread>

using namespace std::string_literals;

namespace {

using namespace std::chrono_literals;

// The s suffix is needed because the text begins with a zero byte, where a plain C string would
// already end. Fifteen blanks and a line end complete it.
const std::string kRuler = "\x00\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!"s + std::string(15, ' ') + "\r\n";

// What the project window does with the editor's saves: each makes a new
// version; the first keeps the section open for the editor, and the
// session document follows the newest version.
class SavingProjects : public ProjectViewPort {
public:
    // The store is borrowed; it must outlive this object.
    explicit SavingProjects(KVTPIO& store) : store_(store) {}
    // Plays the project window's part in two ways: a discard event drops the open edit, and any
    // other event closes the section into a new version. The results are kept as they came, so the
    // tests judge them afterwards.
    void processEditorEvent(int event, codenum code, SessionDocumentPort*, std::uint32_t word) override {
        if (event == SessionHost::kDiscardIfOpen) {
            ended.push_back({event, code, store_.discardSectionChanges(code)});
            return;
        }
        // Looked up under the code the event names, before that section is closed. The same
        // document is recorded again below under the version just made.
        CKVT2000Doc* doc = recorded(code);
        codenum made = kNoSection;
        // The third argument is true for a plain save and false for a save with exit, so only the
        // latter gives up the editor's hold on the section.
        const int r = store_.closeSection(code, made, event == EditorReport::kSave, false);
        // Recorded before the result is looked at, so a save that failed is visible to the tests
        // too.
        saves.push_back({event, code, made, r, word});
        if (doc && r == rc::OK) {
            // Set once, at the first save, while currentCode moves on each time. With versions A,
            // B and C, editorCode stays A and currentCode goes from B to C.
            if (doc->editorCode < 0) doc->editorCode = code;
            doc->currentCode = made;
            // The next event arrives with the new version's code; without this entry the document
            // would not be found for it.
            recorded(made) = doc;
        }
    }
    bool ordinaryProject() const override { return true; }
    void saveBackMasterFile(codenum) override {}
    void closeProjectDocument() override {}

    // Returns a reference to the entry itself, so that a caller can both read the recorded
    // document and replace it. The entry belongs to the state that ref leads to, not to the local
    // ref.
    CKVT2000Doc*& recorded(codenum code) {
        const SectionRef ref = SectionRef::resolve(store_, code);
        return ref.state->editDocument[ref.index];
    }

    // One save as it was carried out: the code the event named, the version made from it
    // (kNoSection if the store set none), the store's result and the packed status word.
    struct Save {
        int event;
        codenum code;
        codenum made;
        int result;
        std::uint32_t word;
    };
    // One end of a session, with what the store answered when asked to discard.
    struct End {
        int how;
        codenum code;
        int result;
    };
    std::vector<Save> saves;
    std::vector<End> ended;

private:
    KVTPIO& store_;
};

// The main frame as the switchboard reaches it.
class FrameHost : public SwitchboardHost {
public:
    FrameHost(KVTPIO& store, ProjectViewPort& projects) : store_(store), projects_(projects) {}
    ProjectViewPort* findProjectView(int) override { return &projects_; }
    // Needs runtime to be set, which the fixture does at the end of its constructor.
    std::vector<SessionEntry> sessions(int slot) override { return runtime->sessions(slot); }
    bool slotInUse(int slot) override { return store_.checkSlot(slot) == rc::OK; }
    void clearSessionRecord(codenum code) override { runtime->clearSessionRecord(code); }
    void saveSectionEdit(int, codenum) override {}
    ProjectFramePort* activeProjectFrame() override { return nullptr; }
    int charactersPerLine(int) override { return 0; }
    // Returns at once, so that waits asked for through the switchboard cost the tests no time.
    void waitMilliseconds(int) override {}
    void log(std::string_view) override {}
    // Set after construction, because the runtime is itself built on the switchboard, which is
    // built on this host.
    EditSessionRuntime* runtime = nullptr;

private:
    KVTPIO& store_;
    ProjectViewPort& projects_;
};

// Joins a real store, switchboard and runtime to an editor process. A test calls useEditor first,
// then startSession, and then drives both sides with waitFor, since nothing here runs an event
// loop by itself.
class SessionEndToEnd : public StoreFileTest {
protected:
    // Prepares a project with one section and extracts that section to the temporary file the
    // editor is to work on. The runtime exists by now, as members are built before this body runs,
    // so the frame can be given its pointer.
    SessionEndToEnd() {
        const std::string p = path("Tower.spp");
        EXPECT_EQ(store->createProject(3, slot, 0, 1, &p, true), rc::OK);
        SectionEntry e;
        e.state = 4;
        e.parseNumber("013300");
        // The text holds a zero byte between the ruler line and the first paragraph, hence the s
        // suffix here as well.
        EXPECT_EQ(store->addSectionBuffer(slot, e, nullptr, code, kRuler + "\0PART 1 GENERAL\r\n"s), rc::OK);
        std::string stored;
        EXPECT_EQ(store->extractSectionToTemp(code, stored, false, 0), rc::OK);
        // The store may answer with a path in its stored form; the tests and the index need one
        // that the local file system can open.
        dataFile = PathMapper::isStoredForm(stored) ? PathMapper::current().toLocal(stored) : stored;
        frame.runtime = runtime.get();
    }
    // Runs while the members still exist, so the runtime can go on serving the editor until it has
    // written END. The wait's result is dropped: an editor that does not finish costs five
    // seconds, not a failure.
    ~SessionEndToEnd() override {
        documents.closeAll();
        waitFor([&] { return !editorLog().empty() && editorLog().back() == "END"; }, 5s);
        // Comes after the wait, when the editor has had time to exit and can be collected.
        ProcessLauncher::current().reapFinished();
    }

    // Stands in for the program's event loop: until the condition holds or the time is up, it
    // passes on what the editor sent and then runs the calls the session posted. Returns false on
    // a timeout. The condition is tested first, so one that already holds returns without
    // dispatching anything.
    template <typename Pred>
    bool waitFor(Pred pred, std::chrono::milliseconds limit = 15s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // The wait ends after 10 ms even without input, because some conditions depend on the
            // editor's log file, which does not wake this descriptor.
            pollfd p{runtime->pollDescriptor(), POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) runtime->dispatchPending();
            while (!posted.empty()) {
                // Taken off the queue before it runs, so a call that posts another one leaves the
                // queue in order. The new call runs in this same loop.
                auto call = std::move(posted.front());
                posted.pop_front();
                call();
            }
        }
        return true;
    }

    // Reads the whole log again at each call, as the editor is still adding to it. A log not yet
    // created gives an empty list, which is why callers test empty() before back().
    std::vector<std::string> editorLog() const {
        std::vector<std::string> lines;
        std::ifstream in(logPath);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    void useEditor(const std::string& script, const std::string& program = KVT_EDITOR_STANDIN) {
        ScratchFolder::write(scriptPath, script);
        const auto q = ShellOpener::quoteWord;
        // Each path is quoted by itself, so that a blank inside one does not split it into two
        // words.
        env.set("KVT_SECTION_EDITOR", q(program) + " --folder " + q(endpoint) + " --log " + q(logPath) +
                                          " --lifetime 20000 --script " + q(scriptPath));
    }

    // An EDITOR session on the section, started as the project window would.
    CKVT2000Doc* startSession() {
        // Follows the program's own route: write an index file that names the section and its data
        // file, then let the runtime open it. A null result means that no session exists, so tests
        // check it before going on.
        std::string indexPath;
        if (EditSessionIndexFile::write(EditSessionIndex::forSection(code, 0, 0, false, dataFile), false, indexPath))
            return nullptr;
        CKVT2000Doc* doc = runtime->openIndexFile(indexPath);
        if (!doc) {
            ADD_FAILURE() << "no session started for " << indexPath;
            return nullptr;
        }
        // A document can exist although its view failed to open, so the view's result is checked
        // separately.
        EXPECT_EQ(doc->view()->openResult, 0);
        return doc;
    }

    codenum code = kNoSection;
    std::string dataFile;
    // Shared by both sides: the editor gets it as its --folder and the runtime's transport is
    // built on it. They meet only if the two are the same.
    std::string endpoint = path("endpoint");
    std::string logPath = path("editor.log");
    std::string scriptPath = path("script.txt");
    SettingsBlock settings;
    // From here the order of the members matters. Each is built from those above it: projects,
    // frame, switchboard, runtime. Destruction goes the other way, so the runtime is gone before
    // anything it refers to.
    SavingProjects projects{*store};
    FrameHost frame{*store, projects};
    SlotGenerations generations;
    MainFrameSwitchboard switchboard{frame, generations};
    // Calls the session host wants run later. They wait here until waitFor runs them, outside the
    // code that posted them.
    std::deque<std::function<void()>> posted;
    std::unique_ptr<EditSessionRuntime> runtime = std::make_unique<EditSessionRuntime>(
        *store, settings,
        std::make_unique<SwitchboardSessionHost>(switchboard,
                                                 [this](std::function<void()> call) { posted.push_back(std::move(call)); }),
        std::make_unique<UnixEditorTransport>(endpoint), Sleeper::system());
    // A reference into the runtime, so it must be declared after it.
    SessionDocuments& documents = runtime->documents();
};

// The store reports the length apart from the string, and only that many characters are returned.
std::string storedText(KVTPIO& store, codenum code) {
    std::string text;
    std::size_t length = 0;
    EXPECT_EQ(store.copySectionText(code, text, length, 4096), rc::OK);
    return text.substr(0, length);
}

// Covers a session with two saves. The opening command triggers the first, and the command sent
// when the window regains the focus triggers the second, which also ends the session.
TEST_F(SessionEndToEnd, TheEditorSavesTwiceAndExits) {
    useEditor("on EXEC /FILEOPEN do write-filespec first edit; advise /DOSAVE 0012066011\n"
              "on EXEC /RETACTIVEWINDOW do write-filespec second edit; advise /DOSAVEEXIT 0013; disconnect\n");
    CKVT2000Doc* doc = startSession();
    ASSERT_NE(doc, nullptr);
    // Copied now, because the document is gone by the time the file's removal is checked.
    const std::string indexPath = doc->pathName();
    ASSERT_TRUE(waitFor([&] { return projects.saves.size() == 1; }));
    // A plain save leaves the session open.
    EXPECT_EQ(documents.size(), 1u);
    doc->view()->onSetFocus();  // the user comes back to the editor, which saves and exits
    ASSERT_TRUE(waitFor([&] { return documents.size() == 0; }));

    ASSERT_EQ(projects.saves.size(), 2u);
    const auto& first = projects.saves[0];
    const auto& second = projects.saves[1];
    EXPECT_EQ(first.event, EditorReport::kSave);
    EXPECT_EQ(first.code, code);
    EXPECT_EQ(first.result, rc::OK);
    // The advised digits 0012066011 split into 0012, 066 and 011. Packed, 11 is the top byte 0B,
    // 12 the next byte 0C, and 66 the low half 0042.
    EXPECT_EQ(first.word, 0x0B0C0042u);  // size 11, 12 pages, width 66
    EXPECT_EQ(second.event, EditorReport::kSaveExit);
    EXPECT_EQ(second.code, first.made);  // the version the first save made
    EXPECT_EQ(second.result, rc::OK);
    // Only the page count was advised: 13 is 0D in the second byte, and the size and width stay
    // zero.
    EXPECT_EQ(second.word, 0x000D0000u);
    EXPECT_NE(storedText(*store, first.made).find("first edit"), std::string::npos);
    EXPECT_NE(storedText(*store, second.made).find("second edit"), std::string::npos);
    codenum current = kNoSection;
    // Asked with the original code, the store must lead to the version made last.
    ASSERT_TRUE(store->getCurrentVersion(code, current));
    EXPECT_EQ(current, second.made);

    // The session ended by discarding what was still open: nothing was.
    ASSERT_EQ(projects.ended.size(), 1u);
    EXPECT_EQ(projects.ended[0].how, SessionHost::kDiscardIfOpen);
    EXPECT_EQ(projects.ended[0].code, second.made);
    EXPECT_EQ(projects.ended[0].result, rc::SECTION_NOT_OPEN);
    // The end of the session removes both the index file and the extracted data file.
    EXPECT_NE(::access(indexPath.c_str(), F_OK), 0);
    EXPECT_NE(::access(dataFile.c_str(), F_OK), 0);

    // The documents can be closed before the editor process has written its last lines, so the log
    // is read only once END is there.
    ASSERT_TRUE(waitFor([&] { return !editorLog().empty() && editorLog().back() == "END"; }));
    const auto lines = editorLog();
    ASSERT_GE(lines.size(), 3u);
    // The code appears as eight hexadecimal digits with leading zeros, followed by the fixed
    // fields and the data file's path.
    EXPECT_EQ(lines[1], "INDEX " + formatText("%8.8X 1 01 01 KVTEDIT EDITOR ENG 0 ", unsigned(code)) + dataFile);
    // The topic is made from the code the session started with, although newer versions exist by
    // now.
    const std::string t = EDIIntrf::topicOf(code);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "POKE " + t + " /SETFILESPEC " + dataFile), lines.end());
    // (The store may say that a one-line text has no page header to merge.)
    for (const auto& m : messages.messages) EXPECT_EQ(m.text.find("KVTDoc"), std::string::npos) << m.text;
}

// The script writes the file but advises no save, so closing the window has an open edit to throw
// away.
TEST_F(SessionEndToEnd, ClosingTheWindowDiscardsTheOpenEdit) {
    useEditor("on EXEC /FILEOPEN do write-filespec unsaved\n");
    CKVT2000Doc* doc = startSession();
    ASSERT_NE(doc, nullptr);
    const std::string indexPath = doc->pathName();
    // The end is recorded by the time this returns; no waitFor is needed before looking at it.
    EXPECT_TRUE(documents.closeAsked(doc));
    ASSERT_EQ(projects.ended.size(), 1u);
    EXPECT_EQ(projects.ended[0].result, rc::OK);  // the open edit was discarded
    EXPECT_TRUE(projects.saves.empty());
    EXPECT_NE(::access(indexPath.c_str(), F_OK), 0);
    ASSERT_TRUE(waitFor([&] { return !editorLog().empty() && editorLog().back() == "END"; }));
    const auto lines = editorLog();
    // The shutdown command stands third from the end: one more line follows it before END.
    EXPECT_EQ(lines[lines.size() - 3], "EXEC " + EDIIntrf::topicOf(code) + " /CMDSHUTDOWN");
}

// A clone whose path holds a blank starts its editor from such a folder: the
// program's path is quoted in the command and started whole.
TEST_F(SessionEndToEnd, AnEditorInAFolderWithABlankInItsNameStarts) {
    const std::string folder = path("editor folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string program = folder + "/kvt editor";
    ASSERT_EQ(::symlink(KVT_EDITOR_STANDIN, program.c_str()), 0);
    useEditor("on EXEC /FILEOPEN do write-filespec edited; advise /DOSAVEEXIT 0013; disconnect\n", program);
    CKVT2000Doc* doc = startSession();
    ASSERT_NE(doc, nullptr);
    // The script saves and exits at once, so an empty document list shows that the program was
    // started and ran its script.
    ASSERT_TRUE(waitFor([&] { return documents.size() == 0; }));
    ASSERT_EQ(projects.saves.size(), 1u);
    EXPECT_EQ(projects.saves[0].event, EditorReport::kSaveExit);
    EXPECT_EQ(projects.saves[0].result, rc::OK);
    EXPECT_NE(storedText(*store, projects.saves[0].made).find("edited"), std::string::npos);
}

}  // namespace
