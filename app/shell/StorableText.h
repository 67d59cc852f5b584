#pragma once
// What the user typed, in the code page it is stored in.  A character the
// code page cannot hold is never dropped without a word: the user is told
// which (message 3249) and either changes the text or has it stored with a
// visible substitute.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/lineform/CodePageText.h"

class StorableText {
public:
    // The text (UTF-8, as the windows give it) in the target code page; the
    // user was asked when some character cannot be stored, and nothing comes
    // back when they chose to change the text.
    static std::optional<std::string> fromUtf8(std::string_view utf8, CodePage target);
    // The question itself: true when the user has the text stored with
    // the substitutes shown (its bytes, in Windows-1252, for the message).
    static bool askToSubstitute(const CodePageConversion& converted, std::string_view shownAs);
    // "Ω (U+03A9), … (U+2026)": for a message shown in UTF-8.
    static std::string namedCharacters(const std::vector<char32_t>& characters);
};
