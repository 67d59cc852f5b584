/*
 * Copies the text and maps it byte by byte in place, so the length stays the same.
 */
#include "headers/AnsiUpperCase.h"

#include <cstdint>

std::string ansiUpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b >= 'a' && b <= 'z')
            c = static_cast<char>(b - 0x20);
        else if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
            c = static_cast<char>(b - 0x20);
        else if (b == 0x9A || b == 0x9C || b == 0x9E)
            c = static_cast<char>(b - 0x10);
        else if (b == 0xFF)
            c = static_cast<char>(0x9F);
    }
    return out;
}
