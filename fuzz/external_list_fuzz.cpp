// The list file of external sections and the number texts read from
// section headers: every line split, its number checked, padded and stored
// as the commands store it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/SectionNumberText.h"
#include "fuzz/FuzzInput.h"
#include "store/SectionEntry.h"
#include "workspace/dialogs/ListFileLine.h"
// The parser has no other dependency; built here so the target stays off
// the window libraries.
#include "workspace/dialogs/ListFileLine.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzinput::bytes(data, size);
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const ListFileLine line = ListFileLine::parse(input.substr(start, end - start));
        SectionEntry entry;
        entry.setNumberFromText(line.number);
        entry.setNumberFromText(formatSectionNumberText(line.number));
        entry.setNumberFromText(line.title);
        (void)entry.formatNumber();
        start = end + 1;
    }
    return 0;
}
