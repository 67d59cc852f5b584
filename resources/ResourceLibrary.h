#pragma once
// One language resource library: the numbered strings and messages (keyed
// by their numbers) and the named texts of menus and dialogs, read from a
// string table file of the program's data folder ("KVTResE.txt" and so on).
//
// The file is UTF-8 text, one entry a line: the key, a tab, the text.  Keys
// are numbers or names; '#' starts a comment line; "\n", "\t" and "\\" are
// the escapes of the text.  Texts are handed out in Windows-1252, the
// program's code page.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MessageTexts.h"

class ResourceLibrary : public MessageTexts {
public:
    // False (and the library left empty) when the file cannot be read or a
    // line is malformed; error() then tells why.
    bool load(const std::string& path);
    bool parse(std::string_view fileText);
    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }

    std::optional<std::string> text(int number) const override;
    std::optional<std::string> named(std::string_view name) const override;
    // The text, or "" when absent.
    std::string string(int number) const { return text(number).value_or(std::string()); }

private:
    std::map<int, std::string> numbered_;
    std::map<std::string, std::string, std::less<>> names_;
    bool loaded_ = false;
    std::string error_;
};
