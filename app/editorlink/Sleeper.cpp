/*
 * Pauses the calling thread; a zero or negative time returns at once.
 */
#include "app/editorlink/Sleeper.h"

#include <chrono>
#include <thread>

Sleeper::~Sleeper() = default;

void Sleeper::sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Sleeper& Sleeper::system() {
    static Sleeper sleeper;
    return sleeper;
}
