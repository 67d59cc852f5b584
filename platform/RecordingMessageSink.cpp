/*
 * Stores each box before choosing its answer, and hands out queued answers in first-in, first-out
 * order. Since each instance restores the sink it replaced, nested instances must end in reverse
 * order.
 */
#include "platform/RecordingMessageSink.h"

RecordingMessageSink::RecordingMessageSink() : previous_(MessageSink::setCurrent(this)) {}

RecordingMessageSink::~RecordingMessageSink() { MessageSink::setCurrent(previous_); }

MessageAnswer RecordingMessageSink::show(std::string_view text, std::string_view title,
                                         MessageIcon icon, MessageButtons buttons) {
    messages.push_back(Message{std::string(text), std::string(title), icon, buttons});
    if (answers.empty())
        return decliningAnswer(buttons);
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}
