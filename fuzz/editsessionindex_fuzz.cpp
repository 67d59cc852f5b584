// The index line reader against arbitrary bytes (a stray or hand-made
// index file): never a crash, never a code outside slots 1-8, and every
// line it accepts is written again and read back the same.
#include "app/editorlink/EditSessionIndex.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    EditSessionIndex index;
    if (EditSessionIndex::parse(line, index) != 0) return 0;
    const codenum code = index.sectionCode();
    if (isNoSection(code) || codeSlot(code) != index.slot || codeDivision(code) != index.division ||
        codeSection(code) != index.section)
        std::abort();
    index.code = code;
    std::string again;
    if (index.format(again) != 0) return 0;  // a word with a control character
    EditSessionIndex back;
    if (EditSessionIndex::parse(again, back) != 0 || back.sectionCode() != code || back.editor != index.editor ||
        back.runMode != index.runMode || back.language != index.language || back.length != index.length ||
        back.data != index.data)
        std::abort();
    return 0;
}
