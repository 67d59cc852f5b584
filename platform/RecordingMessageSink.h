#pragma once
// Test double of MessageSink: records every box and answers from a queue
// (then with the declining answer).  Installs itself while it lives.

#include "platform/MessageSink.h"

#include <deque>
#include <string>
#include <vector>

class RecordingMessageSink : public MessageSink {
public:
    struct Message {
        std::string text;
        std::string title;
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
    };

    RecordingMessageSink();
    ~RecordingMessageSink() override;
    RecordingMessageSink(const RecordingMessageSink&) = delete;
    RecordingMessageSink& operator=(const RecordingMessageSink&) = delete;

    MessageAnswer show(std::string_view text, std::string_view title, MessageIcon icon,
                       MessageButtons buttons = MessageButtons::Ok) override;

    std::vector<Message> messages;
    std::deque<MessageAnswer> answers;

private:
    MessageSink* previous_ = nullptr;
};
