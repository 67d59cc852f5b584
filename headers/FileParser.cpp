/*
 * Splits the buffer in one forward pass, copying each line, so the lines outlive the buffer.
 */
#include "headers/FileParser.h"

#include <algorithm>
#include <cstring>

FileParser::FileParser(const char* buffer, std::size_t length) {
    if (buffer == nullptr) return;
    std::size_t pos = 0;
    while (pos < length) {
        // A line feed 254 bytes after pos is found; one at 255 is not.
        const std::size_t window = std::min(kWindow, length - pos);
        const void* lf = std::memchr(buffer + pos, '\n', window);
        if (lf == nullptr) {
            lines.emplace_back(buffer + pos, length - pos);
            longestLine = std::max(longestLine, lines.back().size());
            break;
        }
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer);
        std::size_t lineEnd = end;
        if (lineEnd > pos && buffer[lineEnd - 1] == '\r') --lineEnd;
        lines.emplace_back(buffer + pos, lineEnd - pos);
        longestLine = std::max(longestLine, lines.back().size());
        // A line feed at the buffer's end adds no empty last line.
        pos = end + 1;
    }
}
