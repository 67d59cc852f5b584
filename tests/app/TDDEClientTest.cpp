/*
 * Runs TDDEClient over a fake transport and, at the end, decodes the texts an editor sends. A
 * topic is registered first and gives a handle, connect opens a conversation for that handle, and
 * commands then go out under it. Incoming reports and hang-ups wait as notices until
 * dispatchPending hands them to the callbacks, so the tests queue notices, dispatch, and compare
 * what was heard.
 */
#include "app/editorlink/EditorReport.h"
#include "app/editorlink/TDDEClient.h"
#include "platform/RecordingMessageSink.h"
#include "tests/app/EditorLinkFixture.h"

#include <gtest/gtest.h>

namespace {

struct Heard {
    std::vector<std::string> events;
};

// The callbacks capture this, so an instance must stay where it was built; a moved one would leave
// them writing to the old object.
struct Client {
    Heard heard;
    // Not owned: the client owns the transport, and this pointer is good as long as the client
    // lives.
    FakeEditorTransport* fake = nullptr;
    std::unique_ptr<TDDEClient> client;

    Client() {
        auto transport = std::make_unique<FakeEditorTransport>();
        // Taken before the move below, after which the local pointer is empty.
        fake = transport.get();
        // The three callbacks come in a fixed order: conversation gone, transaction done, report
        // received. Each entry starts with the handle, so sessions sharing a topic can be told
        // apart.
        client = std::make_unique<TDDEClient>(
            "ZAZO2000", std::move(transport),
            [this](int h, const std::string& t) { heard.events.push_back(std::to_string(h) + " gone " + t); },
            [this](int h, const std::string& t) { heard.events.push_back(std::to_string(h) + " done " + t); },
            [this](int h, const std::string& t, const std::string& item, const std::string& data) {
                heard.events.push_back(std::to_string(h) + " " + t + " " + item + " " + data);
            });
    }
};

TEST(TDDEClient, TwoSessionsOnOneTopicKeepTheirOwnConversations) {
    Client c;
    const int first = c.client->addTopic("0000104A");
    const int second = c.client->addTopic("0000104A");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_NE(first, second);
    // With two topics of the same name the search by name gives the earlier one; the second can be
    // reached by its handle alone.
    EXPECT_EQ(c.client->findTopic("0000104A"), first);
    ASSERT_EQ(c.client->connect(first, 0), 1);
    // last() names the newest conversation, so it has to be read before the next connect.
    const auto firstConversation = c.fake->last();
    ASSERT_EQ(c.client->connect(second, 0), 1);
    const auto secondConversation = c.fake->last();

    // Reported in the opposite order to the connects, under one topic name: only the conversation
    // can tell which session is meant.
    c.fake->report(secondConversation, "/DOSAVE", "0012066011");
    c.fake->report(firstConversation, "/DODISCARD", "0003");
    c.client->dispatchPending();
    EXPECT_EQ(c.heard.events, (std::vector<std::string>{std::to_string(second) + " 0000104A /DOSAVE 0012066011",
                                                        std::to_string(first) + " 0000104A /DODISCARD 0003"}));

    // The second session ends twice (shutdown, then its view): the first
    // keeps its conversation.
    EXPECT_EQ(c.client->removeTopic(second), 1);
    // The second removal finds nothing and returns 0, without touching the other session of that
    // name.
    EXPECT_EQ(c.client->removeTopic(second), 0);
    EXPECT_EQ(c.client->poke(first, "/SETPAGEWIDTH", "660"), 1);
    EXPECT_EQ(c.fake->lines.back(), "POKE 0000104A /SETPAGEWIDTH 660");
    EXPECT_EQ(c.client->poke(second, "/SETPAGEWIDTH", "660"), 0);
    c.client->dispatchPending();
    EXPECT_EQ(c.heard.events.size(), 2u);  // our own hang-up calls nothing back
}

TEST(TDDEClient, PeerHangUpClearsTheConversationUntilConnectedAgain) {
    // Message boxes are collected here instead of being shown.
    RecordingMessageSink boxes;
    Client c;
    const int h = c.client->addTopic("00000001");
    ASSERT_EQ(c.client->connect(h, 0), 1);
    c.fake->hangUp(c.fake->last());
    // Marked gone at once, before the event loop delivers the hang-up.
    EXPECT_EQ(c.client->poke(h, "/X", "1"), 0);
    EXPECT_EQ(c.client->execute(h, "/FILEOPEN", 0), 0);
    EXPECT_EQ(c.client->adviseStart(h, "/DOSAVE", 1), 0);
    c.client->dispatchPending();
    // Heard once, although three calls had already failed on the lost conversation.
    EXPECT_EQ(c.heard.events, std::vector<std::string>{std::to_string(h) + " gone 00000001"});
    EXPECT_TRUE(c.client->hasTopic(h));  // the topic stays registered
    // The same handle connects again, with no new addTopic needed.
    EXPECT_EQ(c.client->connect(h, 0), 1);
    EXPECT_EQ(c.client->execute(h, "/FILEOPEN", 0), 1);
    EXPECT_TRUE(boxes.messages.empty());
}

TEST(TDDEClient, UnknownHangUpAndLinkErrorsShowTheirBoxes) {
    RecordingMessageSink boxes;
    Client c;
    EditorTransport::Notice stray;
    stray.kind = EditorTransport::Notice::Kind::Disconnect;
    // A number no connect in this test has returned.
    stray.conversation = 77;
    c.fake->notices.push_back(stray);
    EditorTransport::Notice error;
    error.kind = EditorTransport::Notice::Kind::Error;
    c.fake->notices.push_back(error);
    c.client->dispatchPending();
    ASSERT_EQ(boxes.messages.size(), 2u);
    EXPECT_EQ(boxes.messages[0].text, "DDECallbackHelper: NO conversations MATCH!");
    EXPECT_EQ(boxes.messages[1].text, "DDE ERROR!");
    // Neither notice belongs to a topic, so no callback runs for them.
    EXPECT_TRUE(c.heard.events.empty());
}

TEST(TDDEClient, EditorHangUpCrossingOurOwnShowsNoBox) {
    RecordingMessageSink boxes;
    Client c;
    const int h = c.client->addTopic("00000001");
    ASSERT_EQ(c.client->connect(h, 0), 1);
    // The editor leaves while we close the same conversation (a print that
    // ended): its hang-up arrives for a conversation we no longer hold.
    c.fake->hangUp(c.fake->last());
    EXPECT_EQ(c.client->removeTopic(h), 1);
    c.client->dispatchPending();
    // Unlike the stray number in the test above, this conversation was once the client's own, and
    // its late hang-up passes silently.
    EXPECT_TRUE(boxes.messages.empty());
}

TEST(TDDEClient, ReportsAreCutToTheirLimitsAndRoutedByOurOwnRecord) {
    Client c;
    const int h = c.client->addTopic("0123456789ABCDEFGHIJKLMN");  // kept to 20 characters
    EXPECT_EQ(c.client->topicOf(h), "0123456789ABCDEFGHIJ");
    ASSERT_EQ(c.client->connect(h, 0), 1);
    const std::string forty(40, '7');
    // Three limits show in the results: 20 characters for the topic, 31 for the data and 40 for
    // the item. The forty sevens arrive as 31.
    c.fake->report(c.fake->last(), "/DOSAVE", forty);
    c.fake->report(c.fake->last(), std::string(50, 'I'), "");
    c.client->dispatchPending();
    ASSERT_EQ(c.heard.events.size(), 2u);
    EXPECT_EQ(c.heard.events[0], std::to_string(h) + " 0123456789ABCDEFGHIJ /DOSAVE " + std::string(31, '7'));
    // The data is empty; the closing space is the separator added by the recording callback.
    EXPECT_EQ(c.heard.events[1], std::to_string(h) + " 0123456789ABCDEFGHIJ " + std::string(40, 'I') + " ");
}

TEST(TDDEClient, AReportThatArrivedBeforeOurHangUpStillReachesItsSession) {
    Client c;
    const int h = c.client->addTopic("00000002");
    ASSERT_EQ(c.client->connect(h, 0), 1);
    c.fake->report(c.fake->last(), "/DOSAVEEXIT", "0012");
    c.client->removeTopic(h);
    c.client->dispatchPending();
    // The handle and topic are still known for the waiting report, although removeTopic has
    // already run.
    EXPECT_EQ(c.heard.events, std::vector<std::string>{std::to_string(h) + " 00000002 /DOSAVEEXIT 0012"});
}

TEST(TDDEClient, CallbacksMayEndTheirSessionWhileReportsWait) {
    auto transport = std::make_unique<FakeEditorTransport>();
    FakeEditorTransport& fake = *transport;
    std::vector<std::string> heard;
    // The callback needs the client before it exists, so it goes through this pointer, which is
    // set before anything is dispatched.
    TDDEClient* self = nullptr;
    TDDEClient client(
        "ZAZO2000", std::move(transport), [&](int h, const std::string&) { heard.push_back("gone " + std::to_string(h)); },
        nullptr, [&](int h, const std::string&, const std::string& item, const std::string&) {
            heard.push_back(item);
            // Runs again for the second report, when the topic is already gone; that call has
            // nothing left to remove.
            self->removeTopic(h);  // a save-and-close ends the session at once
        });
    self = &client;
    const int h = client.addTopic("00000004");
    ASSERT_EQ(client.connect(h, 0), 1);
    fake.report(fake.last(), "/DOSAVEEXIT", "0012");
    fake.report(fake.last(), "/DODISCARD", "0012");
    fake.hangUp(fake.last());
    client.dispatchPending();
    // The hang-up was the peer's but came after our own: not reported.
    EXPECT_EQ(heard, (std::vector<std::string>{"/DOSAVEEXIT", "/DODISCARD"}));
    EXPECT_FALSE(client.hasTopic(h));
}

TEST(TDDEClient, FullTableAndFailedStartRegisterNothing) {
    Client c;
    for (int i = 0; i < TDDEClient::kSlots; ++i) ASSERT_GT(c.client->addTopic("T" + std::to_string(i)), 0);
    // With kSlots topics registered the next one gets 0, which is no valid handle, and the count
    // stays put.
    EXPECT_EQ(c.client->addTopic("one more"), 0);
    EXPECT_EQ(c.client->slotCount, TDDEClient::kSlots);

    // Without a transport the object can still be built and called: handles and results are 0, and
    // the descriptor is -1.
    TDDEClient failed("ZAZO2000", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(failed.initFailed, 1);
    EXPECT_EQ(failed.addTopic("00000001"), 0);
    EXPECT_EQ(failed.connect(1, 0), 0);
    EXPECT_EQ(failed.pollDescriptor(), -1);
}

TEST(TDDEClient, AsynchronousExecuteCompletesLater) {
    Client c;
    const int h = c.client->addTopic("00000003");
    ASSERT_EQ(c.client->connect(h, 0), 1);
    EXPECT_EQ(c.client->execute(h, "/FILEOPEN", 1), 1);
    // An asynchronous execute hands the transport a timeout of 0 and returns 1 without waiting for
    // the result.
    EXPECT_EQ(c.fake->timeouts.back(), 0);
    // The completion is queued by hand, as the fake does not send one for the execute above.
    EditorTransport::Notice done;
    done.kind = EditorTransport::Notice::Kind::TransactionComplete;
    done.conversation = c.fake->last();
    c.fake->notices.push_back(done);
    c.client->dispatchPending();
    EXPECT_EQ(c.heard.events, std::vector<std::string>{std::to_string(h) + " done 00000003"});
}

struct DecodeRow {
    const char* data;
    EditorReport expected;
};

TEST(EditorReport, DecodesOnlyTheCharactersPresent) {
    // The text is read by position: four characters, then three, then three, and the rest is
    // ignored. "0012066011" gives 12, 66 and 11. A short text fills what it reaches, so "001206"
    // gives 12 and 6. Conversion stops at the first character that is no digit: "00 2" gives 0,
    // and "x66" gives 0 without disturbing the 11 behind it.
    const DecodeRow rows[] = {
        {"", {0, 0, 0}},
        {"0012", {12, 0, 0}},
        {"00120", {12, 0, 0}},
        {"001206", {12, 6, 0}},
        {"0012066", {12, 66, 0}},
        {"00120661", {12, 66, 1}},
        {"0012066011", {12, 66, 11}},
        {"0300066011", {300, 66, 11}},  // the 8-bit packing is the receiver's
        {"0012066011999999999999999999999999999999", {12, 66, 11}},
        {"12", {12, 0, 0}},
        {"00 2066011", {0, 66, 11}},
        {"0012x66011", {12, 0, 11}},
    };
    for (const DecodeRow& row : rows)
        EXPECT_EQ(EditorReport::decode(row.data), row.expected) << '"' << row.data << '"';

    EXPECT_EQ(EditorReport::commandOfItem("/DOSAVE"), EditorReport::kSave);
    EXPECT_EQ(EditorReport::commandOfItem("/DOSAVEEXIT"), EditorReport::kSaveExit);
    EXPECT_EQ(EditorReport::commandOfItem("/DODISCARD"), EditorReport::kDiscard);
    EXPECT_EQ(EditorReport::commandOfItem("/DOSAVEAS"), EditorReport::kSaveAs);
    EXPECT_EQ(EditorReport::commandOfItem("/READYTOPRINT"), EditorReport::kReadyToPrint);
    // The name must match exactly, in case and length; otherwise the result is kNone.
    EXPECT_EQ(EditorReport::commandOfItem("/dosave"), EditorReport::kNone);
    EXPECT_EQ(EditorReport::commandOfItem("/DOSAVE "), EditorReport::kNone);
}

}  // namespace
