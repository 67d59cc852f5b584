#include "app/shell/StorableText.h"

#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "app/shell/WxText.h"

#include <cstdio>

// Each character by itself beside its code, in UTF-8: they are the very
// characters the code page cannot show.  A control character is named by
// its code alone.
std::string StorableText::namedCharacters(const std::vector<char32_t>& characters) {
    std::string out;
    for (char32_t c : characters) {
        if (!out.empty()) out += ", ";
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            out += code;
            continue;
        }
        out += toUtf8(wxString(wxUniChar(static_cast<wxUint32>(c)))) + " (" + code + ")";
    }
    return out;
}

std::optional<std::string> StorableText::fromUtf8(std::string_view utf8, CodePage target) {
    CodePageConversion converted = CodePageText::convert(utf8, TextSource::Utf8, target);
    if (converted.complete()) return std::move(converted.bytes);
    // The message is in Windows-1252: the text as it would be stored, shown
    // there (one byte a character, so the two conversions line up).
    std::string asShown = CodePageText::convert(utf8, TextSource::Utf8, CodePage::Windows1252).bytes;
    if (target == CodePage::Oem437) {
        const std::string stored = CodePageText::convert(asShown, TextSource::Windows1252, target).bytes;
        for (std::size_t i = 0; i < asShown.size() && i < stored.size(); ++i)
            if (stored[i] == CodePageText::kSubstitute) asShown[i] = CodePageText::kSubstitute;
    }
    if (!askToSubstitute(converted, asShown)) return std::nullopt;
    return std::move(converted.bytes);
}

bool StorableText::askToSubstitute(const CodePageConversion& converted, std::string_view shownAs) {
    const std::string pattern = MessageTexts::current().text(3249).value_or(
        "This text holds characters that cannot be stored: %1.\n\nStore it as \"%2\", with a question mark in "
        "their place? Choose No to change the text.");
    const std::string text =
        fillArguments(toUtf8(fromAnsi(pattern)), {namedCharacters(converted.unstorable), toUtf8(fromAnsi(shownAs))});
    return MessageSink::current().showUnicode(text, programTitle(), MessageIcon::Warning, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}
