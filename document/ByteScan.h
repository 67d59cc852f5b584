#pragma once
// Searches and copies over short byte ranges (a few to a hundred bytes) in
// buffers that may be read, and written, a little past the range's end.
// Library calls cost more than the bytes on such ranges; these take whole
// sixteen-byte steps instead, and mask what lies past the end.

#include <bit>
#include <cstddef>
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
    const __m128i needle = _mm_set1_epi8(c);
    for (std::size_t q = from; q < to; q += kStep) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + q));
        const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, needle)));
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

// Copies exactly N bytes (a multiple of sixteen) in fixed steps, without a
// call or a branch on the length.
template <std::size_t N>
[[gnu::always_inline]] inline void copyFixed(char* to, const char* from) {
    static_assert(N % kStep == 0);
    for (std::size_t q = 0; q < N; q += kStep) std::memcpy(to + q, from + q, kStep);
}

// n rounded up to whole steps: what copy() reads and writes.
constexpr std::size_t stepped(std::size_t n) { return (n + kStep - 1) & ~(kStep - 1); }

}  // namespace bytescan
