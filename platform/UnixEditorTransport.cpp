/*
 * Exchanges frames with an editor over local sockets, one link per conversation. pump() reads what
 * has arrived and passes whole frames to handle(), which settles the request being waited for or
 * queues a notice for takeNotice(). The epoll set joins the sockets with an event counter, so it
 * also signals notices whose bytes have already been read. Any pump() may end in drop(), which
 * erases the link, so references and iterators into links_ must be fetched again after it.
 */
#include "platform/UnixEditorTransport.h"

#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Also the send limit for a request without a positive timeout: not waiting for the answer still
// leaves 200 ms to get the frame out.
constexpr int kHangUpSendMs = 200;
// With the 4096-byte buffer this is at most 256 KiB per call; the rest stays in the socket for the
// next pump().
constexpr int kReadsPerPump = 64;  // a peer that never stops writing cannot hold us
constexpr std::size_t kMaxWaitingNotices = 4096;  // nor fill our memory with reports

EditorEndpoint::Deadline after(int ms) { return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); }

}  // namespace

UnixEditorTransport::UnixEditorTransport(std::string folder, int connectTimeoutMs)
    : folder_(std::move(folder)), connectTimeoutMs_(connectTimeoutMs) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // When either descriptor is missing, the later uses test for a negative value and skip it;
    // sockets are still read through pump().
    if (epoll_ >= 0 && wake_ >= 0) {
        epoll_event ev {};
        ev.events = EPOLLIN;
        ev.data.fd = wake_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
    }
}

UnixEditorTransport::~UnixEditorTransport() {
    // disconnect() erases from links_, so the numbers are copied first. The descriptors are closed
    // last because drop() still uses epoll_.
    std::vector<Conversation> open;
    for (const auto& [conversation, link] : links_) open.push_back(conversation);
    for (Conversation conversation : open) disconnect(conversation);
    if (wake_ >= 0) ::close(wake_);
    if (epoll_ >= 0) ::close(epoll_);
}

void UnixEditorTransport::log(const std::string& line) {
    if (log_)
        log_(line);
    else
        std::fprintf(stderr, "editor link: %s\n", line.c_str());
}

void UnixEditorTransport::queue(Notice notice) {
    notices_.push_back(std::move(notice));
    if (wake_ >= 0) {
        const std::uint64_t one = 1;
        // The result can be ignored: a write refused because the counter is full leaves wake_
        // readable, which is all that is needed.
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }
}

// Ends a link and frees its socket; a second call for the same conversation does nothing. With
// reportGone the owner gets a Disconnect notice, queued behind the reports that came before it.
void UnixEditorTransport::drop(Conversation conversation, std::string_view why, bool reportGone) {
    auto it = links_.find(conversation);
    if (it == links_.end()) return;
    if (!why.empty()) log("conversation " + std::to_string(conversation) + " cut off: " + std::string(why));
    const bool known = !it->second.connecting;  // a connection not yet answered was never anyone's
    if (epoll_ >= 0) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.fd, nullptr);
    ::close(it->second.fd);
    links_.erase(it);
    // A link still connecting takes the else branch even with reportGone set, because connect()
    // has not yet returned its number to a caller.
    if (reportGone && known) {
        Notice notice;
        notice.kind = Notice::Kind::Disconnect;
        notice.conversation = conversation;
        queue(std::move(notice));
    } else {
        // Our own hang-up: nothing may look as if the peer had left, but its
        // reports that already arrived are still delivered.
        std::erase_if(notices_, [&](const Notice& n) {
            return n.conversation == conversation && n.kind != Notice::Kind::Advise;
        });
    }
}

namespace {

// The NUL keeps the two parts apart: "ab" with "c" and "a" with "bc" give different keys.
std::string connectKey(std::string_view service, std::string_view topic) {
    std::string key(service);
    key += '\0';
    key += topic;
    return key;
}

}  // namespace

// Unlike drop(), this removes waiting reports too, and it does so even when the link is already
// gone.
void UnixEditorTransport::forget(Conversation conversation) {
    drop(conversation, {}, false);
    std::erase_if(notices_, [&](const Notice& n) { return n.conversation == conversation; });
}

// Looks at the state of a connection without waiting. Waiting keeps the link for a later look,
// Ready opens it to reports, and Failed has removed the link and its notices.
UnixEditorTransport::Handshake UnixEditorTransport::handshake(Conversation conversation, std::string_view topic) {
    if (!pump(conversation)) {
        forget(conversation);
        return Handshake::Failed;
    }
    // at() cannot throw here, since pump() returns true only while the link exists.
    Link& link = links_.at(conversation);
    if (link.waitingFor != 0) return Handshake::Waiting;
    if (link.reply == Reply::Ack) {
        link.connecting = false;
        return Handshake::Ready;
    }
    if (link.reply == Reply::Nak) log("the editor refused topic " + std::string(topic));
    forget(conversation);
    return Handshake::Failed;
}

void UnixEditorTransport::awaitReply(Conversation conversation, int timeoutMs) {
    // One deadline covers the whole loop, so frames that do not answer the request cannot prolong
    // the wait.
    const auto deadline = after(timeoutMs);
    for (;;) {
        auto it = links_.find(conversation);
        if (it == links_.end() || it->second.waitingFor == 0) return;
        const int ready = EditorEndpoint::waitReadable(it->second.fd, deadline);
        // waitingFor stays set, so an answer that comes later still matches when handshake() pumps
        // again.
        if (ready == 0) return;
        if (ready < 0) {
            drop(conversation, "wait failed", true);
            return;
        }
        pump(conversation);
    }
}

EditorTransport::Conversation UnixEditorTransport::connect(std::string_view service, std::string_view topic) {
    const std::string key = connectKey(service, topic);
    if (const auto waiting = waitingConnects_.find(key); waiting != waitingConnects_.end()) {
        // An earlier try's connection: only what has arrived since is read.
        const Conversation conversation = waiting->second;
        const Handshake state = handshake(conversation, topic);
        // No second socket is opened while the first still waits for its answer.
        if (state == Handshake::Waiting) return 0;
        // Erased before the state is tested: after a failure the code below starts a fresh
        // connection in this same call.
        waitingConnects_.erase(waiting);
        if (state == Handshake::Ready) return conversation;
    }
    if (TempFolder::checkFolder(folder_) != rc::OK) {
        log("endpoint folder " + folder_ + " is not a private folder of this user");
        return 0;
    }
    const std::string path = EditorEndpoint::socketPath(folder_, service);
    if (path.empty()) {
        // Said once: the caller tries again and again.
        if (unreachable_.insert(std::string(service)).second)
            log("cannot reach the editor at " + EditorEndpoint::socketPathProblem(folder_, service));
        return 0;
    }
    const int fd = EditorEndpoint::connectTo(path);
    if (fd < 0) return 0;  // no editor yet: the caller tries again
    // Checked before a link is made or a byte is sent, so a foreign peer learns neither service
    // nor topic.
    if (!EditorEndpoint::peerIsThisUser(fd, peerUid_)) {
        log("refused a peer of another user at " + path);
        ::close(fd);
        return 0;
    }
    const Conversation conversation = nextConversation_++;
    Link& link = links_[conversation];
    link.fd = fd;
    link.connecting = true;
    if (epoll_ >= 0) {
        epoll_event ev {};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
    }
    EditorFrame frame;
    frame.type = EditorFrameType::Connect;
    frame.requestId = link.nextRequest++;
    frame.item.assign(topic);
    frame.data.assign(service);
    const std::string bytes = encodeEditorFrame(frame);
    link.waitingFor = frame.requestId;
    // The value that stands until handle() stores an Ack or Nak; waitingFor tells whether one has
    // come.
    link.reply = Reply::TimedOut;
    if (bytes.empty() || !EditorEndpoint::sendAll(fd, bytes, after(connectTimeoutMs_ > 0 ? connectTimeoutMs_ : kHangUpSendMs))) {
        forget(conversation);
        return 0;
    }
    // One short wait for the answer; a silent service is looked at again by
    // the next try instead of being waited for once more.
    awaitReply(conversation, connectTimeoutMs_);
    switch (handshake(conversation, topic)) {
    case Handshake::Ready: return conversation;
    case Handshake::Waiting:
        log("the editor did not answer the connection on " + std::string(topic) + " yet");
        waitingConnects_[key] = conversation;
        return 0;
    case Handshake::Failed: return 0;
    }
    return 0;
}

void UnixEditorTransport::abandonConnect(std::string_view service, std::string_view topic) {
    const auto waiting = waitingConnects_.find(connectKey(service, topic));
    if (waiting == waitingConnects_.end()) return;
    // Copied out because the erase below invalidates the iterator.
    const Conversation conversation = waiting->second;
    waitingConnects_.erase(waiting);
    if (links_.count(conversation) != 0) disconnect(conversation);
    std::erase_if(notices_, [&](const Notice& n) { return n.conversation == conversation; });
}

bool UnixEditorTransport::alive(Conversation conversation) {
    return links_.count(conversation) != 0 && pump(conversation);
}

// Returns false when the link was dropped; the link reference is then dead and the caller must
// stop using it.
bool UnixEditorTransport::handle(Conversation conversation, Link& link, EditorFrame& frame) {
    switch (frame.type) {
    case EditorFrameType::Ack:
    case EditorFrameType::Nak:
        // waitingFor 0 means that nothing is awaited, so the second test keeps an answer with id 0
        // from matching it.
        if (frame.requestId == link.waitingFor && link.waitingFor != 0) {
            link.reply = frame.type == EditorFrameType::Ack ? Reply::Ack : Reply::Nak;
            link.waitingFor = 0;
        } else if (link.unanswered.erase(frame.requestId) != 0) {
            // Answers a request sent without waiting; Ack and Nak give the same notice. If request
            // 5 was sent that way, the first answer with id 5 lands here and a second one is
            // logged below.
            Notice notice;
            notice.kind = Notice::Kind::TransactionComplete;
            notice.conversation = conversation;
            queue(std::move(notice));
        } else {
            log("answer to no waiting request (id " + std::to_string(frame.requestId) + ") ignored");
        }
        return true;
    case EditorFrameType::Advise: {
        if (link.connecting) {
            log("a report before the connection was answered ignored");
            return true;
        }
        // Only reports are held to this limit; the Disconnect notice that drop() queues here may
        // go beyond it.
        if (notices_.size() >= kMaxWaitingNotices) {
            drop(conversation, "too many reports waiting", true);
            return false;
        }
        Notice notice;
        notice.kind = Notice::Kind::Advise;
        notice.conversation = conversation;
        notice.item = std::move(frame.item);
        notice.data = std::move(frame.data);
        queue(std::move(notice));
        return true;
    }
    case EditorFrameType::Disconnect:
        drop(conversation, {}, true);
        return false;
    default:
        drop(conversation, std::string("the editor sent a request (") + editorframe::typeName(frame.type) + ")",
             true);
        return false;
    }
}

// Returns true while the link exists, whether or not anything arrived. It does not block: an empty
// socket ends the loop with EAGAIN.
bool UnixEditorTransport::pump(Conversation conversation) {
    char buffer[4096];
    for (int reads = 0; reads < kReadsPerPump; ++reads) {
        auto it = links_.find(conversation);
        if (it == links_.end()) return false;
        const ssize_t n = ::recv(it->second.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero bytes mean that the peer closed its end; frames read in earlier rounds have already
        // been handled.
        if (n == 0) {
            drop(conversation, {}, true);
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            drop(conversation, "read failed", true);
            return false;
        }
        Link& link = it->second;
        link.reader.append(buffer, static_cast<std::size_t>(n));
        EditorFrame frame;
        // One read may bring several frames or a part of one; the reader keeps an unfinished frame
        // until more bytes are appended.
        for (;;) {
            const auto result = link.reader.next(frame);
            if (result == EditorFrameReader::Result::NeedMore) break;
            if (result == EditorFrameReader::Result::Malformed) {
                drop(conversation, "malformed frame: " + link.reader.reason(), true);
                return false;
            }
            if (!handle(conversation, link, frame)) return false;
        }
    }
    return links_.count(conversation) != 0;
}

void UnixEditorTransport::pumpAll() {
    // Works on a copy of the numbers, since pump() may erase entries from links_.
    std::vector<Conversation> open;
    for (const auto& [conversation, link] : links_) open.push_back(conversation);
    for (Conversation conversation : open) pump(conversation);
}

// The return value tells whether the frame was sent, reply what became of it: Pending without a
// wait, Ack or Nak when answered, TimedOut when not, and Gone when the link was lost.
bool UnixEditorTransport::request(Conversation conversation, EditorFrameType type, std::string_view item,
                                  std::string_view data, int timeoutMs, Reply& reply) {
    reply = Reply::Gone;
    // Pumping first notices a peer that has already left, before anything is sent to it.
    if (!editorframe::isRequest(type) || !pump(conversation)) return false;
    Link* link = &links_.at(conversation);
    const std::uint32_t id = link->nextRequest++;
    // Skips 0 when the counter wraps, because waitingFor uses 0 for "no request".
    if (link->nextRequest == 0) link->nextRequest = 1;
    EditorFrame frame;
    frame.type = type;
    frame.requestId = id;
    frame.item.assign(item);
    frame.data.assign(data);
    const std::string bytes = encodeEditorFrame(frame);
    if (bytes.empty()) {
        log(std::string(editorframe::typeName(type)) + " " + std::string(item) + " not sent: over the size limits");
        return false;
    }
    const int sendMs = timeoutMs > 0 ? timeoutMs : kHangUpSendMs;
    if (!EditorEndpoint::sendAll(link->fd, bytes, after(sendMs))) {
        drop(conversation, "send failed", true);
        return false;
    }
    if (timeoutMs <= 0) {
        // Remembered so that handle() can turn the later answer into a TransactionComplete notice.
        link->unanswered[id] = true;
        reply = Reply::Pending;
        return true;
    }
    // Setting this after the send loses no answer, as nothing is read from the socket in between.
    link->waitingFor = id;
    link->reply = Reply::TimedOut;
    const auto deadline = after(timeoutMs);
    for (;;) {
        auto it = links_.find(conversation);
        if (it == links_.end()) return true;  // gone while we waited: it was sent
        if (it->second.waitingFor == 0) break;
        const int ready = EditorEndpoint::waitReadable(it->second.fd, deadline);
        if (ready == 0) break;
        if (ready < 0) {
            drop(conversation, "wait failed", true);
            return true;
        }
        pump(conversation);
    }
    auto it = links_.find(conversation);
    if (it == links_.end()) return true;
    // After a timeout this makes a late answer count as unmatched, so it cannot settle a later
    // request.
    it->second.waitingFor = 0;
    reply = it->second.reply;
    return true;
}

void UnixEditorTransport::disconnect(Conversation conversation) {
    auto it = links_.find(conversation);
    if (it != links_.end()) {
        EditorFrame frame;
        frame.type = EditorFrameType::Disconnect;
        // The result is not used: the link is closed next, whether or not the peer got the frame.
        EditorEndpoint::sendAll(it->second.fd, encodeEditorFrame(frame), after(kHangUpSendMs));
        drop(conversation, {}, false);
    }
}

bool UnixEditorTransport::takeNotice(Notice& notice) {
    // Reads the sockets first, so a report that has just arrived can be returned by this same
    // call.
    pumpAll();
    const bool any = !notices_.empty();
    if (any) {
        notice = std::move(notices_.front());
        notices_.pop_front();
    }
    // The counter is reset only once the queue is empty, so wake_ stays readable while notices
    // remain. A single read takes the whole count, and on a zero count it fails at once instead of
    // blocking.
    if (notices_.empty() && wake_ >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
    }
    return any;
}
