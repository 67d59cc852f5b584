/*
 * Supplies the current Word session: an installed one, or else a built-in one that warns and
 * fails.
 */
#include "app/sessions/WordSession.h"

#include "platform/MessageSink.h"

namespace {
WordSession* installed = nullptr;
}

WordSession::~WordSession() = default;

int WordSession::start(CKVT2000Doc&, const std::string*) {
    MessageSink::current().show(kCannotStartText, programTitle(), MessageIcon::Warning);
    return kNotAvailable;
}

WordSession& WordSession::current() {
    static WordSession builtIn;
    return installed ? *installed : builtIn;
}

// Only the pointer is kept, so an installed session must outlive its use.
WordSession* WordSession::setCurrent(WordSession* session) {
    WordSession* previous = installed;
    installed = session;
    return previous;
}
