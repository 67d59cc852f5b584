#pragma once
// Test double of ProcessLauncher: records each request and starts nothing.
// Installs itself as the current launcher while it lives.

#include "platform/ProcessLauncher.h"

#include <functional>
#include <string>
#include <vector>

class RecordingProcessLauncher : public ProcessLauncher {
public:
    struct Call {
        std::vector<std::string> argv;
        bool wait = false;
        std::string workingFolder;
    };

    RecordingProcessLauncher();
    ~RecordingProcessLauncher() override;
    RecordingProcessLauncher(const RecordingProcessLauncher&) = delete;
    RecordingProcessLauncher& operator=(const RecordingProcessLauncher&) = delete;

    LaunchResult launch(const std::vector<std::string>& argv, bool wait,
                        const std::string& workingFolder = {}) override;
    bool available() const override { return available_; }

    std::vector<Call> calls;
    LaunchResult result;                     // what every launch returns
    std::function<void(const Call&)> onLaunch;  // runs "while the program runs"
    void setAvailable(bool available) { available_ = available; }

private:
    bool available_ = true;
    ProcessLauncher* previous_ = nullptr;
};
