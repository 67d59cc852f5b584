#pragma once
// The first occurrence of a byte in a short range.  The parser asks this of
// every piece of character data, mostly a few to 80 bytes: a library call
// with its size classes costs more there than the search.  Reads only
// inside [p, end): a range that is not a whole number of steps ends with a
// step that overlaps the one before.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bytescan_detail {

// Marks the zero bytes of a word; the lowest mark is always a true one
// (a borrow only makes false marks above a true zero byte).
template <class Word>
constexpr Word zeroBytes(Word w) {
    constexpr Word ones = static_cast<Word>(0x0101010101010101ull);
    constexpr Word highs = static_cast<Word>(0x8080808080808080ull);
    return static_cast<Word>((w - ones) & ~w & highs);
}

template <class Word>
inline const char* findInWords(const char* p, const char* end, char c) {
    constexpr Word ones = static_cast<Word>(0x0101010101010101ull);
    const Word pattern = static_cast<Word>(ones * static_cast<std::uint8_t>(c));
    Word first = 0;
    Word last = 0;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, end - sizeof last, sizeof last);
    if (const Word z = zeroBytes<Word>(first ^ pattern)) return p + __builtin_ctzll(z) / 8;
    if (const Word z = zeroBytes<Word>(last ^ pattern)) return end - sizeof last + __builtin_ctzll(z) / 8;
    return nullptr;
}

}  // namespace bytescan_detail

// The first `c` in [p, end), or null.
inline const char* findByte(const char* p, const char* end, char c) {
    [[maybe_unused]] const std::size_t n = static_cast<std::size_t>(end - p);
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i wanted = _mm_set1_epi8(c);
        const char* const last = end - 16;
        for (; p < last; p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted))))
                return p + __builtin_ctz(mask);
        }
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
        return mask != 0 ? last + __builtin_ctz(mask) : nullptr;
    }
#else
    for (; end - p >= 16; p += 8)
        if (const char* hit = bytescan_detail::findInWords<std::uint64_t>(p, p + 8, c)) return hit;
#endif
    if (end - p >= 8) return bytescan_detail::findInWords<std::uint64_t>(p, end, c);
    if (end - p >= 4) return bytescan_detail::findInWords<std::uint32_t>(p, end, c);
    for (; p < end; ++p)
        if (*p == c) return p;
    return nullptr;
}
