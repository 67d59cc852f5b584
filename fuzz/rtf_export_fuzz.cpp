// The RTF export of any section text: whatever the lines hold, the document
// is one balanced group and holds nothing but printable ASCII.  The last
// byte picks the options (numbered lists, first header row, French, a
// chosen font).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/SectionExportOptions.h"
#include "text/exports/SectionRtfExport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::uint8_t pick = size > 0 ? data[size - 1] : 0;
    SectionExportOptions options;
    options.numberedLists = pick & 1;
    options.firstHeaderRow = (pick >> 1) & 1;
    std::vector<std::string> lines;
    const int result = exportSectionRtf(text, (pick >> 2) & 1, (pick & 8) ? nullptr : &options,
                                        (pick & 16) ? "Arial {x};" : "", pick >> 5, lines);
    if (result != 0) return 0;
    int depth = 0;
    bool closed = false;
    for (const std::string& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            // A line may hold a line end of its own; nothing else below blank.
            if ((c < 0x20 && c != '\n') || c > 0x7F || closed) std::abort();
            if (c == '\\') {
                ++i;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth < 0) std::abort();
                closed = depth == 0;
            }
        }
    }
    if (depth != 0 || !closed) std::abort();
    return 0;
}
