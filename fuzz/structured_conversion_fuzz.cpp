// A structured section: its header read from memory, then the whole text
// converted into legacy lines in both languages, with the API dump.

#include <cstdint>
#include <string>

#include "document/parser/SGMLParser.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzinput::bytes(data, size);
    SGMLParser& parser = sgmlParser();
    parser.setInputBuffer(text);
    parser.readHeaderFromBuffer();
    for (int language = 0; language < 2; ++language) {
        parser.setInputBuffer(text);
        ParseOptions options;
        options.privacy = language + 1;
        std::string out;
        int written = 0;
        parser.parseBufferToText(language, 0, language, language, &out, written, static_cast<int>(text.size()),
                                 options);
    }
    parser.setInputBuffer(text);
    int written = 0;
    parser.parseBufferToText(0, 1, 0, 0, nullptr, written, static_cast<int>(text.size()), ParseOptions{});
    return 0;
}
