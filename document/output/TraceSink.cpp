/*
 * Cuts the wanted range out of a formatted line, reduces its cells to characters and hands them to
 * the shared writers' trace file.
 */
#include "document/output/TraceSink.h"

#include <algorithm>
#include <string>

int TraceSink::formattedLine(int, std::span<const Cell> line, int start, int length, int) {
    const int size = static_cast<int>(line.size());
    start = std::clamp(start, 0, size);
    // Limited by what remains after start, so the read stays within the cells.
    length = std::clamp(length, 0, size - start);
    std::string chars;
    cellsToString(chars, line.data() + start, length);
    writers_.writeTraceLine(chars);
    return 1;
}

TraceSink& traceSink() {
    static TraceSink sink(outputWriters());
    return sink;
}
