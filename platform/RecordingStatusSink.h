#pragma once
// Test double of StatusSink: records what was shown, in order.  Installs
// itself while it lives.

#include "platform/StatusSink.h"

#include <string>
#include <vector>

class RecordingStatusSink : public StatusSink {
public:
    struct Entry {
        int pane = 0;           // 0 the message pane, else 1-3
        int stringNumber = 0;   // 0 when a text was shown
        std::string text;
    };

    RecordingStatusSink();
    ~RecordingStatusSink() override;
    RecordingStatusSink(const RecordingStatusSink&) = delete;
    RecordingStatusSink& operator=(const RecordingStatusSink&) = delete;

    void showText(std::string_view text) override;
    void showString(int stringNumber) override;
    void showPaneText(int pane, std::string_view text) override;

    std::vector<Entry> entries;

private:
    StatusSink* previous_ = nullptr;
};
