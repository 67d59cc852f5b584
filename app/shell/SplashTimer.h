#pragma once
// How long the splash box stays: until the first idle moment 2500 ms after
// the main window was shown, measured on a steady clock (no wrap-around).

#include <chrono>

class SplashTimer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kShowFor{2500};

    void start(Clock::time_point now) { start_ = now; }
    bool expired(Clock::time_point now) const { return now - start_ > kShowFor; }

private:
    Clock::time_point start_{};
};
