#include "document/TextBufferSink.h"

#include <algorithm>
#include <string>

int TextBufferSink::formattedLine(int lineCode, std::span<const Cell> line, int start, int length, int endFlag) {
    if (!writers_.target().hasBuffer()) return 1;
    const int size = static_cast<int>(line.size());
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    splitCellsToStrings(chars_, attrs_, line.data() + start, length);
    writers_.writeLegacyLine(chars_, attrs_, lineCode, endFlag);
    return 1;
}

TextBufferSink& textBufferSink() {
    static TextBufferSink sink(outputWriters());
    return sink;
}
