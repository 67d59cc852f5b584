#pragma once
// Microsoft Word embedded in a session window.  There is no Word on this
// platform: the built-in session fails as when Word cannot be found or
// started, with message 102 and no item.

#include <string>
#include <string_view>

class CKVT2000Doc;

class WordSession {
public:
    static constexpr int kCannotStartMessage = 102;
    static constexpr std::string_view kCannotStartText = "Microsoft Word cannot be found or started.";
    static constexpr int kNotAvailable = -1;

    virtual ~WordSession();
    // Starts Word for the session with the section's text (null when the
    // document has none): 0, or kNotAvailable after telling the user.
    virtual int start(CKVT2000Doc& document, const std::string* text);

    static WordSession& current();
    // Installs a session (nullptr: the built-in one); returns the previous.
    static WordSession* setCurrent(WordSession* session);
};
