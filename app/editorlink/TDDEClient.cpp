/*
 * Runs the topics of the editor link over one transport. A slot is taken with addTopic, given a
 * conversation by connect and then used by poke, execute and the advise calls, which share
 * transact; closeSlot gives it back. Incoming traffic goes the other way: dispatchPending takes
 * notices from the transport, finds the slot by its conversation and calls the matching callback.
 * Sessions hold handles rather than places in the table, because a place is used again after its
 * topic is closed.
 */
#include "app/editorlink/TDDEClient.h"

#include "platform/MessageSink.h"

#include <algorithm>
#include <cstdio>

TDDEClient::TDDEClient(std::string service, std::unique_ptr<EditorTransport> transport, TopicCallback onDisconnect,
                       TopicCallback onTransactionComplete, AdviseCallback onAdviseData)
    : service_(std::move(service)),
      transport_(std::move(transport)),
      onDisconnect_(std::move(onDisconnect)),
      onTransactionComplete_(std::move(onTransactionComplete)),
      onAdviseData_(std::move(onAdviseData)) {
    // With this set addTopic gives no handle, so the table stays empty and later calls find no
    // slot to act on.
    initFailed = transport_ ? 0 : 1;
}

TDDEClient::~TDDEClient() { uninitialize(); }

void TDDEClient::log(const std::string& line) {
    if (log_)
        log_(line);
    else
        std::fprintf(stderr, "editor link: %s\n", line.c_str());
}

int TDDEClient::slotIndex(int handle) const {
    // Free slots carry handle 0, which must not match.
    if (handle <= 0) return -1;
    for (int i = 0; i < slotCount; ++i)
        if (slots_[static_cast<std::size_t>(i)].inUse && slots_[static_cast<std::size_t>(i)].handle == handle) return i;
    return -1;
}

int TDDEClient::slotOfConversation(EditorTransport::Conversation conversation) const {
    // 0 marks a slot without a conversation; without this test it would match the first
    // unconnected slot in use.
    if (conversation == 0) return -1;
    for (int i = 0; i < slotCount; ++i) {
        const Slot& s = slots_[static_cast<std::size_t>(i)];
        if (s.inUse && s.conversation == conversation) return i;
    }
    return -1;
}

int TDDEClient::addTopic(std::string_view topic) {
    if (initFailed) return 0;
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        if (s.inUse) continue;
        s.inUse = 1;
        // Handles count up while places are reused, so a stale handle finds nothing even when its
        // old place holds a new topic.
        s.handle = nextHandle_++;
        s.topic.assign(topic.substr(0, kTopicChars));
        s.conversation = 0;
        // Counted afresh, because closeSlot leaves it alone: with places 0 and 4 in use it becomes
        // 5, and it drops only here, after higher slots were closed.
        slotCount = 0;
        for (int k = 0; k < kSlots; ++k)
            if (slots_[static_cast<std::size_t>(k)].inUse) slotCount = k + 1;
        return s.handle;
    }
    return 0;
}

int TDDEClient::findTopic(std::string_view topic) const {
    for (int i = 0; i < slotCount; ++i) {
        const Slot& s = slots_[static_cast<std::size_t>(i)];
        if (s.inUse && s.topic == topic) return s.handle;
    }
    return 0;
}

std::string TDDEClient::topicOf(int handle) const {
    const int i = slotIndex(handle);
    return i < 0 ? std::string() : slots_[static_cast<std::size_t>(i)].topic;
}

bool TDDEClient::isConnected(int handle) const {
    const int i = slotIndex(handle);
    return i >= 0 && slots_[static_cast<std::size_t>(i)].conversation != 0 &&
           transport_->alive(slots_[static_cast<std::size_t>(i)].conversation);
}

EditorTransport::Conversation TDDEClient::liveConversation(int handle) {
    const int i = slotIndex(handle);
    if (i < 0) return 0;
    const EditorTransport::Conversation c = slots_[static_cast<std::size_t>(i)].conversation;
    // A conversation the peer ended stays in its slot until its hang-up is
    // delivered, but carries nothing more.
    return c != 0 && transport_->alive(c) ? c : 0;
}

int TDDEClient::connect(int handle, int /*attempt*/) {
    if (initFailed) return 0;
    const int i = slotIndex(handle);
    if (i < 0) return 0;
    Slot& s = slots_[static_cast<std::size_t>(i)];
    // A live conversation is kept and counts as success. A dead one is released and its number
    // cleared before the new try, so a failed try leaves the slot unconnected.
    if (s.conversation != 0) {
        if (transport_->alive(s.conversation)) return 1;
        transport_->disconnect(s.conversation);
        s.conversation = 0;
    }
    const EditorTransport::Conversation c = transport_->connect(service_, s.topic);
    // The transport may have run nothing of ours meanwhile, so the slot is
    // still where it was.
    slots_[static_cast<std::size_t>(i)].conversation = c;
    return c != 0 ? 1 : 0;
}

int TDDEClient::transact(int handle, EditorFrameType type, std::string_view item, std::string_view data,
                         int timeoutMs) {
    if (initFailed) return 0;
    const EditorTransport::Conversation c = liveConversation(handle);
    if (c == 0) return 0;
    EditorTransport::Reply reply = EditorTransport::Reply::Gone;
    if (!transport_->request(c, type, item, data, timeoutMs, reply)) return 0;
    // The failure lines below name the frame type, the topic and, if there is one, the item; an
    // execute passes no item.
    const std::string what = std::string(editorframe::typeName(type)) + " " + topicOf(handle) +
                             (item.empty() ? std::string() : " " + std::string(item));
    if (reply == EditorTransport::Reply::Nak) log(what + ": refused by the editor");
    if (reply == EditorTransport::Reply::TimedOut) log(what + ": no answer in " + std::to_string(timeoutMs) + " ms");
    if (reply == EditorTransport::Reply::Gone) log(what + ": the editor left before answering");
    return 1;
}

int TDDEClient::poke(int handle, std::string_view item, std::string_view text) {
    return transact(handle, EditorFrameType::Poke, item, text, kPokeTimeoutMs);
}

int TDDEClient::execute(int handle, std::string_view command, int asynchronous) {
    // An asynchronous command differs only in its zero time-out; it needs a live conversation like
    // the others.
    return transact(handle, EditorFrameType::Execute, {}, command, asynchronous ? 0 : kExecuteTimeoutMs);
}

int TDDEClient::adviseStart(int handle, std::string_view item, int /*hot*/) {
    return transact(handle, EditorFrameType::AdviseStart, item, {}, kAdviseTimeoutMs);
}

int TDDEClient::adviseStop(int handle, std::string_view item) {
    return transact(handle, EditorFrameType::AdviseStop, item, {}, kAdviseTimeoutMs);
}

void TDDEClient::dropTopic(int handle) { removeTopic(handle); }

int TDDEClient::removeTopic(int handle) {
    if (initFailed) return 0;
    const int i = slotIndex(handle);
    if (i < 0) return 0;
    closeSlot(i);
    return 1;
}

void TDDEClient::closeSlot(int index) {
    if (index < 0 || index >= kSlots) return;
    Slot& s = slots_[static_cast<std::size_t>(index)];
    if (!s.inUse) return;
    const EditorTransport::Conversation c = s.conversation;
    if (c != 0) {
        // Noted before the slot is wiped, while its handle and topic are still there. The list
        // holds as many entries as there are slots, so the 129th pushes out the first.
        ended_.push_back({c, s.handle, s.topic});
        if (ended_.size() > static_cast<std::size_t>(kSlots)) ended_.pop_front();
    }
    const std::string topic = s.topic;
    // Wiped before the transport is called and before findTopic below, which must see only the
    // other slots of this topic; hence the copies of conversation and topic.
    s = Slot{};
    // Our own hang-up: the transport reports nothing more about it than
    // the reports that had already arrived.
    if (c != 0 && transport_) transport_->disconnect(c);
    // A connection still waiting for the editor's answer goes too, unless
    // another slot of the topic may still take it.
    if (c == 0 && transport_ && findTopic(topic) == 0) transport_->abandonConnect(service_, topic);
}

void TDDEClient::uninitialize() {
    // closeSlot does not change slotCount, so the bound holds during the loop, and a second run,
    // as from the destructor, meets only free slots.
    for (int i = 0; i < slotCount; ++i) closeSlot(i);
}

int TDDEClient::pollDescriptor() const { return transport_ ? transport_->pollDescriptor() : -1; }

void TDDEClient::dispatchPending() {
    if (!transport_) return;
    EditorTransport::Notice notice;
    // One call drains the queue. The slot is looked up anew for each notice, since the callback of
    // an earlier one may have closed it.
    while (transport_->takeNotice(notice)) {
        using Kind = EditorTransport::Notice::Kind;
        // Handled before the slot lookup, as an error is not tied to a topic here; its text goes
        // to the log and the user sees a fixed message.
        if (notice.kind == Kind::Error) {
            log("link error: " + notice.data);
            MessageSink::current().show("DDE ERROR!", programTitle(), MessageIcon::None, MessageButtons::Ok);
            continue;
        }
        const int i = slotOfConversation(notice.conversation);
        if (notice.kind == Kind::Disconnect) {
            if (i < 0) {
                // The editor's hang-up crossing our own: that conversation is over
                // already and nobody is waiting for its end.
                const bool ours = std::any_of(ended_.begin(), ended_.end(), [&](const Ended& x) {
                    return x.conversation == notice.conversation;
                });
                if (ours) {
                    log("link: the editor's hang-up of a conversation already closed here");
                    continue;
                }
                MessageSink::current().show("DDECallbackHelper: NO conversations MATCH!", programTitle(),
                                            MessageIcon::None, MessageButtons::Ok);
                continue;
            }
            Slot& s = slots_[static_cast<std::size_t>(i)];
            // Cleared before the callback, so that closing the slot from there neither hangs up
            // again nor adds to ended_. The slot itself stays in use and may be connected again.
            s.conversation = 0;
            const int handle = s.handle;
            const std::string topic = s.topic;  // the callback may close the slot
            if (onDisconnect_) onDisconnect_(handle, topic);
            continue;
        }
        // Copies, because the callback may close slots and add to ended_, which would leave the
        // iterator below invalid.
        int handle = 0;
        std::string topic;
        if (i >= 0) {
            handle = slots_[static_cast<std::size_t>(i)].handle;
            topic = slots_[static_cast<std::size_t>(i)].topic;
        } else {
            const auto e = std::find_if(ended_.begin(), ended_.end(),
                                        [&](const Ended& x) { return x.conversation == notice.conversation; });
            // For a conversation closed here only reports still count; a completed transaction is
            // dropped, as is anything from an unknown conversation.
            if (e == ended_.end() || notice.kind != Kind::Advise) continue;
            handle = e->handle;
            topic = e->topic;
        }
        if (notice.kind == Kind::TransactionComplete) {
            if (onTransactionComplete_) onTransactionComplete_(handle, topic);
        } else if (notice.kind == Kind::Advise) {
            // Shorter texts pass whole; a report of 35 characters arrives as its first 31.
            const std::string item = notice.item.substr(0, kNameChars);
            const std::string data = notice.data.substr(0, kAdviseChars);
            if (onAdviseData_) onAdviseData_(handle, topic, item, data);
        }
    }
}
