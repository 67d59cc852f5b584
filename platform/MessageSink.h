#pragma once
// Where the program's message boxes go.  The main frame installs a sink that
// shows real boxes; until then (and in tools and tests) the built-in sink
// writes "title: text" to stderr and gives the answer that declines
// (OK, Cancel, No, Abort) since no one can be asked.
//
// Texts are bytes in the program's code page, shown as they are.

#include <string>
#include <string_view>

enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

class MessageSink {
public:
    virtual ~MessageSink();

    virtual MessageAnswer show(std::string_view text, std::string_view title,
                               MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);
    // A text in UTF-8, for a message that names characters the code page
    // cannot show (the title stays in the code page).  Sinks that show
    // nothing take it as it is.
    virtual MessageAnswer showUnicode(std::string_view utf8Text, std::string_view title, MessageIcon icon,
                                      MessageButtons buttons = MessageButtons::Ok);

    // The answer a box gives when no one can be asked.
    static MessageAnswer decliningAnswer(MessageButtons buttons);

    static MessageSink& current();
    // Installs a sink (nullptr: the built-in one); returns the previous.
    static MessageSink* setCurrent(MessageSink* sink);
};

// The title of the program's own message boxes: the program's name in the
// interface language ("QEL-Edit Professionnel" in French), from the
// installed texts.
std::string programTitle();

// The English name as a fixed title, for the boxes that keep it in either
// language (a program that cannot be started).
inline constexpr std::string_view kProgramTitle = "KVT-Edit Professional";
