// The editor link over a real socket, against the stand-in editor program
// in its own process.
#include "app/editorlink/EDIIntrf.h"
#include "app/editorlink/TDDEClient.h"
#include "platform/ProcessLauncher.h"
#include "platform/UnixEditorTransport.h"
#include "tests/app/EditorLinkFixture.h"
#include "tests/platform/ScratchFolder.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace expected;
using namespace std::chrono_literals;

template <typename Pred>
bool waitFor(Pred pred, std::chrono::milliseconds limit = 10s) {
    // The steady clock does not jump when the system time is set, so the limit stays a true
    // duration.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class EditorSocket : public ::testing::Test {
protected:
    ~EditorSocket() override {
        // exited() also collects a process that has ended, so the signal cannot go to a stale
        // process number. The blocking wait after it keeps a killed editor from staying behind as
        // a zombie.
        if (pid_ > 0 && !exited()) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void startEditor(std::vector<std::string> rules, std::vector<std::string> options = {}) {
        std::vector<std::string> argv = {KVT_EDITOR_STANDIN, "--folder", scratch.path(), "--log", logPath,
                                         "--lifetime", "20000"};
        for (const std::string& rule : rules) {
            argv.push_back("--rule");
            argv.push_back(rule);
        }
        argv.insert(argv.end(), options.begin(), options.end());
        const LaunchResult started = ProcessLauncher::current().launch(argv, false);
        ASSERT_EQ(started.error, 0);
        pid_ = started.pid;
        // The fixture's sleeper merely counts, so connection retries take no real time. The editor
        // therefore has to be listening before a test connects.
        ASSERT_TRUE(waitFor([&] { return !editorLog().empty(); })) << "the stand-in did not start";
        ASSERT_EQ(editorLog().front(), "LISTENING");
    }

    std::vector<std::string> editorLog() const {
        std::vector<std::string> lines;
        // The file is read afresh on each call. If it does not exist yet the list is empty, which
        // is what startEditor polls for.
        std::ifstream in(logPath);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    bool exited() {
        if (pid_ <= 0) return true;
        int status = 0;
        // WNOHANG returns 0 while the editor still runs. Its process number or an error ends the
        // matter: pid_ becomes -1, later calls return true at once and the destructor sends no
        // signal.
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || r < 0) pid_ = -1;
        return pid_ <= 0;
    }

    void makeLink() {
        auto transport = std::make_unique<UnixEditorTransport>(scratch.path());
        // Transport and client write to the same list, so an empty logged means that neither had
        // anything to report.
        transport->setLog([this](std::string_view line) { logged.emplace_back(line); });
        // Taken before the transport is moved into the client. The pointer does not own it and is
        // of use only while the client keeps the transport.
        unix = transport.get();
        client = std::make_unique<TDDEClient>(
            "ZAZO2000", std::move(transport),
            [this](int, const std::string& t) { heard.push_back("gone " + t); }, nullptr,
            [this](int, const std::string& t, const std::string& item, const std::string& data) {
                heard.push_back(t + " " + item + " " + data);
            });
        client->setLog([this](std::string_view line) { logged.emplace_back(line); });
        link = std::make_unique<EDIIntrf>(*client, project.pio, settings, sleeper);
        topic = EDIIntrf::topicOf(project.codes[0]);
        // The topic must be registered first, because the session and the direct client calls in
        // the tests refer to it by this handle.
        handle = client->addTopic(topic);
        link->setSession(project.codes[0], handle);
    }

    // Runs the event loop until the client has heard n things.
    bool hear(std::size_t n) {
        return waitFor([&] {
            // Poll waits at most 10 ms, so the limit in waitFor is still checked when nothing
            // arrives. The result says at least n; tests that need an exact number compare heard
            // themselves.
            pollfd p {client->pollDescriptor(), POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) client->dispatchPending();
            return heard.size() >= n;
        });
    }

    ScratchFolder scratch;
    std::string logPath = scratch / "editor.log";
    pid_t pid_ = -1;
    EditorProject project;
    SettingsBlock settings;
    CountingSleeper sleeper;
    UnixEditorTransport* unix = nullptr;
    std::unique_ptr<TDDEClient> client;
    // Built on the client, project, settings and sleeper, so it is declared after them and
    // destroyed before them.
    std::unique_ptr<EDIIntrf> link;
    std::string topic;
    int handle = 0;
    std::vector<std::string> heard;
    std::vector<std::string> logged;
};

TEST_F(EditorSocket, EditorSessionFromOpenToShutdown) {
    // This rule makes the editor send its report before it answers the command, so the client
    // meets a notice while waiting for a reply.
    startEditor({"on EXEC /FILEOPEN do advise /DOSAVE 0012066011"});
    makeLink();
    ASSERT_EQ(link->openSession("/FILEOPEN", nullptr), 0);
    // The report came before the command's answer: it waits for the loop.
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(hear(1));
    EXPECT_EQ(heard[0], topic + " /DOSAVE 0012066011");
    EXPECT_EQ(link->retMoveWindow(100, 51), 0);
    EXPECT_EQ(link->closeSession(), 0);
    // Waiting for the exit makes sure that the last log lines, END included, are written before
    // the log is compared.
    ASSERT_TRUE(waitFor([&] { return exited(); }));

    const std::string t = topic;
    Expect e;
    // The whole log is compared, which fixes the order too: settings, file and layout, the four
    // advise starts, the command, then the four stops ahead of the shutdown.
    e.add("LISTENING")
        .add(opening(t, "[OPENWINDOWSFULL][ICONBAR]").lines)
        .add("EXEC " + t + " /FILEOPEN")
        .add("SENT ADVISE " + t + " /DOSAVE 0012066011")
        .add("POKE " + t + " /RETMOVEWINDOW 100 51");
    for (const char* item : {"/DOSAVE", "/DOSAVEEXIT", "/DODISCARD", "/READYTOPRINT"}) e.add("ADVSTOP " + t + " " + item);
    e.add("EXEC " + t + " /CMDSHUTDOWN").add("DISCONNECT " + t).add("END");
    EXPECT_EQ(editorLog(), e.lines);
    EXPECT_TRUE(logged.empty()) << logged.front();
    // Gives a notice of the hang-up the chance to arrive; without it the count below would prove
    // nothing.
    client->dispatchPending();
    EXPECT_EQ(heard.size(), 1u);  // our own hang-up is not reported
}

TEST_F(EditorSocket, ReportWhileAnAdviseStopWaits) {
    const std::string script = scratch / "script.txt";
    // /DOSAVEEXIT is the second of the four stops. Its report comes in while the stop waits for
    // its answer, and the client must neither take one for the other nor lose the report.
    ScratchFolder::write(script, "# the editor saves as its report loop is being stopped\n"
                                 "on ADVSTOP /DOSAVEEXIT do advise /DOSAVEEXIT 0012; sleep 50\n");
    startEditor({}, {"--script", script});
    makeLink();
    ASSERT_EQ(link->openSession("/FILEOPEN", nullptr), 0);
    EXPECT_EQ(link->closeSession(), 0);
    EXPECT_TRUE(logged.empty()) << logged.front();  // every stop had its own answer
    ASSERT_TRUE(hear(1));
    EXPECT_EQ(heard, std::vector<std::string>{topic + " /DOSAVEEXIT 0012"});
    ASSERT_TRUE(waitFor([&] { return exited(); }));
    const auto lines = editorLog();
    ASSERT_GE(lines.size(), 3u);
    // The third line from the end, because DISCONNECT and END follow the shutdown command.
    EXPECT_EQ(lines[lines.size() - 3], "EXEC " + topic + " /CMDSHUTDOWN");
}

TEST_F(EditorSocket, EditorVanishingMidSession) {
    startEditor({"on POKE /SETFILESPEC do vanish"});
    makeLink();
    // The failed request is returned at once, but the loss of the editor is reported through the
    // event loop, hence the wait for one notice below.
    EXPECT_EQ(link->openSession("/FILEOPEN", nullptr), EDIIntrf::kTransactionFailed);
    ASSERT_TRUE(hear(1));
    EXPECT_EQ(heard, std::vector<std::string>{"gone " + topic});
    EXPECT_FALSE(client->isConnected(handle));
    EXPECT_EQ(link->closeSession(), EDIIntrf::kTransactionFailed);
    ASSERT_TRUE(waitFor([&] { return exited(); }));
    const auto lines = editorLog();
    ASSERT_GE(lines.size(), 2u);
    // The file poke was logged before the editor vanished, and no further request comes after it:
    // the opening stops at the first failed transaction.
    EXPECT_EQ(lines[lines.size() - 2], "POKE " + topic + " /SETFILESPEC /run/kvt/011100.mas");
}

TEST_F(EditorSocket, FrameOverTheLimitsCutsTheEditorOff) {
    startEditor({"on EXEC /FILEOPEN do oversize; sleep 100"});
    makeLink();
    EXPECT_EQ(link->openSession("/FILEOPEN", nullptr), 0);  // the command was sent
    ASSERT_FALSE(logged.empty());
    // 1048576 is 1024*1024. The length in the frame header is enough to refuse it, and the client
    // then treats the editor as gone.
    EXPECT_NE(logged.front().find("malformed frame: frame length 1048576 out of bounds"), std::string::npos)
        << logged.front();
    ASSERT_TRUE(hear(1));
    EXPECT_EQ(heard, std::vector<std::string>{"gone " + topic});
    // Once the editor is cut off, a further poke fails with 0 and does not reconnect.
    EXPECT_EQ(client->poke(handle, "/SETPAGEWIDTH", "660"), 0);
}

TEST_F(EditorSocket, PeersOfAnotherUserAreRefused) {
    startEditor({});
    makeLink();
    const uid_t other = ::geteuid() + 1;
    // Replaces the lookup of the peer's user, so the refusal can be tested without a second
    // account.
    unix->setPeerUidSource([other](int, uid_t& uid) {
        uid = other;
        return true;
    });
    // The client's connect returns 1 for success and 0 for failure, the reverse of the EDIIntrf
    // calls, where 0 is success.
    EXPECT_EQ(client->connect(handle, 0), 0);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("refused a peer of another user"), std::string::npos);
    // An empty source brings back the real lookup, and the editor that was just refused is
    // accepted.
    unix->setPeerUidSource(nullptr);
    ASSERT_EQ(client->connect(handle, 0), 1);  // the same editor, seen as ours
    EXPECT_EQ(editorLog().back(), "CONNECT " + topic);
}

TEST_F(EditorSocket, EditorRefusesAClientOfAnotherUser) {
    startEditor({}, {"--peer-uid", std::to_string(::geteuid() + 1)});
    makeLink();
    EXPECT_EQ(client->connect(handle, 0), 0);
    ASSERT_TRUE(waitFor([&] { return editorLog().back() == "REFUSED peer of another user"; }));
    client->dispatchPending();
    EXPECT_TRUE(heard.empty());  // a conversation that never was is not reported
}

TEST_F(EditorSocket, RefusalsAndSilenceAreLoggedAndTheSessionGoesOn) {
    const std::string dataFile = scratch / "011100.mas";
    memproj::state(project.pio, project.codes[0]).openBuffer[memproj::at(project.codes[0])] = dataFile;
    startEditor({"on POKE /SETPAGEWIDTH do refuse", "on POKE /SETPROJNAME do noreply",
                 "on EXEC /FILEOPEN do write-filespec edited by the editor"});
    makeLink();
    ASSERT_EQ(link->openSession("/FILEOPEN", nullptr), 0);
    ASSERT_EQ(logged.size(), 2u);
    // The project name is poked before the page width, so the timeout is logged ahead of the
    // refusal. This test really waits the 2000 ms.
    EXPECT_NE(logged[0].find("POKE " + topic + " /SETPROJNAME: no answer in 2000 ms"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("POKE " + topic + " /SETPAGEWIDTH: refused by the editor"), std::string::npos) << logged[1];
    std::ifstream in(dataFile);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "edited by the editor");
    EXPECT_EQ(link->closeSession(), 0);
    ASSERT_TRUE(waitFor([&] { return exited(); }));
    Expect e;
    // The refused and the unanswered poke are expected here as well, since the editor logs a
    // request whatever it replies.
    e.add("LISTENING").add(opening(topic, "[OPENWINDOWSFULL][ICONBAR]", false, dataFile).lines);
    e.add("EXEC " + topic + " /FILEOPEN");
    const auto lines = editorLog();
    ASSERT_GE(lines.size(), e.lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(e.lines.size())), e.lines);
}

TEST_F(EditorSocket, AnEditorStartingLateIsStillReached) {
    // Started directly, because startEditor would wait until the editor listens, and the point is
    // that the client begins earlier.
    std::vector<std::string> argv = {KVT_EDITOR_STANDIN, "--folder", scratch.path(), "--log", logPath,
                                     "--start-delay", "1000", "--lifetime", "20000"};
    const LaunchResult started = ProcessLauncher::current().launch(argv, false);
    ASSERT_EQ(started.error, 0);
    pid_ = started.pid;
    makeLink();
    // A second link with the system sleeper. The counting one would run through its retries in an
    // instant, long before the delayed editor listens.
    EDIIntrf realTime(*client, project.pio, settings, Sleeper::system());
    realTime.setSession(project.codes[0], handle);
    EXPECT_EQ(realTime.ddeInit(), 0);
    EXPECT_EQ(realTime.connected, 1);
    EXPECT_EQ(realTime.shutdown(), 0);
    ASSERT_TRUE(waitFor([&] { return exited(); }));
    EXPECT_EQ(editorLog(), (std::vector<std::string>{"LISTENING", "CONNECT " + topic, "EXEC " + topic + " /CMDSHUTDOWN",
                                                     "DISCONNECT " + topic, "END"}));
}

TEST_F(EditorSocket, ASecondEditorLeavesTheEndpointToTheFirst) {
    startEditor({});
    const std::string secondLog = scratch / "second.log";
    // With true the launch waits for the program to end, so exitStatus is known. The second editor
    // leaves with 0 and without creating a log.
    const LaunchResult second = ProcessLauncher::current().launch(
        {KVT_EDITOR_STANDIN, "--folder", scratch.path(), "--log", secondLog}, true);
    EXPECT_EQ(second.error, 0);
    EXPECT_EQ(second.exitStatus, 0);
    EXPECT_FALSE(std::ifstream(secondLog).good());
    makeLink();
    EXPECT_EQ(client->connect(handle, 0), 1);
}

// Processor time (clock ticks) the process has used so far.
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself contain blanks or a closing
    // parenthesis, so the last one marks its end.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Counting starts at 3 because the process number and the name were cut off with the
    // parenthesis. Fields 14 and 15 are the time in user and in system mode.
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

TEST_F(EditorSocket, TheStandInDropsIdlePeersInsteadOfSpinning) {
    // The stand-in starts with few descriptors; silent peers use them all up.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    // The child inherits this soft limit. It is put back right after the launch, since the test
    // itself opens 40 sockets.
    few.rlim_cur = 24;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    const LaunchResult started = ProcessLauncher::current().launch(
        {KVT_EDITOR_STANDIN, "--folder", scratch.path(), "--log", logPath, "--lifetime", "20000"}, false);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(started.error, 0);
    pid_ = started.pid;
    ASSERT_TRUE(waitFor([&] { return !editorLog().empty(); }));

    std::vector<int> idle;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string path = scratch / "ZAZO2000";
    // The extra byte copies the closing null of the path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Only a successful connect advances i. Tries are capped at 400, so at 5 ms each the pauses
    // add up to about two seconds at most.
    for (int i = 0, tries = 0; i < 40 && tries < 400; ++tries) {
        // Non-blocking: a full backlog must not hold the test; it is tried
        // again once the stand-in has taken what waits.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            idle.push_back(fd);
            ++i;
        } else {
            ::close(fd);
            std::this_thread::sleep_for(5ms);
        }
    }
    std::this_thread::sleep_for(300ms);
    const long before = cpuTicks(pid_);
    std::this_thread::sleep_for(1s);
    const long used = cpuTicks(pid_) - before;
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    // At 100 ticks a second, for example, fewer than 25 may be used; a process looping without
    // pause would come near 100.
    EXPECT_LT(used, perSecond / 4) << "the stand-in spins while its descriptors are used up";

    // A real session still gets through: a silent peer made room.
    makeLink();
    EXPECT_EQ(client->connect(handle, 0), 1);
    const auto lines = editorLog();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DROPPED idle peer"), lines.end()) << lines.size() << " " << lines.back();
    for (int fd : idle) ::close(fd);
}

TEST_F(EditorSocket, NoEditorNoConversation) {
    makeLink();
    // No endpoint exists in the folder. That is an ordinary failure to connect and leaves no log
    // line.
    EXPECT_EQ(client->connect(handle, 0), 0);
    EXPECT_TRUE(logged.empty());
}

}  // namespace

// From a clone at a long path the stand-in once said "cannot listen at "
// and nothing more: it names the path and why.
TEST(EditorStandin, ASocketPathTooLongForAnAddressIsNamedWithTheReason) {
    ScratchFolder scratch;
    // The 110 letters alone exceed the 108 bytes that a Unix socket address has for its path on
    // Linux, wherever the scratch folder lies.
    const std::string deep = scratch.path() + "/" + std::string(110, 'd');
    const auto quoted = [](const std::string& word) {  // for the shell popen runs
        std::string q = "'";
        // A single quote cannot be escaped inside single quotes, so it closes them, adds an
        // escaped quote and opens them again: it's becomes 'it'\''s'.
        for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    // popen reads standard output alone, so the error output is joined to it.
    const std::string command = quoted(KVT_EDITOR_STANDIN) + " --folder " + quoted(deep) + " --lifetime 100 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) said += buffer;
    // pclose returns the exit status of the command, which must show a failure besides the
    // message.
    EXPECT_NE(::pclose(pipe), 0);
    EXPECT_NE(said.find("cannot listen at " + deep + "/ZAZO2000: the path is"), std::string::npos) << said;
    EXPECT_NE(said.find("socket address holds at most"), std::string::npos) << said;
}
