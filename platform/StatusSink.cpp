/*
 * Hands out the installed status sink; a null g_current stands for the built-in one, whose
 * functions do nothing.
 */
#include "platform/StatusSink.h"

#include <atomic>

namespace {

std::atomic<StatusSink*> g_current{nullptr};

StatusSink& builtIn() {
    static StatusSink sink;
    return sink;
}

}  // namespace

StatusSink::~StatusSink() = default;

void StatusSink::showText(std::string_view) {}
void StatusSink::showString(int) {}
void StatusSink::showPaneText(int, std::string_view) {}

StatusSink& StatusSink::current() {
    StatusSink* sink = g_current.load();
    return sink ? *sink : builtIn();
}

// The result is never null and can be passed back to restore the earlier sink.
StatusSink* StatusSink::setCurrent(StatusSink* sink) {
    StatusSink* previous = g_current.exchange(sink);
    return previous ? previous : &builtIn();
}
