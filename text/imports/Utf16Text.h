#pragma once
// Text files in UTF-16 as editors on Windows save them ("Unicode"): known
// by their byte-order mark, read as UTF-8 so that they take the road UTF-8
// text takes.

#include <optional>
#include <string>
#include <string_view>

class Utf16Text {
public:
    // True when the bytes begin with a UTF-16 byte-order mark (FF FE or FE FF).
    static bool hasByteOrderMark(std::string_view bytes);
    // The text after the mark as UTF-8; nullopt without a mark.  A lone
    // surrogate or a last odd byte becomes U+FFFD, which no code page holds,
    // so the user is told of it as of any other such character.
    static std::optional<std::string> toUtf8(std::string_view bytes);
};
