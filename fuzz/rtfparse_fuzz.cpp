// The readers of an imported document: the recognition of what a file
// holds, text in UTF-16, the conversion of its text to the section's code page, the RTF
// header tokenizer, the plain text taken from RTF and the paragraph parser
// over that text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MessageSink.h"
#include "text/imports/ForeignContent.h"
#include "text/imports/PARParse.h"
#include "text/imports/RTFParse.h"
#include "text/imports/RichTextPlain.h"
#include "text/imports/Utf16Text.h"
#include "text/lineform/CodePageText.h"

namespace {
void require(bool condition) {
    if (!condition) __builtin_trap();
}

// Message boxes of malformed input are expected; nobody reads them here.
class QuietSink : public MessageSink {
public:
    MessageAnswer show(std::string_view, std::string_view, MessageIcon, MessageButtons buttons) override {
        return decliningAnswer(buttons);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSink quiet;
    MessageSink::setCurrent(&quiet);
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Recognition: a verdict for any bytes, text only where no reader claims them.
    for (bool asText : {false, true}) {
        const ForeignContent::Verdict v = ForeignContent::examine(input, asText);
        if (v == ForeignContent::Verdict::Readable && asText) require(ForeignContent::isText(input));
        if (v != ForeignContent::Verdict::Readable) require(!ForeignContent::refusal(v, "f").empty());
    }
    // The conversion: one byte for each character, every lost one named.
    for (TextSource source : {TextSource::Utf8, TextSource::Windows1252, TextSource::Guess}) {
        for (CodePage target : {CodePage::Oem437, CodePage::Windows1252}) {
            const CodePageConversion c = CodePageText::convert(input, source, target);
            require(c.bytes.size() <= size);
            if (source == TextSource::Windows1252) require(c.bytes.size() == size);
            if (c.complete())
                require(std::count(c.bytes.begin(), c.bytes.end(), CodePageText::kSubstitute) ==
                        std::count(input.begin(), input.end(), CodePageText::kSubstitute));
        }
    }
    // UTF-16 text: well-formed UTF-8 out, every unit's character in it.
    if (const std::optional<std::string> utf8 = Utf16Text::toUtf8(input)) {
        require(Utf16Text::hasByteOrderMark(input));
        require(utf8->empty() || CodePageText::convert(*utf8, TextSource::Utf8, CodePage::Windows1252)
                                         .bytes.size() == std::count_if(utf8->begin(), utf8->end(), [](char c) {
                                             return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                                         }));
        require(utf8->size() <= (size - 2) / 2 * 3 + 3);
    }
    require(CodePageText::shownPath(input).size() <= size);
    require(!CodePageText::isUtf8(input) || CodePageText::convert(input, TextSource::Guess, CodePage::Windows1252)
                                                   .bytes.size() < size);

    RTFParse tokens(input, 8);
    for (std::size_t i = 0; i <= size + 1; ++i) {
        int t = tokens.nextToken();
        require(t >= RTFParse::kOpen && t <= RTFParse::kEnd);
        if (t == RTFParse::kEnd) break;
        require(i < size + 1);  // every token moves on
    }

    RTFParse header(input, 8);
    header.parseDocument();
    require(header.lines().size() == 8);

    PlainText plain = richTextToPlain(input);
    require(plain.lineCount >= 1);

    for (std::string_view text : {std::string_view(plain.text), input}) {
        for (int numbered = 0; numbered < 2; ++numbered) {
            PARParse parser(text, numbered);
            ImportItemBatch batch;
            std::size_t items = 0;
            while (parser.fillBatch(batch)) {
                require(batch.count > 0 && batch.count <= ImportItemBatch::kCapacity);
                for (int k = 0; k < batch.count; ++k) {
                    const auto& e = batch.items[static_cast<std::size_t>(k)];
                    require(e.length >= 0 && (e.level <= 11 || e.level == 15));
                }
                items += static_cast<std::size_t>(batch.count);
                require(items <= 4 * text.size() + 8);  // no endless batches
            }
        }
    }
    return 0;
}
