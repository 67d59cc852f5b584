// kvt-editor-standin: listens where the section editor would, accepts any
// topic of eight upper-case hexadecimal digits, logs every frame it receives
// (one line each, in arrival order) and acts on script rules:
//
//   on EXEC <text prefix> do <action>[; <action>...]
//   on POKE|ADVSTART|ADVSTOP <item> do ...
//   on CONNECT do ...
//
// Actions run before the request is answered: advise <item> [<data>],
// sleep <ms>, refuse (answer NAK), noreply, disconnect (hang up politely),
// vanish (close every socket and end at once), oversize (send a frame
// longer than the link allows), write-filespec <text> (into the file named
// by the last /SETFILESPEC).  A conversation ends at the client's
// DISCONNECT; the program ends when the last one has, or after --lifetime.
//
// Options: --folder DIR, --service NAME (ZAZO2000), --log FILE,
// --script FILE, --rule "on ... do ...", --start-delay MS,
// --refuse-topic TOPIC, --silent-connect, --peer-uid UID (pretend every
// peer runs as UID), --lifetime MS (60000); an argument that is not an
// option names the index file the editor was started with ("INDEX <line>").
//
// Peers beyond --max-peers (64), or while no descriptor is left, make room
// by dropping the peer that has been silent longest ("DROPPED idle peer").

#include "platform/ByteOrder.h"
#include "platform/EditorEndpoint.h"
#include "platform/EditorFrame.h"
#include "platform/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One parsed script line. The actions are kept as trimmed text and only taken apart when the rule
// fires.
struct Rule {
    std::string kind;     // EXEC, POKE, ADVSTART, ADVSTOP, CONNECT
    std::string pattern;  // EXEC: prefix; others: exact item
    std::vector<std::string> actions;
};

// State of one connected peer. The topic stays empty until a CONNECT is accepted, and that is how
// handle tells the two phases apart.
struct Conversation {
    int fd = -1;
    std::string topic;
    EditorFrameReader reader;
    // Starts at the moment of connecting, so a peer that has not sent anything yet is not taken
    // for the one silent longest.
    std::chrono::steady_clock::time_point lastHeard = std::chrono::steady_clock::now();
};

struct Options {
    std::string folder;
    std::string service = "ZAZO2000";
    std::string logPath;
    std::vector<Rule> rules;
    int startDelayMs = 0;
    std::string refuseTopic;
    bool silentConnect = false;
    // A negative value means no pretending.
    long long peerUid = -1;
    int lifetimeMs = 60000;
    std::size_t maxPeers = 64;
    std::string indexFile;
};

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Cuts at the first " do ", so a pattern cannot contain that text, nor an action a semicolon. "on
// EXEC /OPEN do sleep 100; refuse" gives kind EXEC, pattern /OPEN and the actions "sleep 100" and
// "refuse". A rule without any action is rejected.
bool parseRule(const std::string& line, Rule& rule) {
    const std::string text = trim(line);
    if (text.rfind("on ", 0) != 0) return false;
    const auto doAt = text.find(" do ");
    if (doAt == std::string::npos) return false;
    std::string trigger = trim(text.substr(3, doAt - 3));
    const auto blank = trigger.find(' ');
    rule.kind = trigger.substr(0, blank);
    rule.pattern = blank == std::string::npos ? std::string() : trim(trigger.substr(blank + 1));
    std::stringstream actions(text.substr(doAt + 4));
    std::string action;
    while (std::getline(actions, action, ';'))
        if (!trim(action).empty()) rule.actions.push_back(trim(action));
    return !rule.actions.empty();
}

bool isTopic(const std::string& topic) {
    if (topic.size() != 8) return false;
    for (char c : topic)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// A single-threaded server: run polls, accept takes in peers, serve turns bytes into frames,
// handle judges each frame and runRules plays the script. Whatever blocks in one of these holds up
// all peers.
class Standin {
public:
    explicit Standin(Options options) : o_(std::move(options)) {}
    int run();

private:
    void log(const std::string& line) {
        if (o_.logPath.empty()) return;
        // Opened and closed for each line, so the log can be read while the program runs. This
        // takes a free descriptor each time.
        std::ofstream out(o_.logPath, std::ios::app | std::ios::binary);
        out << line << '\n';
    }
    void send(int fd, const EditorFrame& frame) {
        // The result is not used: a peer that has gone shows up at the next recv on its socket.
        // The deadline keeps a peer that does not read from blocking the others for long.
        EditorEndpoint::sendAll(fd, encodeEditorFrame(frame),
                                std::chrono::steady_clock::now() + std::chrono::seconds(2));
    }
    void reply(int fd, std::uint32_t id, bool ack) {
        EditorFrame f;
        f.type = ack ? EditorFrameType::Ack : EditorFrameType::Nak;
        f.requestId = id;
        send(fd, f);
    }
    void close(int fd) {
        ::close(fd);
        // Destroys the Conversation, so a reference to it is dead after this call. Callers that
        // hold one must return at once without touching it.
        conversations_.erase(fd);
    }
    void accept();
    // Closes the peer silent longest; false when there is none.
    bool dropIdlest();
    // false when the conversation ended.
    bool serve(int fd);
    // Returns false when the conversation is closed or the program is to vanish; the caller must
    // then not use c again.
    bool handle(int fd, Conversation& c, const EditorFrame& frame);
    // What the rules said: answer (1 ACK, 0 NAK, -1 none), ended.
    struct Outcome {
        int answer = 1;
        bool ended = false;
    };
    Outcome runRules(int fd, Conversation& c, EditorFrameType type, const EditorFrame& frame);

    Options o_;
    int listener_ = -1;
    std::string socketPath_;
    // Keyed by descriptor. Entries of a std::map stay in place when others come or go, so the
    // reference serve holds survives changes to other peers.
    std::map<int, Conversation> conversations_;
    // Set by the first accepted CONNECT. Until then an empty conversation list does not end the
    // program, so it can wait for its first client.
    bool served_ = false;
    bool vanish_ = false;
    // Shared by all conversations: the latest /SETFILESPEC from any of them counts.
    std::string fileSpec_;
    // While no descriptor is left and no peer can go, the listener rests.
    std::chrono::steady_clock::time_point listenerRestsUntil_{};
};

bool Standin::dropIdlest() {
    auto idlest = conversations_.end();
    for (auto it = conversations_.begin(); it != conversations_.end(); ++it)
        if (idlest == conversations_.end() || it->second.lastHeard < idlest->second.lastHeard) idlest = it;
    if (idlest == conversations_.end()) return false;
    // Copied out because close destroys the conversation that owns it.
    const std::string topic = idlest->second.topic;
    close(idlest->first);  // first: the log needs a descriptor too
    log("DROPPED idle peer" + (topic.empty() ? std::string() : " " + topic));
    return true;
}

void Standin::accept() {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
        // A waiting peer keeps the listener readable: without room it would
        // be polled again at once, for ever.
        if (dropIdlest())
            fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        else
            listenerRestsUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    }
    if (fd < 0) return;
    EditorEndpoint::PeerUidSource pretend;
    if (o_.peerUid >= 0) {
        const uid_t uid = static_cast<uid_t>(o_.peerUid);
        // Answers with the chosen uid whatever the socket, so the check for a foreign user can be
        // tried out without a second account.
        pretend = [uid](int, uid_t& out) {
            out = uid;
            return true;
        };
    }
    if (!EditorEndpoint::peerIsThisUser(fd, pretend)) {
        log("REFUSED peer of another user");
        ::close(fd);
        return;
    }
    // Room is made before the new peer is entered, so it cannot be the one dropped. With a limit
    // of 64 and 64 peers present, one goes and the count is 64 again afterwards.
    while (conversations_.size() >= o_.maxPeers && dropIdlest()) {
    }
    // Creates the entry; its reader is empty and its topic unset until CONNECT arrives.
    conversations_[fd].fd = fd;
}

// Runs every matching rule in script order, not just the first. A later refuse or noreply replaces
// an earlier one, so "refuse; noreply" ends with -1, while disconnect and vanish skip all
// remaining actions and rules.
Standin::Outcome Standin::runRules(int fd, Conversation& c, EditorFrameType type, const EditorFrame& frame) {
    Outcome outcome;
    const std::string kind = editorframe::typeName(type);
    for (const Rule& rule : o_.rules) {
        if (rule.kind != kind) continue;
        // EXEC compares the start of the data, so a rule without a pattern matches every EXEC. For
        // CONNECT a pattern is ignored, and the other kinds need the exact item.
        const bool match = type == EditorFrameType::Execute ? frame.data.rfind(rule.pattern, 0) == 0
                                                            : (type == EditorFrameType::Connect || frame.item == rule.pattern);
        if (!match) continue;
        for (const std::string& action : rule.actions) {
            std::istringstream words(action);
            std::string verb;
            words >> verb;
            if (verb == "advise") {
                EditorFrame advise;
                advise.type = EditorFrameType::Advise;
                words >> advise.item;
                std::string rest;
                // Takes the remainder of the action, blanks inside included, so advise data may
                // consist of several words.
                std::getline(words, rest);
                advise.data = trim(rest);
                send(fd, advise);
                log("SENT " + editorLogLine(c.topic, advise));
            } else if (verb == "sleep") {
                int ms = 0;
                words >> ms;
                // Stops the whole program, not only this peer: no other frame is read and the
                // lifetime is not checked until it is over.
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            } else if (verb == "refuse") {
                outcome.answer = 0;
            } else if (verb == "noreply") {
                outcome.answer = -1;
            } else if (verb == "disconnect") {
                EditorFrame bye;
                bye.type = EditorFrameType::Disconnect;
                send(fd, bye);
                log("SENT DISCONNECT " + c.topic);
                // The socket is not closed here, since c is still in use by the callers; handle
                // does it once it sees ended.
                outcome.ended = true;
                return outcome;
            } else if (verb == "vanish") {
                // Only sets the flag; the sockets are closed at the end of run, without a
                // DISCONNECT to anyone.
                vanish_ = true;
                outcome.ended = true;
                return outcome;
            } else if (verb == "oversize") {
                std::string bytes(8, '\0');
                // The header announces 1048576 bytes (1 << 20) with the type in byte 4, and
                // nothing follows these eight bytes. The receiver has to object to the announced
                // length alone.
                le::putU32(reinterpret_cast<std::uint8_t*>(bytes.data()), 1u << 20);
                bytes[4] = static_cast<char>(EditorFrameType::Advise);
                EditorEndpoint::sendAll(fd, bytes, std::chrono::steady_clock::now() + std::chrono::seconds(1));
                log("SENT OVERSIZE " + c.topic);
            } else if (verb == "write-filespec") {
                std::string rest;
                std::getline(words, rest);
                // Replaces the former content of the file. Before any /SETFILESPEC there is no
                // name, the open fails and nothing is written.
                std::ofstream(fileSpec_, std::ios::binary | std::ios::trunc) << trim(rest);
            }
        }
    }
    return outcome;
}

// Order matters here: DISCONNECT is taken in any phase, then non-requests end the conversation,
// then CONNECT is checked, and any other request needs a topic. Only what passes reaches the
// rules.
bool Standin::handle(int fd, Conversation& c, const EditorFrame& frame) {
    if (frame.type == EditorFrameType::Disconnect) {
        log("DISCONNECT " + c.topic);
        close(fd);
        return false;
    }
    if (!editorframe::isRequest(frame.type)) {
        log(std::string("UNEXPECTED ") + editorframe::typeName(frame.type));
        close(fd);
        return false;
    }
    if (frame.type == EditorFrameType::Connect) {
        log("CONNECT " + frame.item);
        // The item carries the topic and the data the service name. A second CONNECT on the same
        // socket is refused too, and a refusal ends the conversation without running any rule.
        if (!isTopic(frame.item) || frame.item == o_.refuseTopic || !c.topic.empty() || frame.data != o_.service) {
            reply(fd, frame.requestId, false);
            close(fd);
            return false;
        }
        c.topic = frame.item;
        served_ = true;  // from now on the program ends with its last conversation
        // The peer gets no answer and CONNECT rules do not run, but the topic is set, so its later
        // requests are handled as usual.
        if (o_.silentConnect) return true;
    } else {
        if (c.topic.empty()) {
            log("BEFORE CONNECT " + editorLogLine("", frame));
            close(fd);
            return false;
        }
        log(editorLogLine(c.topic, frame));
        // Stored before the rules run, so a write-filespec action on this very POKE already uses
        // the new name.
        if (frame.type == EditorFrameType::Poke && frame.item == "/SETFILESPEC") fileSpec_ = frame.data;
    }
    const Outcome outcome = runRules(fd, c, frame.type, frame);
    // No answer and no close: run leaves its loop and closes all sockets together.
    if (vanish_) return false;
    if (outcome.ended) {
        close(fd);
        return false;
    }
    // With noreply the request stays unanswered, but the conversation goes on.
    if (outcome.answer >= 0) reply(fd, frame.requestId, outcome.answer == 1);
    return true;
}

bool Standin::serve(int fd) {
    char buffer[4096];
    // Reads at most one buffer per round. If more is waiting, poll reports the socket again, so
    // one busy peer cannot keep the others from their turn.
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        auto it = conversations_.find(fd);
        if (it != conversations_.end()) log("HANGUP " + it->second.topic);
        close(fd);
        return false;
    }
    // Nothing to read after all, or interrupted; the conversation simply goes on.
    if (n < 0) return true;
    Conversation& c = conversations_[fd];
    c.lastHeard = std::chrono::steady_clock::now();
    c.reader.append(buffer, static_cast<std::size_t>(n));
    EditorFrame frame;
    // One read may hold several frames or only part of one. Whole frames are handled in order, and
    // an incomplete rest stays in the reader until more bytes arrive.
    for (;;) {
        const auto result = c.reader.next(frame);
        if (result == EditorFrameReader::Result::NeedMore) return true;
        if (result == EditorFrameReader::Result::Malformed) {
            log("MALFORMED " + c.reader.reason());
            close(fd);
            return false;
        }
        if (!handle(fd, c, frame)) return false;
    }
}

// Returns 0 after a normal end and also when another process already serves the endpoint, and 2
// when the endpoint cannot be set up. The log gets LISTENING only once the socket is open, so a
// test can wait for that line.
int Standin::run() {
    if (o_.startDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o_.startDelayMs));
    if (o_.folder.empty()) {
        if (EditorEndpoint::prepareFolder(o_.folder) != 0) {
            std::fprintf(stderr, "kvt-editor-standin: no private endpoint folder\n");
            return 2;
        }
    } else {
        ::mkdir(o_.folder.c_str(), 0700);
        // The result of mkdir is not looked at, as the folder may exist already; this check
        // decides whether it can be used.
        if (TempFolder::checkFolder(o_.folder) != 0) {
            std::fprintf(stderr, "kvt-editor-standin: %s is not a private folder of this user\n", o_.folder.c_str());
            return 2;
        }
    }
    socketPath_ = EditorEndpoint::socketPath(o_.folder, o_.service);
    if (socketPath_.empty()) {
        std::fprintf(stderr, "kvt-editor-standin: cannot listen at %s\n",
                     EditorEndpoint::socketPathProblem(o_.folder, o_.service).c_str());
        return 2;
    }
    bool busy = false;
    listener_ = EditorEndpoint::listenAt(socketPath_, busy);
    if (busy) return 0;  // another editor serves the endpoint
    if (listener_ < 0) {
        // Saved before fprintf, which may change errno.
        const int why = errno;
        std::fprintf(stderr, "kvt-editor-standin: cannot listen at %s: %s\n", socketPath_.c_str(), std::strerror(why));
        return 2;
    }
    log("LISTENING");
    if (!o_.indexFile.empty()) {
        // Started with a session's index file: its line shows what we were asked.
        std::ifstream in(o_.indexFile, std::ios::binary);
        std::string line;
        std::getline(in, line);
        // The line is read in binary mode, so a CR LF ending would leave its CR at the end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        log("INDEX " + line);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(o_.lifetimeMs);
    // Ends on vanish, at the end of the lifetime, or when at least one client was served and none
    // is left.
    while (!vanish_ && std::chrono::steady_clock::now() < end && !(served_ && conversations_.empty())) {
        const bool resting = std::chrono::steady_clock::now() < listenerRestsUntil_;
        // The listener keeps slot 0 even while resting, because the loop below starts at 1. poll
        // ignores a descriptor of -1 and reports no events for it.
        std::vector<pollfd> fds{{resting ? -1 : listener_, POLLIN, 0}};
        for (const auto& [fd, c] : conversations_) fds.push_back({fd, POLLIN, 0});
        // The limit of 100 ms lets the lifetime and the rest of the listener be checked even when
        // no peer sends. An interrupted poll just starts another round.
        if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
        if (fds[0].revents & POLLIN) accept();
        // accept, or a peer served earlier in this round, may change the list, so each descriptor
        // is looked up again. If a dropped peer's number was given to a new one, the non-blocking
        // recv finds nothing and no harm is done.
        for (std::size_t i = 1; i < fds.size() && !vanish_; ++i)
            if (fds[i].revents && conversations_.count(fds[i].fd)) serve(fds[i].fd);
    }
    // Peers still connected at the end of the lifetime are cut off without a DISCONNECT.
    for (const auto& [fd, c] : conversations_) ::close(fd);
    ::close(listener_);
    ::unlink(socketPath_.c_str());
    log("END");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Writing to a socket whose peer has gone would otherwise end the program; ignored, the write
    // fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like, even one beginning with dashes, and
        // moves i on so that the loop does not see it again.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kvt-editor-standin: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--folder") o.folder = value();
        else if (arg == "--service") o.service = value();
        else if (arg == "--log") o.logPath = value();
        else if (arg == "--start-delay") o.startDelayMs = std::atoi(value().c_str());
        else if (arg == "--refuse-topic") o.refuseTopic = value();
        else if (arg == "--silent-connect") o.silentConnect = true;
        else if (arg == "--peer-uid") o.peerUid = std::atoll(value().c_str());
        else if (arg == "--lifetime") o.lifetimeMs = std::atoi(value().c_str());
        else if (arg == "--max-peers") o.maxPeers = static_cast<std::size_t>(std::max(1, std::atoi(value().c_str())));
        else if (arg == "--rule" || arg == "--script") {
            // Both options end up as lines for the same parser and may be repeated; rules add up
            // in the order of the command line, which is the order they run in.
            std::vector<std::string> lines;
            if (arg == "--rule") {
                lines.push_back(value());
            } else {
                std::ifstream in(value());
                for (std::string line; std::getline(in, line);) lines.push_back(line);
            }
            for (const std::string& line : lines) {
                // Blank lines and lines starting with # are skipped, so scripts may hold comments.
                if (trim(line).empty() || trim(line)[0] == '#') continue;
                Rule rule;
                if (!parseRule(line, rule)) {
                    std::fprintf(stderr, "kvt-editor-standin: bad rule: %s\n", line.c_str());
                    return 2;
                }
                o.rules.push_back(std::move(rule));
            }
        } else if (arg.rfind("--", 0) != 0 && o.indexFile.empty()) {
            // Only the first such argument is taken; a second one is reported as an unknown
            // option.
            o.indexFile = arg;
        } else {
            std::fprintf(stderr, "kvt-editor-standin: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    return Standin(std::move(o)).run();
}
