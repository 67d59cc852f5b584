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

// Marks the zero bytes of a word; the lowest mark is always a true one
// (a borrow only makes false marks above a true zero byte), and a word
// without a zero byte has none.
template <class Word>
constexpr Word zeroBytes(Word w) {
    constexpr Word ones = static_cast<Word>(0x0101010101010101ull);
    constexpr Word highs = static_cast<Word>(0x8080808080808080ull);
    return static_cast<Word>((w - ones) & ~w & highs);
}

// Copies n bytes, sizeof(Word) to twice that many, as the first and the
// last word (which overlap): no step per byte and nothing outside the n
// bytes touched.  Gives the two words' zero-byte marks or-ed together.
template <class Word>
[[gnu::always_inline]] inline Word copyEnds(char* to, const char* from, std::size_t n) {
    Word a;
    Word b;
    std::memcpy(&a, from, sizeof a);
    std::memcpy(&b, from + n - sizeof b, sizeof b);
    std::memcpy(to, &a, sizeof a);
    std::memcpy(to + n - sizeof b, &b, sizeof b);
    return static_cast<Word>(zeroBytes(a) | zeroBytes(b));
}

// Copies exactly n bytes (not overlapping) without a library call, for
// pieces of a few to a few dozen bytes: sixteen a step, the last step
// overlapping the one before, shorter ones as overlapping words.
[[gnu::always_inline]] inline void copyExact(char* __restrict to, const char* __restrict from, std::size_t n) {
    if (n >= 16) {
#if defined(__SSE2__)
        std::size_t i = 0;
        for (; i + 16 < n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16)));
#else
        std::memcpy(to, from, n);
#endif
    } else if (n >= 8) {
        copyEnds<std::uint64_t>(to, from, n);
    } else if (n >= 4) {
        copyEnds<std::uint32_t>(to, from, n);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

namespace detail {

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
