/*
 * Sends packed messages and plain calls to a MainFrameSwitchboard and checks what comes out at its
 * ports: the view, the session documents, the project frame and the host. The fakes below stand
 * behind those ports and record calls instead of acting on them. The fixture gives slot 1 a
 * project view and one opened generation; a test then fills in the host's sessions, makes the call
 * and reads the records. The host keeps plain pointers to views, frame and sessions, so the fakes
 * must outlive the calls made through it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/shell/MainFrameSwitchboard.h"

namespace {

// Calls are kept as text, so one comparison covers their order, number and arguments. Both codes
// start as kNoSection, and a test has to set the ones it wants matched.
struct FakeSession : SessionDocumentPort {
    codenum opened = kNoSection, current = kNoSection;
    // Sixteen bits, since an editor command carries this code in the low half of its second
    // argument, with the character size above it.
    std::uint16_t editor = 0;
    bool view = true;
    std::vector<std::string> calls;
    codenum openedCode() const override { return opened; }
    codenum currentCode() const override { return current; }
    std::uint16_t editorCode() const override { return editor; }
    bool hasView() const override { return view; }
    void closeDocument() override { calls.push_back("close"); }
    void destroyFirstView() override { calls.push_back("destroy view"); }
    void printNextInSeries(codenum code) override { calls.push_back("print next " + std::to_string(code)); }
};

struct FakeView : ProjectViewPort {
    struct Event {
        int event;
        codenum code;
        // Kept as a pointer, so a test can check that this very session was passed, or none.
        SessionDocumentPort* doc;
        std::uint32_t info;
    };
    std::vector<Event> events;
    bool ordinary = true;
    int savedBack = 0, closed = 0;
    void processEditorEvent(int e, codenum c, SessionDocumentPort* d, std::uint32_t i) override {
        events.push_back({e, c, d, i});
    }
    bool ordinaryProject() const override { return ordinary; }
    void saveBackMasterFile(codenum) override { ++savedBack; }
    void closeProjectDocument() override { ++closed; }
};

struct FakeFrame : ProjectFramePort {
    // Indexed directly by the option number, which must therefore stay within 0 to 4.
    std::int32_t options[5] = {0, 0, 0, 0, 0};
    int rebuilds = 0, refreshes = 0, headerRefreshedFor = 0;
    std::string label;
    std::int32_t option(int o) const override { return options[o]; }
    void setOption(int o, std::int32_t v) override { options[o] = v; }
    void rebuildRows() override { ++rebuilds; }
    void showHiddenCount(std::string_view t) override { label = t; }
    void refreshListAndTree() override { ++refreshes; }
    void refreshHeaderWindow(int slot) override { headerRefreshedFor = slot; }
};

struct FakeHost : SwitchboardHost {
    std::map<int, FakeView*> views;
    std::map<int, std::vector<SessionEntry>> sessionsOf;
    FakeFrame* frame = nullptr;
    std::vector<std::string> calls;
    int waited = 0;
    // Looked up with count first, because views[slot] alone would insert a null entry for an
    // unknown slot.
    ProjectViewPort* findProjectView(int slot) override { return views.count(slot) ? views[slot] : nullptr; }
    // A slot no test has filled yields an empty list here, which stands for a project without
    // sessions.
    std::vector<SessionEntry> sessions(int slot) override { return sessionsOf[slot]; }
    // Slot 2 is in use although it has no view, while slots 3 and 5 are free; the tests rely on
    // both cases.
    bool slotInUse(int slot) override { return slot == 1 || slot == 2; }
    void clearSessionRecord(codenum code) override { calls.push_back("clear " + std::to_string(code)); }
    void saveSectionEdit(int event, codenum code) override {
        calls.push_back("save " + std::to_string(event) + " " + std::to_string(code));
    }
    ProjectFramePort* activeProjectFrame() override { return frame; }
    // The result depends on the slot, so it shows which one was asked for: slot 2 gives 62.
    int charactersPerLine(int slot) override { return 60 + slot; }
    // Adds up the time instead of sleeping, so a test can check a two-second wait without spending
    // it.
    void waitMilliseconds(int ms) override { waited += ms; }
    void log(std::string_view text) override { calls.push_back("log " + std::string(text)); }
};

class Switchboard : public ::testing::Test {
protected:
    FakeHost host;
    FakeView view;
    SlotGenerations generations;
    // Built from host and generations, so it has to be declared after both: members are
    // initialised in the order of their declaration.
    MainFrameSwitchboard board{host, generations};
    const codenum code = makeCode(1, 2, 3);

    Switchboard() {
        host.views[1] = &view;
        generations.opened(1);
    }
    // Packs the first argument: command in the top byte, pages in the next, width in the low 16
    // bits. command(1, 3, 70) is 0x01030046. The casts come before the shifts because 255 << 24
    // would not fit a signed int. Pages above 255 or a width above 65535 would spill into the
    // field above.
    static std::uint32_t command(int c, int pages, int width) {
        return static_cast<std::uint32_t>(c) << 24 | static_cast<std::uint32_t>(pages) << 16 |
               static_cast<std::uint32_t>(width);
    }
};

}  // namespace

TEST_F(Switchboard, EditorCommandByteAndCharacterSize) {
    FakeSession session;
    // Differs from the current code on purpose: the session is found by the first, and the event
    // must carry the second.
    session.editor = makeCode(1, 2, 9);
    session.current = code;
    host.sessionsOf[1] = {{code, 0, &session}};
    const std::uint32_t lParam = session.editor | (12u << 16);

    board.editorCommand(command(1, 3, 70), lParam);  // /DOSAVE
    ASSERT_EQ(view.events.size(), 1u);
    EXPECT_EQ(view.events[0].event, 1);
    EXPECT_EQ(view.events[0].code, code);  // the session's current code
    EXPECT_EQ(view.events[0].doc, &session);
    // The incoming 0x01030046 leaves as 0x0C030046: 12 from the upper half of lParam takes the top
    // byte, while pages and width stay.
    EXPECT_EQ(view.events[0].info, command(12, 3, 70));  // the size replaces the command byte

    board.editorCommand(command(2, 0, 0), lParam);  // /DOSAVEEXIT: no document
    board.editorCommand(command(3, 0, 0), lParam);  // /DODISCARD
    ASSERT_EQ(view.events.size(), 3u);
    EXPECT_EQ(view.events[1].event, 2);
    EXPECT_EQ(view.events[1].doc, nullptr);
    EXPECT_EQ(view.events[2].event, 3);

    // None of these command bytes may reach the view; 255 is the largest value the byte can hold.
    for (int nothing : {4, 5, 7, 0, 255}) board.editorCommand(command(nothing, 0, 0), lParam);
    EXPECT_EQ(view.events.size(), 3u);

    board.editorCommand(command(6, 0, 0), lParam);  // /READYTOPRINT with a view
    EXPECT_EQ(session.calls, std::vector<std::string>{"print next " + std::to_string(code)});
    session.view = false;
    board.editorCommand(command(6, 0, 0), lParam);  // without a view: discarded
    EXPECT_EQ(view.events.back().event, 3);
    // Both reports found their session at once, so the wait for a late one was not used.
    EXPECT_EQ(host.waited, 0);
}

TEST_F(Switchboard, ReadyToPrintWithoutAMatchWaitsThenTakesThePrintSession) {
    FakeSession editSession, printSession;
    editSession.editor = makeCode(1, 1, 1);
    printSession.editor = makeCode(1, 1, 2);
    // The second number of an entry tells the two apart: 0 for the edit session, 6 for the print
    // session that serves as the fallback.
    host.sessionsOf[1] = {{makeCode(1, 1, 1), 0, &editSession}, {makeCode(1, 1, 2), 6, &printSession}};
    const codenum unmatched = makeCode(1, 5, 5);
    board.editorCommand(command(6, 0, 0), unmatched);
    EXPECT_EQ(host.waited, 2000);
    // The print session gets the code from the message, not one of its own.
    EXPECT_EQ(printSession.calls, std::vector<std::string>{"print next " + std::to_string(unmatched)});
    EXPECT_TRUE(editSession.calls.empty());
    EXPECT_TRUE(view.events.empty());
}

TEST_F(Switchboard, UnmatchedReadyToPrintIsLoggedNotDiscarded) {
    FakeSession editSession;
    editSession.editor = makeCode(1, 1, 1);
    // With no entry numbered 6 there is nothing to fall back on once the wait is over.
    host.sessionsOf[1] = {{makeCode(1, 1, 1), 0, &editSession}};
    board.editorCommand(command(6, 0, 0), makeCode(1, 5, 5));
    EXPECT_EQ(host.waited, 2000);
    EXPECT_TRUE(view.events.empty());  // no discard of an edit open elsewhere
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].rfind("log ", 0), 0u);
}

TEST_F(Switchboard, PiledUpUnmatchedReadyToPrintReportsWaitOnceNotEach) {
    FakeSession editSession;
    editSession.editor = makeCode(1, 1, 1);
    host.sessionsOf[1] = {{makeCode(1, 1, 1), 0, &editSession}};
    for (int i = 0; i < 20; ++i) board.editorCommand(command(6, 0, 0), makeCode(1, 5, 5));
    // The total for twenty reports equals a single wait, so the later ones were given up without
    // waiting.
    EXPECT_EQ(host.waited, MainFrameSwitchboard::kReadyToPrintWaitMs);  // 40 s before
    ASSERT_EQ(host.calls.size(), 20u);
    for (const std::string& call : host.calls) EXPECT_EQ(call.rfind("log ", 0), 0u) << call;
    EXPECT_NE(host.calls.back().find("dropped"), std::string::npos);
    // A matched report is never held back.
    board.editorCommand(command(1, 0, 0), makeCode(1, 1, 1));
    // The sum accepts either receiver, the session or the view, but exactly one call.
    EXPECT_EQ(editSession.calls.size() + view.events.size(), 1u);
}

TEST_F(Switchboard, MessagesWithoutAViewOrForAnUnknownSession) {
    const codenum other = makeCode(3, 1, 1);  // slot 3 has no project window
    board.editorCommand(command(1, 0, 0), other);
    board.sessionClose(other);
    board.sessionDestroyView(other);
    EXPECT_TRUE(view.events.empty());
    EXPECT_EQ(board.closeEditSession(code), 0);  // no session document
    // Passes the slot's current generation, so the missing view is the sole reason for going to
    // the host.
    board.sessionEnd(2, other, generations.current(3));
    EXPECT_EQ(host.calls, std::vector<std::string>{"save 2 " + std::to_string(other)});  // stored without a view
}

TEST_F(Switchboard, SessionEndOnlyForTheProjectItOpenedWith) {
    // The generation a session remembers from its start; sessionEnd compares it with the slot's
    // present one.
    const std::uint32_t atOpen = generations.current(1);
    board.sessionEnd(2, code, atOpen);
    ASSERT_EQ(view.events.size(), 1u);
    EXPECT_EQ(view.events[0].event, 2);
    EXPECT_EQ(view.savedBack, 0);

    view.ordinary = false;  // the temporary project of one master file
    // The event still goes to the view as before, and the save back to the master file comes on
    // top of it.
    board.sessionEnd(5, code, atOpen);
    EXPECT_EQ(view.savedBack, 1);

    generations.opened(1);  // the project was closed and another opened in the slot
    board.sessionEnd(2, code, atOpen);
    // Still the two events from before: the outdated generation kept the third from the new
    // project, and the log line is its trace.
    EXPECT_EQ(view.events.size(), 2u);
    EXPECT_TRUE(host.calls.size() == 1 && host.calls[0].rfind("log ", 0) == 0);
}

TEST_F(Switchboard, SessionCloseDetachAndDestroyView) {
    FakeSession session;
    session.opened = makeCode(1, 1, 1);
    session.current = code;
    host.sessionsOf[1] = {{code, 0, &session}};
    board.sessionClose(code);  // matched by its current code
    EXPECT_EQ(session.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(view.closed, 0);
    view.ordinary = false;
    // In a project that is not ordinary the session's close takes the project document along.
    board.sessionClose(code);
    EXPECT_EQ(view.closed, 1);

    board.sessionDetach(code);
    board.sessionDetach(kNoSection);
    board.sessionDetach(makeCode(5, 1, 1));  // slot not in use
    // One entry for three calls: kNoSection and the unused slot are passed over silently.
    EXPECT_EQ(host.calls, std::vector<std::string>{"clear " + std::to_string(code)});

    session.calls.clear();
    board.sessionDestroyView(code);
    session.view = false;
    board.sessionDestroyView(code);  // a document without a view: nothing
    EXPECT_EQ(session.calls, std::vector<std::string>{"destroy view"});
}

TEST_F(Switchboard, OptionsHeaderAndCharactersPerLine) {
    board.optionsChanged(1, 1);  // no active project frame: nothing
    FakeFrame frame;
    host.frame = &frame;
    board.optionsChanged(1, 1);
    EXPECT_EQ(frame.rebuilds, 1);
    board.optionsChanged(1, 1);  // unchanged: no rebuild
    EXPECT_EQ(frame.rebuilds, 1);
    board.optionsChanged(2, 1);  // structured: never a rebuild
    EXPECT_EQ(frame.rebuilds, 1);
    board.optionsChanged(3, 999);
    EXPECT_EQ(frame.label, "999");
    board.optionsChanged(3, 1000);
    // 999 is still written out, while 1000 shows as four asterisks; the option itself keeps the
    // full number, as checked below.
    EXPECT_EQ(frame.label, "****");
    board.optionsChanged(0, 0);  // settings: only the refresh
    // Six calls were made since the frame became active, and each refreshed, whether or not it
    // rebuilt the rows.
    EXPECT_EQ(frame.refreshes, 6);
    EXPECT_EQ(frame.options[3], 1000);

    board.projectHeaderChanged(2);
    EXPECT_EQ(frame.headerRefreshedFor, 2);
    EXPECT_EQ(board.charactersPerLine(2), 62);
}
