#pragma once
// The bytes of a name of 1 to 16 bytes as two words, read in fixed-size
// pieces that overlap; with the size they tell the name apart.  The lexer
// takes them while the name still lies in its input, so that the parser's
// look-up of the name does not read back the copy it has just made.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace namewords {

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

}  // namespace namewords
