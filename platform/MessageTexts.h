#pragma once
// The numbered texts of the language resources (messages and strings), as
// the lower layers reach them.  The application installs the table of the
// interface language at start-up; until then every number is absent and
// callers use their own fallback wording.
//
// Texts are bytes in the program's code page (Windows-1252).  Arguments are
// written "%1" to "%9" in a text, so a text can never ask for more
// arguments than its caller gives.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// The class library's question before a changed document is closed
// ("Save changes to %1?").
inline constexpr int kAskToSave = 0xF103;

class MessageTexts {
public:
    virtual ~MessageTexts();

    virtual std::optional<std::string> text(int number) const;
    // The named texts of menus, dialogs and lists (none in the empty table).
    virtual std::optional<std::string> named(std::string_view name) const;
    // The named text, or fallback (the English wording) when it is absent.
    std::string namedOr(std::string_view name, std::string_view fallback) const;

    // The text of number (fallback when absent) with its arguments filled.
    std::string format(int number, std::string_view fallback,
                       std::initializer_list<std::string_view> args = {}) const;

    static const MessageTexts& current();
    // Installs a table (nullptr: the empty one); returns the previous.
    static const MessageTexts* setCurrent(const MessageTexts* texts);
};

// The named text of the installed table, or english without one.
inline std::string namedText(std::string_view name, std::string_view english) {
    return MessageTexts::current().namedOr(name, english);
}

// pattern with "%1".."%9" replaced by the arguments ("%%" is one '%'); a
// number without an argument is left out.
std::string fillArguments(std::string_view pattern, std::initializer_list<std::string_view> args);
