/*
 * A mutex and a condition variable guard two flags, and a waiter sleeps until either one is true.
 * Nothing here clears the abandoned flag, so once it is set waits no longer block, even after a
 * reset.
 */
#include "platform/ManualResetEvent.h"

void ManualResetEvent::set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    cond_.notify_all();
}

void ManualResetEvent::reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

void ManualResetEvent::wait() {
    std::unique_lock lock(mutex_);
    cond_.wait(lock, [this] { return signalled_ || abandoned_; });
}

bool ManualResetEvent::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return cond_.wait_for(lock, timeout, [this] { return signalled_ || abandoned_; });
}

void ManualResetEvent::waitAndReset() {
    std::unique_lock lock(mutex_);
    cond_.wait(lock, [this] { return signalled_ || abandoned_; });
    // Still under the lock that the wait took back, so of several threads waiting here one set()
    // lets a single one through, unless the event is abandoned.
    signalled_ = false;
}

bool ManualResetEvent::isSet() {
    std::lock_guard lock(mutex_);
    return signalled_;
}

void ManualResetEvent::abandon() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    cond_.notify_all();
}

bool ManualResetEvent::abandoned() {
    std::lock_guard lock(mutex_);
    return abandoned_;
}
