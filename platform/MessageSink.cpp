/*
 * Routes message boxes to the installed sink through an atomic pointer, which is null while the
 * built-in sink serves. The base class itself is that built-in sink. The pointer does not own what
 * it points to, so an installed sink must live until it is replaced.
 */
#include "platform/MessageSink.h"

#include "platform/MessageTexts.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<MessageSink*> g_current{nullptr};

MessageSink& builtIn() {
    static MessageSink sink;
    return sink;
}

}  // namespace

MessageSink::~MessageSink() = default;

MessageAnswer MessageSink::show(std::string_view text, std::string_view title, MessageIcon,
                                MessageButtons buttons) {
    // The views need not end in a zero, so their lengths go along as precisions, which printf
    // takes as int.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    return decliningAnswer(buttons);
}

MessageAnswer MessageSink::showUnicode(std::string_view utf8Text, std::string_view title, MessageIcon icon,
                                       MessageButtons buttons) {
    // A virtual call, so a sink that overrides only show() receives these messages too.
    return show(utf8Text, title, icon, buttons);
}

MessageAnswer MessageSink::decliningAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::AbortRetryIgnore:
        return MessageAnswer::Abort;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel:
        break;
    }
    return MessageAnswer::Cancel;
}

MessageSink& MessageSink::current() {
    MessageSink* sink = g_current.load();
    return sink ? *sink : builtIn();
}

MessageSink* MessageSink::setCurrent(MessageSink* sink) {
    MessageSink* previous = g_current.exchange(sink);
    // Never null, so the result can be handed back later to restore the earlier sink.
    return previous ? previous : &builtIn();
}

std::string programTitle() { return MessageTexts::current().namedOr("program.title", kProgramTitle); }
