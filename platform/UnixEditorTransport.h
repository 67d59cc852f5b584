#pragma once
// The editor link over Unix stream sockets: one socket per conversation,
// framed as EditorFrame says.  Reports that arrive while a request waits are
// queued; so is a hang-up, which also ends the conversation at once.  A peer
// that sends anything malformed or out of turn is cut off and reported as
// gone.  The poll descriptor is an epoll set of every socket and of a wake-up
// counter that is set while reports wait.

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/EditorEndpoint.h"
#include "platform/EditorTransport.h"

class UnixEditorTransport : public EditorTransport {
public:
    using Log = std::function<void(std::string_view line)>;

    // How long a new connection waits for the answer to CONNECT.  A
    // service that takes the connection and stays silent is not waited for
    // again: the connection is kept and looked at by the next try.
    static constexpr int kConnectAnswerMs = 250;

    // folder: where the services' sockets are (see EditorEndpoint).
    explicit UnixEditorTransport(std::string folder, int connectTimeoutMs = kConnectAnswerMs);
    ~UnixEditorTransport() override;
    UnixEditorTransport(const UnixEditorTransport&) = delete;
    UnixEditorTransport& operator=(const UnixEditorTransport&) = delete;

    // Tests pretend another user is at the other end.
    void setPeerUidSource(EditorEndpoint::PeerUidSource source) { peerUid_ = std::move(source); }
    // Where refusals and protocol faults are written (default stderr).
    void setLog(Log log) { log_ = std::move(log); }

    Conversation connect(std::string_view service, std::string_view topic) override;
    void abandonConnect(std::string_view service, std::string_view topic) override;
    bool alive(Conversation conversation) override;
    bool request(Conversation conversation, EditorFrameType type, std::string_view item, std::string_view data,
                 int timeoutMs, Reply& reply) override;
    void disconnect(Conversation conversation) override;
    bool takeNotice(Notice& notice) override;
    int pollDescriptor() const override { return epoll_; }

private:
    struct Link {
        int fd = -1;
        std::uint32_t nextRequest = 1;
        std::uint32_t waitingFor = 0;      // the request id a call waits on
        Reply reply = Reply::TimedOut;
        std::map<std::uint32_t, bool> unanswered;  // sent without waiting
        EditorFrameReader reader;
        bool connecting = false;  // CONNECT not answered yet: nobody knows it
    };
    enum class Handshake { Waiting, Ready, Failed };

    // Reads what the socket holds without blocking; false when the link ended.
    bool pump(Conversation conversation);
    void pumpAll();
    // Where a connection waiting for its CONNECT answer stands now.
    Handshake handshake(Conversation conversation, std::string_view topic);
    // Forgets a conversation that never was: no notice of it remains.
    void forget(Conversation conversation);
    // Waits for the answer to the request the link waits on.
    void awaitReply(Conversation conversation, int timeoutMs);
    // Acts on one frame; false when the link ended.
    bool handle(Conversation conversation, Link& link, EditorFrame& frame);
    void drop(Conversation conversation, std::string_view why, bool reportGone);
    void queue(Notice notice);
    void log(const std::string& line);

    std::string folder_;
    std::set<std::string> unreachable_;  // services whose socket path cannot be an address
    int connectTimeoutMs_;
    int epoll_ = -1;
    int wake_ = -1;
    Conversation nextConversation_ = 1;
    std::map<Conversation, Link> links_;
    std::map<std::string, Conversation, std::less<>> waitingConnects_;  // service NUL topic
    std::deque<Notice> notices_;
    EditorEndpoint::PeerUidSource peerUid_;
    Log log_;
};
