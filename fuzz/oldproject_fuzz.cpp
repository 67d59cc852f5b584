// The readers of old-generation projects: a ".res" chunk file with its
// header definition, and ".prj" section records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/HeaderLayout.h"
#include "store/KVTPIO.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

template <std::size_t N>
bool terminated(const std::array<char, N>& field) {
    for (char c : field)
        if (c == '\0') return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // As a resource file: every chunk taken lies inside the data, and a
    // header definition gives a layout inside the grid or none.
    std::vector<KVTPIO::ResourceChunk> chunks;
    if (KVTPIO::parseResourceChunks(input, chunks)) {
        require(chunks.size() <= static_cast<std::size_t>(KVTPIO::kMaxResourceChunks));
        for (const KVTPIO::ResourceChunk& chunk : chunks) {
            require(chunk.offset <= size && chunk.length <= size - chunk.offset);
            HeaderLayout layout;
            layout.reset();
            const HeaderLayout before = layout;
            if (!KVTPIO::convertOldHeaderDefinition(input.substr(chunk.offset, chunk.length), layout)) {
                require(layout == before);
                continue;
            }
            require(layout.rowCount >= 1 && layout.rowCount <= 10);
            require(layout.columnCount >= 1 && layout.columnCount <= 160);
            for (int k = 1; k <= 5; ++k) {
                const HeaderItem& item = layout.item(k);
                require(item.firstColumn >= 1 && item.firstColumn <= item.lastColumn && item.lastColumn <= 160);
                require(item.firstRow >= 1 && item.firstRow <= item.lastRow && item.lastRow <= 10);
            }
        }
    }

    // As a project file: whole records only; the entry's texts stay
    // terminated inside their fields.
    constexpr std::size_t kRecord = 791;
    for (std::size_t at = 0; size - at >= kRecord; at += kRecord) {
        SectionEntry entry;
        std::string fileName;
        std::string folder;
        KVTPIO::decodeOldSectionRecord(input.substr(at, kRecord), entry, fileName, folder);
        require(terminated(entry.number) && terminated(entry.title) && terminated(entry.fileName));
        require(fileName.size() <= 255 && folder.size() <= 255);
    }
    return 0;
}
