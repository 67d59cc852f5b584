/*
 * Passes formatted lines on to the legacy line writer, whether they come as cells or as characters
 * with one attribute. Each entry point checks for an output buffer first and reports success even
 * when it drops the line.
 */
#include "document/output/TextBufferSink.h"

#include <algorithm>

int TextBufferSink::formattedLine(int lineCode, std::span<const Cell> line, int start, int length, int endFlag) {
    if (!writers_.target().hasBuffer()) return 1;
    const int size = static_cast<int>(line.size());
    // The range is forced inside the line: with 80 cells, start 70 and length 20 give 10 cells,
    // and a start past the end gives an empty line.
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    if (length == 0) {
        writers_.writeEmptyLine();
        return 1;
    }
    writers_.writeLegacyLine(line.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(length)), lineCode,
                             endFlag);
    return 1;
}

bool TextBufferSink::formattedText(int lineCode, int blanks, std::span<const Cell> text, int endFlag) {
    if (writers_.target().hasBuffer()) writers_.writeLegacyLine(std::max(blanks, 0), text, lineCode, endFlag);
    return true;
}

bool TextBufferSink::formattedChars(int, int blanks, std::string_view text, std::uint8_t attr, int) {
    if (writers_.target().hasBuffer()) writers_.writeLegacyChars(static_cast<std::size_t>(std::max(blanks, 0)), text, attr);
    return true;
}

TextBufferSink& textBufferSink() {
    static TextBufferSink sink(outputWriters());
    return sink;
}
