#include "app/shell/StorableText.h"

#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"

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
    const std::string list = CodePageText::describe(converted.unstorable);
    const std::string text = MessageTexts::current().format(
        3249,
        "This text holds characters that cannot be stored: %1.\n\nStore it as \"%2\", with a question mark in "
        "their place? Choose No to change the text.",
        {list, shownAs});
    return MessageSink::current().show(text, kProgramTitle, MessageIcon::Warning, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}
