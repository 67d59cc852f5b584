// The readers of an imported document: the RTF header tokenizer, the plain
// text taken from RTF and the paragraph parser over that text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/MessageSink.h"
#include "text/PARParse.h"
#include "text/RTFParse.h"
#include "text/RichTextPlain.h"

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
