#pragma once
// The program's one client of the section editor link: a table of 128
// topics (one per edit session), each connected to the service on its own
// conversation, carrying pokes, executes and advise loops, and turning the
// editor's reports and hang-ups into calls of three callbacks.  It knows
// nothing of sections: everything is text (UTF-8).
//
// Each session addresses its own slot through the handle addTopic gives,
// so two sessions on one topic never act on each other's conversation, and
// removing a slot twice is harmless.  Calls report only whether a request
// could be sent: a refusal or a time-out is logged, not returned.
//
// Reports arriving while a request waits are queued; the event loop calls
// dispatchPending() whenever pollDescriptor() turns readable.  A report that
// arrived before the session ended its conversation is still delivered,
// with that session's handle and topic.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/EditorTransport.h"

class TDDEClient {
public:
    static constexpr int kSlots = 128;
    static constexpr std::size_t kTopicChars = 20;
    static constexpr std::size_t kNameChars = 40;    // item names handed to callbacks
    static constexpr std::size_t kAdviseChars = 31;  // report data handed to callbacks
    static constexpr int kPokeTimeoutMs = 2000;
    static constexpr int kExecuteTimeoutMs = 3000;
    static constexpr int kAdviseTimeoutMs = 3000;

    using TopicCallback = std::function<void(int handle, const std::string& topic)>;
    using AdviseCallback =
        std::function<void(int handle, const std::string& topic, const std::string& item, const std::string& data)>;
    using Log = std::function<void(std::string_view line)>;

    // transport null: initialisation failed (no topic can be registered).
    TDDEClient(std::string service, std::unique_ptr<EditorTransport> transport, TopicCallback onDisconnect,
               TopicCallback onTransactionComplete, AdviseCallback onAdviseData);
    ~TDDEClient();
    TDDEClient(const TDDEClient&) = delete;
    TDDEClient& operator=(const TDDEClient&) = delete;

    // A handle (> 0) of a new slot holding at most 20 characters of the
    // topic, or 0 when initialisation failed or all slots are in use.
    int addTopic(std::string_view topic);
    // The handle of the first slot with exactly this topic, or 0.
    int findTopic(std::string_view topic) const;
    bool hasTopic(int handle) const { return slotIndex(handle) >= 0; }
    std::string topicOf(int handle) const;
    bool isConnected(int handle) const;

    // 1 when a conversation was made (or the slot already has one), else 0.
    int connect(int handle, int attempt);
    // 1 sent, 0 without a live conversation or when the text cannot travel.
    int poke(int handle, std::string_view item, std::string_view text);
    int execute(int handle, std::string_view command, int asynchronous);
    // hot 0 asks for a warm link, which this link does not carry: sent as hot.
    int adviseStart(int handle, std::string_view item, int hot);
    int adviseStop(int handle, std::string_view item);
    void dropTopic(int handle);
    // 1 when the slot was closed, 0 when no slot has the handle.
    int removeTopic(int handle);
    void closeSlot(int index);
    void uninitialize();

    int pollDescriptor() const;
    // Delivers the reports and hang-ups that wait, in arrival order.
    void dispatchPending();

    void setLog(Log log) { log_ = std::move(log); }
    int initFailed = 0;
    int slotCount = 0;  // one past the highest slot in use when a topic was added

private:
    struct Slot {
        int inUse = 0;
        int handle = 0;
        std::string topic;
        EditorTransport::Conversation conversation = 0;
    };

    int slotIndex(int handle) const;
    int slotOfConversation(EditorTransport::Conversation conversation) const;
    // The slot's live conversation (a dead one is forgotten), or 0.
    EditorTransport::Conversation liveConversation(int handle);
    int transact(int handle, EditorFrameType type, std::string_view item, std::string_view data, int timeoutMs);
    void log(const std::string& line);

    std::string service_;
    std::unique_ptr<EditorTransport> transport_;
    TopicCallback onDisconnect_;
    TopicCallback onTransactionComplete_;
    AdviseCallback onAdviseData_;
    std::array<Slot, kSlots> slots_{};
    // Conversations we ended, so that reports that had already arrived
    // still reach their session; the oldest are forgotten first.
    struct Ended {
        EditorTransport::Conversation conversation = 0;
        int handle = 0;
        std::string topic;
    };
    std::deque<Ended> ended_;
    int nextHandle_ = 1;
    Log log_;
};
