#pragma once
// The bytes of a name of 1 to 16 bytes as two words; with the size they
// tell the name apart.  The lexer takes them while the name still lies in
// its input, so that the parser's look-up of the name does not read back
// the copy it has just made.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace namewords {

// Read in fixed-size pieces that overlap (a hash's input: any spread will
// do).
[[gnu::always_inline]] inline void of(const char* p, std::size_t n, std::uint64_t& low, std::uint64_t& high) {
    if (n >= 8) {
        std::memcpy(&low, p, 8);
        std::memcpy(&high, p + n - 8, 8);
        return;
    }
    high = 0;
    if (n >= 4) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        low = first | (std::uint64_t{last} << 32);
        return;
    }
    low = n == 0 ? 0
                 : static_cast<std::uint8_t>(p[0]) | (std::uint64_t{static_cast<std::uint8_t>(p[n / 2])} << 8) |
                       (std::uint64_t{static_cast<std::uint8_t>(p[n - 1])} << 16);
}

// The low n bytes of a word set (n from 0 to 8).
inline constexpr std::array<std::uint64_t, 9> kByteMask = {
    0, 0xFFull, 0xFFFFull, 0xFFFFFFull, 0xFFFFFFFFull, 0xFFFFFFFFFFull, 0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFull,
    ~std::uint64_t{0}};

// A tag name's words: its first eight bytes and its next eight, the bytes
// past the name zero.  `p` is followed by sixteen readable bytes, so that
// the words are read whole and masked: no branch on the name's length,
// which changes from token to token.
[[gnu::always_inline]] inline void ofPadded(const char* p, std::size_t n, std::uint64_t& low, std::uint64_t& high) {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::memcpy(&first, p, 8);
    std::memcpy(&second, p + 8, 8);
    low = first & kByteMask[n < 8 ? n : 8];
    high = second & kByteMask[n > 8 ? n - 8 : 0];
}

// The same words for a name of at most 16 bytes with nothing readable past it.
inline void ofBytes(const char* p, std::size_t n, std::uint64_t& low, std::uint64_t& high) {
    std::array<char, 16> padded{};
    std::memcpy(padded.data(), p, n < padded.size() ? n : padded.size());
    ofPadded(padded.data(), n, low, high);
}

}  // namespace namewords
