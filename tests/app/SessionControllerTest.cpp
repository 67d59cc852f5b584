// The session controller over a fake editor link: what each editor kind
// and run mode starts, sends and reports, and how the main frame's side
// routes the editor's reports.
#include "app/editorlink/EditSessionIndex.h"
#include "app/editorlink/EditSessionIndexFile.h"
#include "app/editorlink/EditSessionNames.h"
#include "app/editorlink/EditorNotifications.h"
#include "app/editorlink/TDDEClient.h"
#include "app/sessions/CChildFrame.h"
#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/CKVT2000View.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/sessions/SessionDocuments.h"
#include "app/sessions/SessionTextHandles.h"
#include "app/sessions/SlotGenerations.h"
#include "app/sessions/SwitchboardSessionHost.h"
#include "app/sessions/WordSession.h"
#include "app/shell/MainFrameSwitchboard.h"
#include "platform/RecordingMessageSink.h"
#include "platform/RecordingProcessLauncher.h"
#include "platform/RecordingStatusSink.h"
#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"
#include "tests/app/EditorLinkFixture.h"
#include "tests/platform/ScratchFolder.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace expected;

std::string hex(std::uint32_t v) { return formatText("%X", v); }

// Turns each callback of a session into one line of text, so that a test can compare order and
// arguments in a single vector. Codes are in hex without leading zeros, and a generation of 0 is
// left out: sessionEnd(5, 0x104A, 0) becomes "END 5 104A", and with generation 3 it becomes "END 5
// 104A gen 3".
class RecordingHost : public SessionHost {
public:
    void sessionEnd(int how, codenum code, std::uint32_t generation) override {
        calls.push_back("END " + std::to_string(how) + " " + hex(code) + (generation ? " gen " + std::to_string(generation) : ""));
    }
    void sessionClose(codenum code) override { calls.push_back("CLOSE " + hex(code)); }
    void sessionDetach(codenum code) override { calls.push_back("DETACH " + hex(code)); }
    void statusString(int n) override { calls.push_back("STATUS " + std::to_string(n)); }
    void sendEditorCommand(std::uint32_t w, std::uint32_t l) override { calls.push_back("SEND " + hex(w) + " " + hex(l)); }
    void postEditorCommand(std::uint32_t w, std::uint32_t l) override { calls.push_back("POST " + hex(w) + " " + hex(l)); }
    std::vector<std::string> calls;
};

// Runs session documents over a fake transport, with process launches and message boxes recorded.
// The editor and print commands are set through the environment, so the tests can expect exact
// argument lists.
class SessionController : public ::testing::Test {
protected:
    SessionController() {
        env.set("XDG_RUNTIME_DIR", dir.path());
        env.set("KVT_SECTION_EDITOR", "/opt/kvtedit/editor --single");
        env.set("KVT_PRINT_COMMAND", "lpr -P office");
    }

    std::unique_ptr<TDDEClient> makeClient(SessionHost& to) {
        auto transport = std::make_unique<FakeEditorTransport>();
        // The raw pointer is taken before ownership moves into the client, so fake may be used
        // only while that client lives.
        fake = transport.get();
        return EditorNotifications::makeClient(to, std::move(transport));
    }

    // A session document on section 0 of the fixture, its view attached but
    // not yet started.
    std::unique_ptr<CKVT2000Doc> document(int editor, int mode, const std::string& data = "/run/kvt/011100.mas") {
        auto doc = std::make_unique<CKVT2000Doc>();
        doc->setPathName(dir / "kvt/PXRtest.spd");
        // Editor 1 gets the text handle as decimal digits in the last field, the other kinds get
        // the path in data. Editor 3 and mode 16 are written as NOTEPAD and NOTHING, since
        // EditSessionNames is not asked for a name beyond editor 2 or mode 15.
        const std::string word = editor == 1 ? std::to_string(wordText) : data;
        const std::string line = formatText("0000%4.4X 1 01 01 %s %s ENG 0 %s", unsigned(project.codes[0]),
                                            editor < 3 ? std::string(EditSessionNames::editorName(editor)).c_str()
                                                       : "NOTEPAD",
                                            mode < 16 ? std::string(EditSessionNames::runModeName(mode)).c_str()
                                                      : "NOTHING",
                                            word.c_str());
        EXPECT_EQ(doc->decodeIndexLine(line), rc::OK);
        doc->attachView(std::make_unique<CKVT2000View>(*doc, services));
        return doc;
    }

    ScratchFolder dir;
    EnvGuard env;
    RecordingMessageSink messages;
    RecordingProcessLauncher launcher;
    EditorProject project;
    SettingsBlock settings;
    CountingSleeper sleeper;
    RecordingHost host;
    // Has to stay above client: makeClient sets this pointer while client is being initialised,
    // and a later initialiser would overwrite it with null.
    FakeEditorTransport* fake = nullptr;
    std::unique_ptr<TDDEClient> client = makeClient(host);
    // Built from the members above, with client already dereferenced, so it cannot move in front
    // of them.
    SessionServices services{*client, project.pio, settings, sleeper, host};
    const std::string t = EDIIntrf::topicOf(project.codes[0]);
    const std::uint32_t wordText = SessionTextHandles::issue("Section text");
    ~SessionController() override { SessionTextHandles::release(wordText); }
};

// The command text the editor receives in each run mode (without options).
std::string executed(int mode) {
    switch (mode) {
    case 4: return "/PRINTDOCUMENT N N 0 0";
    case 5: return "/PRINTDOCUMENTSERIES N N 0 0";
    case 13: return "/FILEOPEN";
    default: return std::string(EditSessionNames::runCommand(mode));
    }
}

// Takes all 68 pairs of editor kind and run mode through start and close. Only editor 0 talks over
// the link: modes 0 to 12 and 15 launch and send, 13 sends without launching, 16 launches without
// sending, and 14 does neither. Editor 1 shows one message and editor 2 runs the print command,
// whatever the mode.
TEST_F(SessionController, EditorKindsByRunMode) {
    const std::string code = hex(project.codes[0]);
    for (int editor = 0; editor <= 3; ++editor)
        for (int mode = 0; mode <= 16; ++mode) {
            SCOPED_TRACE(testing::Message() << "editor " << editor << " mode " << mode);
            // One fixture serves every round, so the recorders are emptied first or the counts
            // below would add up.
            fake->lines.clear();
            launcher.calls.clear();
            messages.messages.clear();
            host.calls.clear();
            auto doc = document(editor, mode);
            doc->view()->onInitialUpdate();

            const bool section = editor == 0;
            const bool launches = section && mode != 13 && mode != 14;
            const bool sends = section && mode != 14 && mode != 16;
            if (launches) {
                ASSERT_EQ(launcher.calls.size(), 1u);
                // The configured command is split at its space, and the path of the index file
                // follows as the last argument.
                EXPECT_EQ(launcher.calls[0].argv,
                          (std::vector<std::string>{"/opt/kvtedit/editor", "--single", doc->pathName()}));
                EXPECT_FALSE(launcher.calls[0].wait);
            } else if (editor == 2) {
                ASSERT_EQ(launcher.calls.size(), 1u);
                // The print command receives the file named in the index line, whereas a section
                // editor receives the path of the document itself.
                EXPECT_EQ(launcher.calls[0].argv,
                          (std::vector<std::string>{"lpr", "-P", "office", "/run/kvt/011100.mas"}));
            } else {
                EXPECT_TRUE(launcher.calls.empty());
            }
            if (sends) {
                Expect e = opening(t, "[OPENWINDOWSFULL][ICONBAR]");
                e.add("EXEC " + t + " " + executed(mode));
                if (mode == 5) e.add("EXEC " + t + " /STOPPRINTER");
                EXPECT_EQ(fake->lines, e.lines);
            } else {
                EXPECT_TRUE(fake->lines.empty());
            }
            if (editor == 1) {
                ASSERT_EQ(messages.messages.size(), 1u);
                EXPECT_EQ(messages.messages[0].text, WordSession::kCannotStartText);
            } else {
                EXPECT_TRUE(messages.messages.empty());
            }
            // Starting tells the host nothing, so whatever is recorded from here on comes from
            // closing.
            EXPECT_TRUE(host.calls.empty());

            fake->lines.clear();
            doc->closeViews();
            // A section that was not asked to store ends with 5 after its detach, even in modes 14
            // and 16, where no line went over the link. The other editor kinds only detach.
            if (section) {
                EXPECT_EQ(host.calls, (std::vector<std::string>{"DETACH " + code, "END 5 " + code}));
                if (sends) {
                    Expect e;
                    // The order matters: the four subscriptions are stopped while the conversation
                    // still exists, then the editor is told to shut down, and the disconnect comes
                    // last.
                    for (const char* item : {"/DOSAVE", "/DOSAVEEXIT", "/DODISCARD", "/READYTOPRINT"})
                        e.add("ADVSTOP " + t + " " + item);
                    e.add("EXEC " + t + " /CMDSHUTDOWN").add("DISCONNECT " + t);
                    EXPECT_EQ(fake->lines, e.lines);
                }
            } else {
                EXPECT_EQ(host.calls, (std::vector<std::string>{"DETACH " + code}));
                EXPECT_TRUE(fake->lines.empty());
            }
            EXPECT_EQ(client->findTopic(t), 0);  // the topic is dropped in every case
        }
}

TEST_F(SessionController, EditorNeverAnswersShowsString141) {
    // No connection succeeds, yet the launcher reports no error, so the view cannot know that
    // waiting is useless. It uses up all kConnectTries attempts before it shows string 141.
    fake->failConnects = FakeEditorTransport::kNever;
    auto doc = document(0, 0);
    doc->view()->onInitialUpdate();
    EXPECT_EQ(doc->view()->openResult, EDIIntrf::kNoConversation);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"STATUS 141"}));
    EXPECT_EQ(fake->connectCalls, EDIIntrf::kConnectTries);
    host.calls.clear();
    doc->closeViews();  // stores nothing: the section's edit is discarded if still open
    EXPECT_EQ(host.calls, (std::vector<std::string>{"DETACH " + hex(project.codes[0]), "END 5 " + hex(project.codes[0])}));
}

TEST_F(SessionController, AnEditorThatCannotStartIsReportedOnceAndItsSessionEnds) {
    // Nothing answers; the editor could not be started at all.
    fake->failConnects = FakeEditorTransport::kNever;
    // The launcher's error code is what the message text below is made from.
    launcher.result.error = ENOENT;
    auto doc = document(0, 0);
    doc->view()->onInitialUpdate();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Error: The specified file was not found.");  // the shell's text
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(doc->view()->openResult, EDIIntrf::kNoConversation);
    EXPECT_TRUE(doc->view()->startFailed);
    // One try for an editor that might already run, none after the failure
    // is known (32 tries, 8 s, before).
    EXPECT_EQ(fake->connectCalls, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"STATUS 141"}));

    // Through the program's documents the session is over at once: the
    // section's edit is discarded and nothing holds it.
    host.calls.clear();
    messages.messages.clear();
    SessionDocuments documents(services);
    std::string path;
    // Writes the index file and gets its path back, which is what open() takes.
    ASSERT_EQ(EditSessionIndexFile::write(EditSessionIndex::forSection(project.codes[0], 0, 0, false, "/run/kvt/a.mas"),
                                          false, path),
              rc::OK);
    // The failed start is noticed within open(), which closes the new document again before it
    // returns. So the caller gets null, the list stays empty, and the host sees the status first,
    // then the detach, then the end with 5.
    EXPECT_EQ(documents.open(path), nullptr);
    EXPECT_EQ(documents.size(), 0u);
    EXPECT_EQ(messages.messages.size(), 1u);
    const std::string code = hex(project.codes[0]);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"STATUS 141", "DETACH " + code, "END 5 " + code}));
    EXPECT_NE(::access(path.c_str(), F_OK), 0);  // the index file went with its document
}

TEST_F(SessionController, AnOpenerThatFailsAfterStartingIsReportedAndEndsTheTries) {
    fake->failConnects = FakeEditorTransport::kNever;
    env.set("KVT_SECTION_EDITOR", "false");
    // The replaced launcher is returned and has to be kept, because the fixture's recorder must be
    // current again after the start.
    ProcessLauncher* recording = ProcessLauncher::setCurrent(nullptr);  // the real one: "false" runs and fails
    // Pauses that take time, so that the program can end meanwhile.
    struct RealPause : Sleeper {
        void sleepMs(int) override { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
    } pause;
    // Built by hand because document() uses the fixture's services, and this session needs the
    // pause above. The document is declared after pause, so it is destroyed first.
    auto doc = std::make_unique<CKVT2000Doc>();
    ASSERT_EQ(doc->decodeIndexLine(formatText("0000%4.4X 1 01 01 KVTEDIT EDITOR ENG 0 /a", unsigned(project.codes[0]))),
              rc::OK);
    doc->attachView(std::make_unique<CKVT2000View>(*doc, SessionServices{*client, project.pio, settings, pause, host}));
    doc->view()->onInitialUpdate();
    // Put back ahead of the ASSERT below, which leaves the test at once when it fails.
    ProcessLauncher::setCurrent(recording);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Error: Error (unknown) running ShellExecute!");
    EXPECT_TRUE(doc->view()->startFailed);
    // How many tries fit in before the program ends depends on timing, so only the upper bound is
    // checked: the failure has to cut the tries short.
    EXPECT_LT(fake->connectCalls, EDIIntrf::kConnectTries);
}

// A refused index line leaves the document without a section. Starting and closing its view must
// still work, and must leave the launcher, the link and the host untouched.
TEST_F(SessionController, NoSectionStartsAndSendsNothing) {
    CKVT2000Doc doc;
    doc.decodeIndexLine("0000104A 2 65 11 KVTEDIT EDITOR ENG 0 /a");  // refused
    doc.attachView(std::make_unique<CKVT2000View>(doc, services));
    doc.view()->onInitialUpdate();
    doc.closeViews();
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_TRUE(fake->lines.empty());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(SessionController, SaveOnCloseEndsWithSave) {
    auto doc = document(0, 0);
    doc->view()->onInitialUpdate();
    // Changes how the session ends from 5, the plain close, to 2. The project generation set on
    // the document travels along as the third argument of sessionEnd.
    doc->storeOnClose();
    doc->projectGeneration = 3;
    doc->closeViews();
    EXPECT_EQ(host.calls.back(), "END 2 " + hex(project.codes[0]) + " gen 3");
}

TEST_F(SessionController, ReportsBecomeMainFrameMessages) {
    struct Case {
        const char* item;
        const char* data;
        const char* call;
    };
    // The first word holds the command from bit 24, the pages in bits 16 to 23 and the width
    // below; the second holds the size above the code. The data string gives pages four digits,
    // width three and size three. Row one is 0x01000000 + 0x0C0000 + 0x42 = 0x10C0042, and 0xB0000
    // + 0x104A = 0xB104A. For 300 pages, 0x12C, only the low byte 0x2C fits, which is 44.
    const Case cases[] = {
        {"/DOSAVE", "0012066011", "SEND 10C0042 B104A"},  // command 1, pages 12, width 66, size 11
        {"/DOSAVE", "0012", "SEND 10C0000 104A"},         // four characters: the page count alone
        {"/DOSAVEEXIT", "0300", "SEND 22C0000 104A"},     // 300 pages reach the frame as 44
        {"/DODISCARD", "", "SEND 3000000 104A"},
        {"/DOSAVEAS", "0001", "SEND 4010000 104A"},
        {"/READYTOPRINT", "0002", "POST 6020000 104A"},   // handled after the callback
        {"/dosave", "0001", "SEND 10000 104A"},           // unknown item: command 0
    };
    for (const Case& c : cases) {
        host.calls.clear();
        EditorNotifications::onEditorAdvise(host, "0000104A", c.item, c.data);
        EXPECT_EQ(host.calls, std::vector<std::string>{c.call}) << c.item << " " << c.data;
    }
    host.calls.clear();
    // Of these two calls only the disconnect reaches the host, as a close. A completed transaction
    // is not reported, so one entry is expected.
    EditorNotifications::onEditorDisconnect(host, "0000104A");
    EditorNotifications::onEditorTransactionComplete("0000104A");
    EXPECT_EQ(host.calls, std::vector<std::string>{"CLOSE 104A"});

    // The same through the link, from a session's conversation.
    auto doc = document(0, 0);
    doc->view()->onInitialUpdate();
    host.calls.clear();
    fake->report(fake->last(), "/DOSAVE", "0012066011");
    fake->hangUp(fake->last());
    // Delivers both events. The close has to arrive after the save, or the session would be gone
    // before its text is stored.
    client->dispatchPending();
    const std::string code = hex(project.codes[0]);
    EXPECT_EQ(host.calls, (std::vector<std::string>{formatText("SEND 10C0042 %X", 0xB0000u | project.codes[0]),
                                                    "CLOSE " + code}));
}

TEST_F(SessionController, WindowPokesFollowTheMainFrame) {
    auto doc = document(0, 0);
    CKVT2000View& view = *doc->view();
    CChildFrame frame;
    frame.setScreenRect({100, 50, 900, 650});
    frame.onSize(nullptr, 0, 802, 602);
    view.sessionFrame = &frame;
    view.onInitialUpdate();  // the frame records where it stands
    // The recorded rectangle is the screen rectangle moved down by one: top 50 becomes 51 and
    // bottom 650 becomes 651, while left and right stay.
    EXPECT_EQ(frame.rect.left, 100);
    EXPECT_EQ(frame.rect.top, 51);
    EXPECT_EQ(frame.rect.right, 900);
    EXPECT_EQ(frame.rect.bottom, 651);
    // The frame is declared after the document and so destroyed before it; the view must not keep
    // its address.
    view.sessionFrame = nullptr;
    fake->lines.clear();

    view.onActivateFrame(frame);
    view.onActivateFrame(frame);  // once only
    view.onSetFocus();
    view.onKillFocus();
    frame.setScreenRect({120, 60, 920, 660});
    view.onUpdate();
    frame.onSize(&view, 2, 1002, 702);
    // Sizes go out 2 smaller than the frame's, so 802 by 602 becomes 800 by 600. The first placing
    // adds 4 and 23 to the recorded corner: 100 + 4 = 104 and 51 + 23 = 74. A later move sends the
    // recorded corner as it is, 120 and 60 + 1 = 61. Size type 0 is sent as NORM and type 2 as
    // MAX.
    EXPECT_EQ(fake->lines, (std::vector<std::string>{
                               "POKE " + t + " /RETRESIZEWINDOW NORM 800 600",
                               "POKE " + t + " /RETMOVEWINDOW 104 74",
                               "EXEC " + t + " /RETACTIVEWINDOW",
                               "EXEC " + t + " /RETINACTIVEWINDOW",
                               "POKE " + t + " /RETMOVEWINDOW 120 61",
                               "POKE " + t + " /RETRESIZEWINDOW MAX 1000 700",
                           }));
    // The log starts with the decoded index line and then has one entry for each command sent, in
    // the same order.
    EXPECT_EQ(std::vector<std::string>(view.log.begin(), view.log.end()),
              (std::vector<std::string>{doc->decodeLogLine(), "ReSizeEditorWindow: cx=800 cy=600",
                                        "MoveEditorWindow: left=104 top=74", "ACTIVE Editor", "INACTIVE Editor",
                                        "MoveEditorWindow: left=120 top=61", "ReSizeEditorWindow: cx=1000 cy=700"}));
    EXPECT_EQ(view.placed, 1);
}

TEST_F(SessionController, PrintRunFocusOnlyLeaving) {
    auto doc = document(0, 4);
    doc->view()->onInitialUpdate();
    fake->lines.clear();
    // No size or position is set on this frame, which does not matter here because activation
    // sends no poke in run mode 4.
    CChildFrame frame;
    doc->view()->onActivateFrame(frame);  // no placing outside the EDITOR run mode
    doc->view()->onSetFocus();
    doc->view()->onKillFocus();
    EXPECT_EQ(fake->lines, std::vector<std::string>{"EXEC " + t + " /RETINACTIVEWINDOW"});
}

TEST_F(SessionController, ReadyToPrintReleasesTheSeries) {
    auto options = std::make_unique<EditSessionOptions>();
    options->seriesCodes = {project.codes[1], project.codes[2]};
    // The project takes over the options before the document starts. They list the sections that
    // printNextInSeries works through.
    project.pio.setEditSessionOptions(project.codes[0], std::move(options));
    auto doc = document(0, 0);
    doc->view()->onInitialUpdate();
    fake->lines.clear();
    // Three calls meet a series of two. The first two send the layout and release documents 1 and
    // 2; the third finds the series used up, sends nothing and leaves the index at 2.
    for (int i = 0; i < 3; ++i) doc->view()->printNextInSeries(project.codes[0]);
    Expect e;
    e.add(layoutLines(t, 1)).add("EXEC " + t + " /PRINTRELEASEDOCUMENT 1");
    e.add(layoutLines(t, 2)).add("EXEC " + t + " /PRINTRELEASEDOCUMENT 2");
    EXPECT_EQ(fake->lines, e.lines);
    EXPECT_EQ(doc->view()->seriesIndex, 2);
}

// The project windows and the main frame as the switchboard sees them.
class RecordingProjects : public ProjectViewPort {
public:
    // Records only whether a document came along, not which one. The code and the word are in hex.
    void processEditorEvent(int event, codenum code, SessionDocumentPort* doc, std::uint32_t word) override {
        calls.push_back(formatText("EVENT %d %X %s %X", event, unsigned(code), doc ? "doc" : "none", word));
    }
    bool ordinaryProject() const override { return true; }
    void saveBackMasterFile(codenum) override {}
    void closeProjectDocument() override {}
    std::vector<std::string> calls;
};

// Answers the switchboard from the project store and the session runtime, and writes section saves
// into the same list as the project events, so that their order can be checked. Only the slot in
// withView has a project window.
class BoardHost : public SwitchboardHost {
public:
    BoardHost(KVTPIO& store, RecordingProjects& projects) : store_(store), projects_(projects) {}
    ProjectViewPort* findProjectView(int slot) override { return slot == withView ? &projects_ : nullptr; }
    std::vector<SessionEntry> sessions(int slot) override { return runtime->sessions(slot); }
    bool slotInUse(int slot) override { return store_.checkSlot(slot) == rc::OK; }
    void clearSessionRecord(codenum code) override { runtime->clearSessionRecord(code); }
    void saveSectionEdit(int event, codenum code) override {
        projects_.calls.push_back(formatText("SAVE %d %X", event, unsigned(code)));
    }
    ProjectFramePort* activeProjectFrame() override { return nullptr; }
    int charactersPerLine(int) override { return 0; }
    void waitMilliseconds(int ms) override { waits.push_back(ms); }
    void log(std::string_view text) override { logged.emplace_back(text); }

    // Filled in by makeRuntime, because the runtime is built from a host that already refers to
    // the switchboard, and the switchboard to this object. Sessions must not be asked for before
    // that.
    EditSessionRuntime* runtime = nullptr;
    int withView = 1;
    std::vector<int> waits;
    std::vector<std::string> logged;

private:
    KVTPIO& store_;
    RecordingProjects& projects_;
};

// Joins the session runtime to the main frame's switchboard. A report goes from the fake transport
// through dispatchPending to the switchboard, which picks the project window and hands it an
// event. Calls that the host posts wait in a queue until the test runs them.
class Routing : public SessionController {
protected:
    std::unique_ptr<EditSessionRuntime> makeRuntime() {
        auto transport = std::make_unique<FakeEditorTransport>();
        // From here on fake means the runtime's transport and no longer the one inside the base
        // fixture's client.
        fake = transport.get();
        // Posting only queues the call, so a test can check the state before and after runPosted,
        // as with a message loop.
        auto host = std::make_unique<SwitchboardSessionHost>(
            switchboard, [this](std::function<void()> call) { posted.push_back(std::move(call)); });
        auto made = std::make_unique<EditSessionRuntime>(project.pio, settings, std::move(host), std::move(transport),
                                                         sleeper);
        // The documents ask here for the generation of their slot, by which a session end can be
        // told from one that belongs to an earlier project in the same slot.
        made->documents().setGenerationSource([this](int slot) { return generations.current(slot); });
        board.runtime = made.get();
        return made;
    }

    // Takes the program's own route: it writes an index file and lets the runtime open it. The
    // runtime keeps the document, so the returned pointer must not be used after a close or a
    // dispatched hang-up has removed it.
    CKVT2000Doc* open(int editor, int mode, codenum code, const std::string& data = "/run/kvt/x.mas",
                      std::int32_t length = 0) {
        std::string path;
        EXPECT_EQ(EditSessionIndexFile::write(EditSessionIndex::forSection(code, editor, mode, false, data, length),
                                              false, path),
                  rc::OK);
        return runtime->openIndexFile(path);
    }
    void runPosted() {
        while (!posted.empty()) {
            // The call is moved out and its entry removed before it runs. A call that posts
            // another one therefore only adds to the queue, and the loop picks that up too.
            auto call = std::move(posted.front());
            posted.pop_front();
            call();
        }
    }
    // The project state keeps one document pointer for each section; it is null when no session is
    // recorded for the code.
    CKVT2000Doc* recorded(codenum code) {
        return memproj::state(project.pio, code).editDocument[memproj::at(code)];
    }

    RecordingProjects projects;
    BoardHost board{project.pio, projects};
    SlotGenerations generations;
    MainFrameSwitchboard switchboard{board, generations};
    std::deque<std::function<void()>> posted;
    // Has to remain the last member. makeRuntime uses the board, the switchboard, the generations
    // and the queue, which must exist by then, and the runtime is destroyed before them.
    std::unique_ptr<EditSessionRuntime> runtime = makeRuntime();
};

TEST_F(Routing, ReportsFindTheirDocumentByTheEditorsCode) {
    CKVT2000Doc* doc = open(0, 0, project.codes[0]);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(recorded(project.codes[0]), doc);
    ASSERT_EQ(runtime->sessions(1).size(), 1u);
    EXPECT_EQ(runtime->sessions(1)[0].document->editorCode(), 0xFFFF);  // none before the first save

    // Before the first save no document has the editor's code.
    const FakeEditorTransport::Conversation c = fake->last();
    fake->report(c, "/DOSAVE", "0012066011");
    runtime->dispatchPending();
    // From now on the editor's code matches this document, and the event is sent under its current
    // code instead of the one in the report.
    doc->editorCode = project.codes[0];
    doc->currentCode = project.codes[1];
    for (const char* item : {"/DOSAVEEXIT", "/DOSAVEAS"}) fake->report(c, item, "0012066011");
    runtime->dispatchPending();
    // Event 1 is the first save, still under the reported code. Event 2 is the save with exit, now
    // under codes[1]; the save-as adds no event. The word packs size 11, pages 12 and width 66 as
    // 0x0B, 0x0C and 0x0042.
    EXPECT_EQ(projects.calls,
              (std::vector<std::string>{formatText("EVENT 1 %X none B0C0042", unsigned(project.codes[0])),
                                        formatText("EVENT 2 %X none B0C0042", unsigned(project.codes[1]))}));
    projects.calls.clear();
    board.withView = 2;  // a slot without a project window drops the report
    fake->report(c, "/DOSAVE", "0012066011");
    runtime->dispatchPending();
    EXPECT_TRUE(projects.calls.empty());
}

TEST_F(Routing, UnmatchedReadyToPrintWaitsThenTakesThePrintSession) {
    // This session has had no save, so the code in the report matches no document. The record kind
    // is what lets the switchboard find it as the print session.
    memproj::rec(project.pio, project.codes[2]).kind = MainFrameSwitchboard::kPrintSessionKind;
    auto options = std::make_unique<EditSessionOptions>();
    options->seriesCodes = {project.codes[1]};
    project.pio.setEditSessionOptions(project.codes[2], std::move(options));
    CKVT2000Doc* printing = open(0, 0, project.codes[2]);
    const std::string t2 = EDIIntrf::topicOf(project.codes[2]);
    fake->lines.clear();

    fake->report(fake->last(), "/READYTOPRINT", "0001");
    runtime->dispatchPending();
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_TRUE(fake->lines.empty());  // posted: nothing before the loop runs
    runPosted();
    // The single wait takes place inside the posted call, ahead of the release, and not while the
    // report is being dispatched.
    EXPECT_EQ(board.waits, std::vector<int>{MainFrameSwitchboard::kReadyToPrintWaitMs});
    EXPECT_EQ(printing->view()->seriesIndex, 1);
    ASSERT_FALSE(fake->lines.empty());
    // The release goes to the topic of the print session itself, while the 1 counts the position
    // in its series.
    EXPECT_EQ(fake->lines.back(), "EXEC " + t2 + " /PRINTRELEASEDOCUMENT 1");

    // With no print session it is dropped, not taken as a discard.
    runtime->documents().close(printing);
    projects.calls.clear();
    // 0x06010000 is the ready-to-print command 6 with a page count of 1, given straight to the
    // switchboard, so no posted call has to be run.
    switchboard.editorCommand(0x06010000, project.codes[0]);
    EXPECT_TRUE(projects.calls.empty());
}

TEST_F(Routing, DisconnectClosesTheSessionAndItsIndexFile) {
    CKVT2000Doc* doc = open(0, 0, project.codes[0]);
    // Copied now, because the document is gone once the hang-up has been dispatched.
    const std::string indexPath = doc->pathName();
    fake->hangUp(fake->last());
    runtime->dispatchPending();
    EXPECT_EQ(runtime->documents().size(), 0u);
    EXPECT_NE(::access(indexPath.c_str(), F_OK), 0);
    // A lost conversation without a save ends as event 5. The section's record must be cleared as
    // well, or it would point to the removed document.
    EXPECT_EQ(projects.calls, std::vector<std::string>{formatText("EVENT 5 %X none 0", unsigned(project.codes[0]))});
    EXPECT_EQ(recorded(project.codes[0]), nullptr);
    EXPECT_EQ(switchboard.closeEditSession(project.codes[0]), 0);  // nothing left to close
}

TEST_F(Routing, ASessionEndForAReusedSlotIsDropped) {
    CKVT2000Doc* doc = open(0, 0, project.codes[0]);
    // Moves slot 1 to a new generation while the open document keeps its old one. The end reported
    // on closing no longer matches, so it is logged and dropped, and the new project gets no event
    // meant for the old one.
    generations.opened(1);  // the project was closed and another opened in its slot
    runtime->documents().close(doc);
    EXPECT_TRUE(projects.calls.empty());
    ASSERT_EQ(board.logged.size(), 1u);
}

TEST_F(Routing, AWordSessionShowsMessage102AndTouchesNoMemory) {
    const std::uint32_t handle = SessionTextHandles::issue("PART 1 GENERAL");
    // The data field carries the handle as decimal digits instead of a path, and 14 is the number
    // of characters in the text.
    CKVT2000Doc* doc = open(1, 0, project.codes[1], std::to_string(handle), 14);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, WordSession::kCannotStartText);
    EXPECT_NE(doc->view()->log.front().find("(    PART 1 GENERAL)"), std::string::npos) << doc->view()->log.front();
    EXPECT_TRUE(fake->lines.empty());
    runtime->documents().close(doc);
    EXPECT_TRUE(projects.calls.empty());  // only detached
    EXPECT_EQ(recorded(project.codes[1]), nullptr);
    SessionTextHandles::release(handle);
}

TEST_F(Routing, TheMainFramesEventsPlaceTheEditor) {
    // No session is open yet, so the runtime has to remember the size and position. The session
    // opened next is placed from them when the frame becomes active, at 104, 74 with 800 by 600.
    runtime->frameSized(0, 802, 602);
    runtime->frameMoved({100, 50, 900, 650});
    CKVT2000Doc* first = open(0, 0, project.codes[0]);
    const std::string t0 = EDIIntrf::topicOf(project.codes[0]);
    fake->lines.clear();
    runtime->frameActivated(true);
    runtime->frameMoved({120, 60, 920, 660});
    runtime->frameSized(2, 1002, 702);
    runtime->frameActivated(false);
    runtime->frameActivated(true);  // placed once only
    // The second activation sends only the focus command, without the resize and move that went
    // with the first.
    EXPECT_EQ(fake->lines, (std::vector<std::string>{
                               "POKE " + t0 + " /RETRESIZEWINDOW NORM 800 600",
                               "POKE " + t0 + " /RETMOVEWINDOW 104 74",
                               "EXEC " + t0 + " /RETACTIVEWINDOW",
                               "POKE " + t0 + " /RETMOVEWINDOW 120 61",
                               "POKE " + t0 + " /RETRESIZEWINDOW MAX 1000 700",
                               "EXEC " + t0 + " /RETINACTIVEWINDOW",
                               "EXEC " + t0 + " /RETACTIVEWINDOW",
                           }));
    EXPECT_EQ(first->view()->placed, 1);

    // A session opened while the frame is active is placed at once.
    CKVT2000Doc* second = open(0, 0, project.codes[1]);
    EXPECT_EQ(second->view()->placed, 1);
}

}  // namespace
