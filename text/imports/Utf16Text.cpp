/*
 * Turns UTF-16 bytes of either byte order into UTF-8: toUtf8 reads the order off the mark, joins
 * the bytes into 16-bit units, pairs surrogates and hands each code point to appendUtf8.
 */
#include "text/imports/Utf16Text.h"

#include <cstdint>

namespace {
constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

bool Utf16Text::hasByteOrderMark(std::string_view b) {
    return b.size() >= 2 && ((b[0] == '\xFF' && b[1] == '\xFE') || (b[0] == '\xFE' && b[1] == '\xFF'));
}

std::optional<std::string> Utf16Text::toUtf8(std::string_view b) {
    if (!hasByteOrderMark(b)) return std::nullopt;
    // FF first means the low byte of each unit comes first; unitAt swaps its two indexes by this
    // flag. It reads b[i + 1], so callers check that i + 1 is inside the text.
    const bool little = b[0] == '\xFF';
    auto unitAt = [&](std::size_t i) {
        const auto lo = static_cast<std::uint8_t>(b[little ? i : i + 1]);
        const auto hi = static_cast<std::uint8_t>(b[little ? i + 1 : i]);
        return static_cast<char16_t>(hi << 8 | lo);
    };
    std::string out;
    out.reserve(b.size() / 2);
    std::size_t i = 2;
    while (i + 1 < b.size()) {
        const char16_t u = unitAt(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < b.size()) {
            const char16_t v = unitAt(i);
            // The second unit is consumed only when it completes a pair, otherwise the next turn
            // reads it by itself. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            if (v >= 0xDC00 && v <= 0xDFFF) {
                i += 2;
                appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00));
                continue;
            }
        }
        appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    // The loop needs two bytes per unit, so i stops short of the end only when one byte is left
    // over.
    if (i < b.size()) appendUtf8(out, kReplacement);
    return out;
}
