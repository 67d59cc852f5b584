// The preview of a section compared with an earlier version: the input is
// the current text, then "\n--8<--\n", then the earlier one.

#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "text/exports/SectionPreview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [current, earlier] = fuzzinput::split(fuzzinput::bytes(data, size));
    const int layout = size > 0 ? data[size - 1] & 1 : 0;
    SectionPreview preview({std::string(current), layout, 0},
                           SectionPreview::Source{std::string(earlier), layout, static_cast<std::uint8_t>(layout)});
    preview.build();
    // Translation work: the earlier text paired with a third one.
    SectionPreview translated({std::string(current), layout, 0}, SectionPreview::Source{std::string(earlier), layout, 1},
                              SectionPreview::Source{std::string(current), 1 - layout, 0});
    translated.build();
    SectionPreview alone({std::string(current), 1 - layout, 1});
    alone.build();
    return 0;
}
