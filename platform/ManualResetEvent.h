#pragma once
// An event that stays signalled until reset, as the converter hand-over
// needs: one side signals, the other waits and resets.

#include <chrono>
#include <condition_variable>
#include <mutex>

class ManualResetEvent {
public:
    void set();
    void reset();
    void wait();
    // false when the time ran out.
    bool waitFor(std::chrono::milliseconds timeout);
    // Waits and resets in one step.
    void waitAndReset();
    bool isSet();
    // From now on every wait returns at once (a hand-over that is given up).
    void abandon();
    bool abandoned();

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    bool signalled_ = false;
    bool abandoned_ = false;
};
