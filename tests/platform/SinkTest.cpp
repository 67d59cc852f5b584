/*
 * Exercises the message and status sinks through current(), first the built-in ones and then
 * recorders. Constructing a recorder makes it the current sink, and the tests then read what it
 * kept. Message recorders nest: when the inner one ends, the outer one is current again.
 */
#include "platform/MessageSink.h"
#include "platform/RecordingMessageSink.h"
#include "platform/RecordingStatusSink.h"
#include "platform/StatusSink.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageSink, BuiltInSinkDeclinesWhatItCannotAsk) {
    // The expected answer is the refusing one each button set offers: Cancel where there is one,
    // otherwise No or Abort. Only a lone Ok is answered with Ok.
    const std::pair<MessageButtons, MessageAnswer> cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel},
        {MessageButtons::RetryCancel, MessageAnswer::Cancel},
        {MessageButtons::AbortRetryIgnore, MessageAnswer::Abort},
    };
    for (const auto& [buttons, answer] : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageSink::current().show("Delete?", "Title", MessageIcon::Question, buttons), answer);
        // Fetching the text also ends the capture, which must happen before the next round starts
        // another.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Title: Delete?\n");
    }
}

TEST(MessageSink, RecordingSinkRecordsAndAnswersWhileItLives) {
    MessageSink* before = &MessageSink::current();
    {
        RecordingMessageSink sink;
        // One answer is queued for two questions, so the second YesNo below falls back to No.
        sink.answers = {MessageAnswer::Yes};
        EXPECT_EQ(MessageSink::current().show("first", "T", MessageIcon::Warning, MessageButtons::YesNo),
                  MessageAnswer::Yes);
        // The explicit length 3 carries the NUL into the string; a plain literal would stop after
        // "a".
        EXPECT_EQ(MessageSink::current().show(std::string("a\0b", 3), "T", MessageIcon::Error,
                                              MessageButtons::YesNo),
                  MessageAnswer::No);
        ASSERT_EQ(sink.messages.size(), 2u);
        EXPECT_EQ(sink.messages[0].text, "first");
        EXPECT_EQ(sink.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(sink.messages[1].text, std::string("a\0b", 3));
        {
            RecordingMessageSink inner;
            MessageSink::current().show("inner", "T", MessageIcon::None);
            EXPECT_EQ(inner.messages.size(), 1u);
        }
        EXPECT_EQ(&MessageSink::current(), &sink);
    }
    EXPECT_EQ(&MessageSink::current(), before);
}

TEST(StatusSink, RecordingSinkKeepsTheOrder) {
    StatusSink::current().showText("dropped");  // the built-in sink does nothing
    RecordingStatusSink sink;
    StatusSink::current().showString(203);
    StatusSink::current().showPaneText(2, "pane");
    StatusSink::current().showText("done");
    // Three and not four, since "dropped" was sent before the recorder existed.
    ASSERT_EQ(sink.entries.size(), 3u);
    EXPECT_EQ(sink.entries[0].stringNumber, 203);
    EXPECT_EQ(sink.entries[1].pane, 2);
    EXPECT_EQ(sink.entries[1].text, "pane");
    // Text shown without a pane is recorded under pane 0.
    EXPECT_EQ(sink.entries[2].pane, 0);
    EXPECT_EQ(sink.entries[2].text, "done");
}

}  // namespace
