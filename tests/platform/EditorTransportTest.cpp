// The socket transport against a peer played in a thread from raw bytes,
// for what the stand-in editor never does on its own.
#include "platform/EditorEndpoint.h"
#include "platform/ResultCodes.h"
#include "platform/UnixEditorTransport.h"
#include "tests/platform/ScratchFolder.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Reply = EditorTransport::Reply;
using Kind = EditorTransport::Notice::Kind;

// Reads frames from a blocking socket.
bool readFrame(int fd, EditorFrameReader& reader, EditorFrame& frame) {
    // The reader is asked before the socket, because one recv may bring several frames and waiting
    // first could hang on bytes already read. A malformed frame, a hang-up and 5 s of silence all
    // end in false.
    for (;;) {
        const auto r = reader.next(frame);
        if (r == EditorFrameReader::Result::Frame) return true;
        if (r == EditorFrameReader::Result::Malformed) return false;
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return false;
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        reader.append(buffer, static_cast<std::size_t>(n));
    }
}

// ASSERT_TRUE leaves only this helper, and only because it returns void: a caller goes on after a
// failed send.
void sendFrame(int fd, EditorFrameType type, std::uint32_t id, std::string item = {}, std::string data = {}) {
    EditorFrame f;
    f.type = type;
    f.requestId = id;
    f.item = std::move(item);
    f.data = std::move(data);
    ASSERT_TRUE(EditorEndpoint::sendAll(fd, encodeEditorFrame(f), std::chrono::steady_clock::now() + std::chrono::seconds(2)));
}

// A peer that accepts one connection, acknowledges CONNECT and then runs
// `play` with the socket and the frame reader.
class RawPeer {
public:
    using Play = std::function<void(int fd, EditorFrameReader& reader)>;
    // The socket is already listening when the constructor returns, so a connect() right after it
    // cannot come too early, even if the thread has not run yet. `play` is captured by value
    // because the parameter is gone by the time the thread uses it.
    RawPeer(const std::string& folder, Play play) {
        bool busy = false;
        listener_ = EditorEndpoint::listenAt(EditorEndpoint::socketPath(folder, "ZAZO2000"), busy);
        EXPECT_GE(listener_, 0);
        thread_ = std::thread([this, play] {
            pollfd p {listener_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            EditorFrameReader reader;
            EditorFrame connect;
            if (readFrame(fd, reader, connect)) {
                // The answer has to carry the id of the request, or the transport would not match
                // it to its CONNECT.
                sendFrame(fd, EditorFrameType::Ack, connect.requestId);
                play(fd, reader);
            }
            ::close(fd);
        });
    }
    // The thread uses listener_, so it is joined before the descriptor is closed. The join lasts
    // until `play` returns. A peer local to a test goes before the fixture's transport does, so
    // the conversation has to be ended within the test, or a `play` waiting for the hang-up holds
    // up the join.
    ~RawPeer() {
        thread_.join();
        ::close(listener_);
    }

private:
    int listener_ = -1;
    std::thread thread_;
};

// Member order matters: transport takes its path from scratch and logs into logged, so both are
// declared above it and are destroyed after it.
struct TransportTest : ::testing::Test {
    ScratchFolder scratch;
    std::vector<std::string> logged;
    UnixEditorTransport transport{scratch.path(), 300};
    TransportTest() {
        transport.setLog([this](std::string_view line) { logged.emplace_back(line); });
    }
    // Empties the queue, so a second call returns only what has arrived since the first.
    std::vector<EditorTransport::Notice> notices() {
        std::vector<EditorTransport::Notice> all;
        EditorTransport::Notice n;
        while (transport.takeNotice(n)) all.push_back(n);
        return all;
    }
};

// One poke is met by four frames: an ACK with a foreign id, a report, the real NAK and a second
// report. The request has to end with the NAK, while both reports are queued in the order they
// were sent.
TEST_F(TransportTest, LateAnswersAreIgnoredAndReportsKeepTheirOrder) {
    RawPeer peer(scratch.path(), [](int fd, EditorFrameReader& reader) {
        EditorFrame poke;
        ASSERT_TRUE(readFrame(fd, reader, poke));
        sendFrame(fd, EditorFrameType::Ack, poke.requestId + 40);  // answers nothing we wait on
        sendFrame(fd, EditorFrameType::Advise, 0, "/DOSAVE", "0012066011");
        sendFrame(fd, EditorFrameType::Nak, poke.requestId);
        sendFrame(fd, EditorFrameType::Advise, 0, "/DODISCARD", "0001");
        EditorFrame bye;
        // Keeps the peer's socket open until the client is done; returning earlier would close it
        // while the test still uses the conversation.
        readFrame(fd, reader, bye);
    });
    const auto c = transport.connect("ZAZO2000", "0000104A");
    ASSERT_NE(c, 0u);
    Reply reply = Reply::Ack;
    // A value over the limits is not sent at all (the peer sees only the next).
    EXPECT_FALSE(transport.request(c, EditorFrameType::Poke, "/SETPROJNAME", std::string(9000, 'p'), 2000, reply));
    // The refusal leaves one line in the log and does not harm the conversation, which carries the
    // next poke.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("over the size limits"), std::string::npos);
    logged.clear();
    EXPECT_TRUE(transport.alive(c));
    // The return value tells that the request was made, `reply` how it ended: a NAK still returns
    // true.
    EXPECT_TRUE(transport.request(c, EditorFrameType::Poke, "/SETPAGEWIDTH", "660", 2000, reply));
    EXPECT_EQ(reply, Reply::Nak);
    pollfd p {transport.pollDescriptor(), POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 2000), 1);  // the queued report wakes the loop
    ASSERT_TRUE(logged.size() >= 1u);
    EXPECT_NE(logged[0].find("answer to no waiting request"), std::string::npos);
    // The second report may still be on its way.
    std::vector<EditorTransport::Notice> all;
    // Up to 200 rounds of 10 ms, about 2 s. The notices are gathered across rounds, since each
    // call to notices() empties the queue.
    for (int i = 0; i < 200 && all.size() < 2; ++i) {
        auto more = notices();
        all.insert(all.end(), more.begin(), more.end());
        if (all.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].item, "/DOSAVE");
    EXPECT_EQ(all[0].data, "0012066011");
    EXPECT_EQ(all[1].item, "/DODISCARD");
    EXPECT_EQ(all[1].conversation, c);
    transport.disconnect(c);
    EXPECT_FALSE(transport.alive(c));
}

// The editor may answer and report, but not ask. Its POKE ends the conversation while the execute
// is still waiting, so that request ends with Gone, and a single Disconnect is left in the queue.
TEST_F(TransportTest, AnEditorThatSendsARequestIsCutOff) {
    RawPeer peer(scratch.path(), [](int fd, EditorFrameReader& reader) {
        EditorFrame execute;
        ASSERT_TRUE(readFrame(fd, reader, execute));
        sendFrame(fd, EditorFrameType::Poke, 9, "/SETFILESPEC", "/etc/passwd");
        char b;
        ::recv(fd, &b, 1, 0);  // until the client hangs up
    });
    const auto c = transport.connect("ZAZO2000", "0000104A");
    ASSERT_NE(c, 0u);
    Reply reply = Reply::Ack;
    EXPECT_TRUE(transport.request(c, EditorFrameType::Execute, {}, "/FILEOPEN", 2000, reply));
    EXPECT_EQ(reply, Reply::Gone);
    EXPECT_FALSE(transport.alive(c));
    const auto all = notices();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].kind, Kind::Disconnect);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged[0].find("the editor sent a request (POKE)"), std::string::npos) << logged[0];
}

TEST_F(TransportTest, AFloodOfReportsIsCutOff) {
    RawPeer peer(scratch.path(), [](int fd, EditorFrameReader& reader) {
        EditorFrame start;
        ASSERT_TRUE(readFrame(fd, reader, start));
        EditorFrame f;
        f.type = EditorFrameType::Advise;
        f.item = "/DOSAVE";
        f.data = "0012066011";
        const std::string one = encodeEditorFrame(f);
        std::string all;
        for (int i = 0; i < 6000; ++i) all += one;
        // The result is not checked, because the client may hang up before all 6000 reports are
        // out.
        EditorEndpoint::sendAll(fd, all, std::chrono::steady_clock::now() + std::chrono::seconds(5));
        char b;
        ::recv(fd, &b, 1, 0);
    });
    const auto c = transport.connect("ZAZO2000", "0000104A");
    ASSERT_NE(c, 0u);
    Reply reply = Reply::Ack;
    // With a time-out of 0 the call does not wait for the answer and leaves Pending in `reply`.
    // This peer never acknowledges the request, and the reports are queued all the same.
    ASSERT_TRUE(transport.request(c, EditorFrameType::AdviseStart, "/DOSAVE", {}, 0, reply));
    EXPECT_EQ(reply, Reply::Pending);
    // Nobody runs the event loop: the reports pile up until the cap.
    for (int i = 0; i < 500 && transport.alive(c); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(transport.alive(c));
    const auto all = notices();
    // The cap lets 4096 reports in, and the closing Disconnect makes 4097. The other 1904 of the
    // 6000 never become notices.
    ASSERT_EQ(all.size(), 4097u);
    EXPECT_EQ(all.back().kind, Kind::Disconnect);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("too many reports waiting"), std::string::npos) << logged.back();
}

TEST_F(TransportTest, TimeOutsAndAnEditorThatNeverAcceptsTheTopic) {
    {
        // The inner block ends this peer, and with it its listener, before the same path is
        // listened at again below.
        RawPeer peer(scratch.path(), [](int fd, EditorFrameReader& reader) {
            EditorFrame poke;
            ASSERT_TRUE(readFrame(fd, reader, poke));  // and never answer
            EditorFrame bye;
            readFrame(fd, reader, bye);
        });
        const auto c = transport.connect("ZAZO2000", "0000104A");
        ASSERT_NE(c, 0u);
        Reply reply = Reply::Ack;
        EXPECT_TRUE(transport.request(c, EditorFrameType::Poke, "/X", "1", 100, reply));
        // Unlike Gone, a time-out says nothing about the connection, so the conversation stays
        // alive.
        EXPECT_EQ(reply, Reply::TimedOut);
        EXPECT_TRUE(transport.alive(c));
        // Needed before the block ends: the peer's thread waits in readFrame for this hang-up, and
        // its destructor waits for the thread.
        transport.disconnect(c);
    }
    // A listener that never answers CONNECT: no conversation, nothing queued.
    bool busy = false;
    const int silent = EditorEndpoint::listenAt(EditorEndpoint::socketPath(scratch.path(), "ZAZO2000"), busy);
    ASSERT_GE(silent, 0);
    // The system completes the connection from the listener's backlog although nobody accepts it,
    // so what is missing is the ACK, not the connection.
    EXPECT_EQ(transport.connect("ZAZO2000", "0000104A"), 0u);
    EXPECT_TRUE(notices().empty());
    ::close(silent);
}

TEST_F(TransportTest, OnlyAPrivateFolderOfThisUserIsUsed) {
    // Mode 0755 lets other users into the folder, which is enough to refuse it and say so in the
    // log.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    EXPECT_EQ(transport.connect("ZAZO2000", "0000104A"), 0u);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("not a private folder"), std::string::npos);
    // An empty string stands for "no usable path": here for a name that would leave the folder,
    // then for an empty name and for a path too long for a socket address.
    EXPECT_EQ(EditorEndpoint::socketPath(scratch.path(), "../x"), "");
    EXPECT_EQ(EditorEndpoint::socketPath(scratch.path(), ""), "");
    EXPECT_EQ(EditorEndpoint::socketPath("/" + std::string(120, 'f'), "ZAZO2000"), "");
}

// A clone at a long path once gave "cannot listen at " with no name: the
// path and the reason are told, once.
TEST_F(TransportTest, ASocketPathTooLongForAnAddressIsToldWithItsReason) {
    // A name of 110 characters is still legal for a folder, so mkdir succeeds and only the socket
    // address is too small.
    const std::string deep = scratch.path() + "/" + std::string(110, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    const std::string path = deep + "/ZAZO2000";
    const std::string problem = EditorEndpoint::socketPathProblem(deep, "ZAZO2000");
    // rfind with position 0 can match only at the start, so the text has to begin with the full
    // path and its length.
    EXPECT_EQ(problem.rfind(path + ": the path is " + std::to_string(path.size()) + " bytes long", 0), 0u) << problem;
    EXPECT_NE(problem.find("socket address holds at most 107"), std::string::npos) << problem;
    EXPECT_EQ(EditorEndpoint::socketPathProblem(scratch.path(), "ZAZO2000"), "");
    EXPECT_NE(EditorEndpoint::socketPathProblem(scratch.path(), "../x").find("not a plain file name"), std::string::npos);
    bool busy = false;
    // Cleared so that the value checked below comes from listenAt and not from an earlier call.
    errno = 0;
    EXPECT_EQ(EditorEndpoint::listenAt(path, busy), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);

    // A second transport is needed, because the fixture's own works in the scratch folder, where
    // the path is short enough.
    UnixEditorTransport far(deep, 300);
    std::vector<std::string> told;
    far.setLog([&told](std::string_view line) { told.emplace_back(line); });
    EXPECT_EQ(far.connect("ZAZO2000", "0000104A"), 0u);
    EXPECT_EQ(far.connect("ZAZO2000", "0000104A"), 0u);
    // Two failed tries leave one line: the same problem is not told again.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "cannot reach the editor at " + problem);
}

TEST(EditorEndpoint, FolderIsMadePrivateUnderTheTemporaryFolder) {
    ScratchFolder scratch;
    EnvGuard env;
    // With the override unset, the folder is built as kvt/editor below XDG_RUNTIME_DIR.
    env.unset("KVT_EDITOR_ENDPOINT_DIR");
    env.set("XDG_RUNTIME_DIR", scratch.path());
    std::string folder;
    ASSERT_EQ(EditorEndpoint::prepareFolder(folder), rc::OK);
    EXPECT_EQ(folder, scratch.path() + "/kvt/editor");
    struct stat st {};
    // lstat does not follow links, so the mode checked is that of the entry itself.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    env.unset("KVT_SECTION_EDITOR");
    EXPECT_EQ(EditorEndpoint::editorProgram(), "");  // the desktop opens the index file
    env.set("KVT_SECTION_EDITOR", "/opt/editor/bin/kvtedit");
    EXPECT_EQ(EditorEndpoint::editorProgram(), "/opt/editor/bin/kvtedit");

    env.set("KVT_EDITOR_ENDPOINT_DIR", scratch / "open");
    ASSERT_EQ(::mkdir((scratch / "open").c_str(), 0777), 0);
    // The umask takes bits away from the mode given to mkdir, so chmod is what really opens the
    // folder to everyone.
    ASSERT_EQ(::chmod((scratch / "open").c_str(), 0777), 0);
    // A folder open to others is refused, and `folder` loses the path left there by the first
    // call.
    EXPECT_EQ(EditorEndpoint::prepareFolder(folder), rc::NO_TEMP_NAME);
    EXPECT_EQ(folder, "");
}

TEST(EditorEndpoint, ALiveEndpointIsNotTakenOverButAStaleOneIs) {
    ScratchFolder scratch;
    const std::string path = EditorEndpoint::socketPath(scratch.path(), "ZAZO2000");
    bool busy = false;
    const int first = EditorEndpoint::listenAt(path, busy);
    ASSERT_GE(first, 0);
    // The first listener is still open, so the path is refused, and busy tells that a live owner
    // is the reason.
    EXPECT_EQ(EditorEndpoint::listenAt(path, busy), -1);
    EXPECT_TRUE(busy);
    ::close(first);  // the socket file stays behind
    // Closing a Unix socket does not remove its file, so the name is still there with nobody
    // behind it. The new listener takes it over and busy goes back to false.
    const int again = EditorEndpoint::listenAt(path, busy);
    EXPECT_GE(again, 0);
    EXPECT_FALSE(busy);
    ::close(again);
}

}  // namespace

namespace {

// steady_clock does not follow changes of the system time, so the bounds checked with it hold even
// if the clock is set meanwhile.
long msSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

// The test plays the service in its own thread and accepts late; until then the connection waits
// in the listener's backlog. A connect() that returns 0 therefore does not end the attempt: later
// calls with the same service and topic take it up again.
TEST_F(TransportTest, ASilentServiceIsWaitedForOnceAndItsLateAnswerTakenByTheNextTry) {
    bool busy = false;
    const int listener = EditorEndpoint::listenAt(EditorEndpoint::socketPath(scratch.path(), "ZAZO2000"), busy);
    ASSERT_GE(listener, 0);

    // First try: the connection is taken and not answered: one short wait.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(transport.connect("ZAZO2000", "0000104A"), 0u);
    EXPECT_LT(msSince(start), 1500);
    // Later tries look at that connection without waiting again (a peer
    // that never answers blocked 3 s per try before).
    start = std::chrono::steady_clock::now();
    // The ten tries share one bound of 300 ms, so they cannot each wait for an answer.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(transport.connect("ZAZO2000", "0000104A"), 0u);
    EXPECT_LT(msSince(start), 300);
    EXPECT_TRUE(notices().empty());

    // The answer comes at last: the next try has its conversation.
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(fd, 0);
    EditorFrameReader reader;
    EditorFrame connect;
    // The CONNECT from the first try has been waiting in the socket since then.
    ASSERT_TRUE(readFrame(fd, reader, connect));
    EXPECT_EQ(connect.type, EditorFrameType::Connect);
    EXPECT_EQ(connect.item, "0000104A");
    sendFrame(fd, EditorFrameType::Ack, connect.requestId);
    EditorTransport::Conversation c = 0;
    // The ACK may still be on its way at the first look, so the call is repeated for up to about 1
    // s.
    for (int i = 0; i < 100 && c == 0; ++i) {
        c = transport.connect("ZAZO2000", "0000104A");
        if (c == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(c, 0u);
    EXPECT_TRUE(transport.alive(c));

    // A waiting connection that is given up goes without a trace.
    EXPECT_EQ(transport.connect("ZAZO2000", "0000204A"), 0u);
    // The other topic gets a connection of its own, while conversation c stays open on the first.
    const int second = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(second, 0);
    transport.abandonConnect("ZAZO2000", "0000204A");
    char byte = 0;
    pollfd p {second, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 2000), 0);
    std::string rest;
    // Reads until recv returns 0 at the hang-up. The poll above bounds only the wait for the first
    // byte, so this loop would hang if abandonConnect left the socket open.
    for (ssize_t n; (n = ::recv(second, &byte, 1, 0)) > 0;) rest += byte;  // CONNECT, then our hang-up
    EXPECT_TRUE(notices().empty());
    transport.disconnect(c);
    ::close(second);
    ::close(fd);
    ::close(listener);
}
