#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A text buffer split into lines at once (the list of contents reads its
// top and bottom files this way). A line runs to its line feed, without a
// carriage return right before it. A line feed must come within 255 bytes:
// when none does, splitting stops and the rest of the buffer becomes the
// last line, whole.
class FileParser {
public:
    static constexpr std::size_t kWindow = 255;

    FileParser(const char* buffer, std::size_t length);
    explicit FileParser(std::string_view text) : FileParser(text.data(), text.size()) {}

    std::vector<std::string> lines;
    std::size_t longestLine = 0;  // length of the longest line
};
