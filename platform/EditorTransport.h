#pragma once
// What the DDE client needs of a link to the section editor: conversations
// on a service and topic, requests answered (or not) in time, and the
// editor's unasked reports and hang-ups, queued and handed out from the
// event loop.  Texts are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/EditorFrame.h"

class EditorTransport {
public:
    using Conversation = std::uint32_t;  // 0: none; never reused
    enum class Reply { Ack, Nak, TimedOut, Gone, Pending };

    struct Notice {
        enum class Kind { Advise, Disconnect, TransactionComplete, Error };
        Kind kind = Kind::Advise;
        Conversation conversation = 0;
        std::string item;
        std::string data;
    };

    virtual ~EditorTransport();

    // A new conversation, or 0 when the service does not answer or refuses.
    // A connection the service took but has not answered yet may be kept
    // for the next call with the same service and topic.
    virtual Conversation connect(std::string_view service, std::string_view topic) = 0;
    // Forgets such a waiting connection: nobody will try that topic again.
    virtual void abandonConnect(std::string_view service, std::string_view topic);
    // False once the peer has gone or the conversation was ended.
    virtual bool alive(Conversation conversation) = 0;
    // Sends a Poke, Execute, AdviseStart or AdviseStop and waits up to
    // timeoutMs for the answer (0: does not wait; reply Pending, and the
    // answer comes later as TransactionComplete).  False when it could not
    // be sent; reply tells what came back.
    virtual bool request(Conversation conversation, EditorFrameType type, std::string_view item,
                         std::string_view data, int timeoutMs, Reply& reply) = 0;
    // Ends our side.  Reports that had already arrived are still handed
    // out; nothing else about the conversation is.
    virtual void disconnect(Conversation conversation) = 0;
    // The next report waiting (reading what has arrived first).
    virtual bool takeNotice(Notice& notice) = 0;
    // Readable while reports wait or may have arrived; -1 when there is none.
    virtual int pollDescriptor() const = 0;
};
