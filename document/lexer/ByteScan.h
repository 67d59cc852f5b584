#pragma once
// Searches and copies over short byte ranges (a few to a hundred bytes).
// Library calls cost more than the bytes on such ranges.  find() and the
// copies take whole sixteen-byte steps in buffers that may be read, and
// written, a little past the range's end; findByte() reads only inside its
// range (its last step overlaps the one before).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bytescan {

constexpr std::size_t kStep = 16;
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// The first c in s[from, to), npos when none.  Sixteen bytes from any
// position before `to` must be readable.
[[gnu::always_inline]] inline std::size_t find(const char* s, std::size_t from, std::size_t to, char c) {
#if defined(__SSE2__)
    // Thirty-two bytes a step, so that most short ranges take one step and
    // the loop's end is seldom guessed wrong.  The second half is read only
    // where it starts inside the range; else the first is looked at twice
    // (its hits then come first).
    const __m128i needle = _mm_set1_epi8(c);
    for (std::size_t q = from; q < to; q += 2 * kStep) {
        const std::size_t second = q + kStep < to ? q + kStep : q;
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + q));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + second));
        const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(first, needle))) |
                              (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(next, needle))) << kStep);
        if (hits != 0) {
            const std::size_t at = q + static_cast<std::size_t>(std::countr_zero(hits));
            return at < to ? at : npos;
        }
    }
    return npos;
#else
    for (std::size_t q = from; q < to; ++q)
        if (s[q] == c) return q;
    return npos;
#endif
}

// Copies n bytes from `from` to `to` (not overlapping) in sixteen-byte steps:
// up to fifteen bytes past n are read from `from` and written to `to`.
[[gnu::always_inline]] inline void copy(char* to, const char* from, std::size_t n) {
    for (std::size_t q = 0; q < n; q += kStep) std::memcpy(to + q, from + q, kStep);
}

// As copy(), and tells whether c is among the n bytes copied (the bytes
// past n are not looked at): the copy sees every byte anyway.
[[gnu::always_inline]] inline bool copyFinding(char* to, const char* from, std::size_t n, char c) {
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(c);
    unsigned found = 0;
    std::size_t q = 0;
    for (; q + kStep <= n; q += kStep) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + q), chunk);
        found |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, needle)));
    }
    if (q < n) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + q), chunk);
        const unsigned inside = (1u << (n - q)) - 1;
        found |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, needle))) & inside;
    }
    return found != 0;
#else
    copy(to, from, n);
    return std::memchr(from, c, n) != nullptr;
#endif
}

// Copies exactly N bytes (a multiple of sixteen) in fixed steps, without a
// call or a branch on the length.
template <std::size_t N>
[[gnu::always_inline]] inline void copyFixed(char* to, const char* from) {
    static_assert(N % kStep == 0);
    for (std::size_t q = 0; q < N; q += kStep) std::memcpy(to + q, from + q, kStep);
}

// n rounded up to whole steps: what copy() reads and writes.
constexpr std::size_t stepped(std::size_t n) { return (n + kStep - 1) & ~(kStep - 1); }

namespace detail {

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

}  // namespace detail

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
        if (const char* hit = detail::findInWords<std::uint64_t>(p, p + 8, c)) return hit;
#endif
    if (end - p >= 8) return detail::findInWords<std::uint64_t>(p, end, c);
    if (end - p >= 4) return detail::findInWords<std::uint32_t>(p, end, c);
    for (; p < end; ++p)
        if (*p == c) return p;
    return nullptr;
}

}  // namespace bytescan
