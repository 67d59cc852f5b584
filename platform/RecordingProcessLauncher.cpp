/*
 * Stores the request, runs the hook on the stored copy, and only then copies result, so a hook can
 * still set what its own launch returns.
 */
#include "platform/RecordingProcessLauncher.h"

RecordingProcessLauncher::RecordingProcessLauncher() : previous_(ProcessLauncher::setCurrent(this)) {}

RecordingProcessLauncher::~RecordingProcessLauncher() { ProcessLauncher::setCurrent(previous_); }

LaunchResult RecordingProcessLauncher::launch(const std::vector<std::string>& argv, bool wait,
                                              const std::string& workingFolder) {
    calls.push_back(Call{argv, wait, workingFolder});
    if (onLaunch)
        onLaunch(calls.back());
    return result;
}
