#pragma once
// One character cell of a formatted line: the character (code page 437)
// first, then its attribute byte.  A cell line is an array of cells with a
// separate count; it is not terminated.
//
// The cell operations below are shared with the exporters, the header tools
// and the project window, which break cell lines into text lines.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct Cell {
    std::uint8_t ch = 0x20;
    std::uint8_t attr = 0x70;

    friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 2);

namespace cellattr {
inline constexpr std::uint8_t kBlank = 0x70;          // padding, and headings by default
inline constexpr std::uint8_t kText = 0x10;           // base text attribute
inline constexpr std::uint8_t kTerm = 0x20;           // bit: term
inline constexpr std::uint8_t kHeadingMark = 0x60;    // header buffer only: underline with the heading
inline constexpr std::uint8_t kUnderline = 0x80;      // bit: underline
}  // namespace cellattr

namespace cellchar {
inline constexpr std::uint8_t kBlank = 0x20;
inline constexpr std::uint8_t kHardBlank = 0xFA;      // a blank that is kept
inline constexpr std::uint8_t kFiller = 0xB6;         // joins runs without a blank; cut at line ends
inline constexpr std::uint8_t kLineBreak = 0xB7;      // the source text began a new input line here
}  // namespace cellchar

// Blank for word breaking and for trimming line ends: 0x20 and 0xFA.
inline bool isBreakBlank(std::uint8_t c) { return c == cellchar::kBlank || c == cellchar::kHardBlank; }

// n cells of one character and attribute; returns the end.
Cell* fillCells(Cell* cells, std::uint8_t ch, std::uint8_t attr, int n);

// In n cells every old character becomes the new one; attributes stay.
Cell* replaceCellChar(Cell* cells, std::uint8_t oldCh, std::uint8_t newCh, int n);

// Copies n cells; returns n.
int copyCells(Cell* dst, const Cell* src, int n);

// The short copies of the formatter, inline: a line's cells are a few to a
// few dozen, and a library call with its size checks costs more than the
// bytes.  Neither touches a cell outside the n given.

// The first and the last sizeof(Word) bytes of n cells (n at least that
// many cells), which between them cover all n.
template <class Word>
inline void copyCellsEnds(Cell* __restrict dst, const Cell* __restrict src, int n) {
    constexpr int k = static_cast<int>(sizeof(Word) / sizeof(Cell));
    Word a;
    Word b;
    std::memcpy(&a, src, sizeof a);
    std::memcpy(&b, src + n - k, sizeof b);
    std::memcpy(static_cast<void*>(dst), &a, sizeof a);
    std::memcpy(static_cast<void*>(dst + n - k), &b, sizeof b);
}

// Copies n cells between cells that do not overlap.
inline void copyCellsApart(Cell* __restrict dst, const Cell* __restrict src, int n) {
#if defined(__SSE2__)
    if (n >= 8) {
        // Eight cells a step; a last short step overlaps the one before.
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
            __asm__("");  // keeps the compiler from turning the loop back into a memcpy call
        }
        if (i < n) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 8),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - 8)));
        }
        return;
    }
#endif
    if (n >= 4) {
        copyCellsEnds<std::uint64_t>(dst, src, n);
    } else if (n >= 2) {
        copyCellsEnds<std::uint32_t>(dst, src, n);
    } else if (n == 1) {
        dst[0] = src[0];
    }
}

// n characters as cells of one attribute.
[[gnu::always_inline]] inline void packCellsInline(Cell* __restrict cells, const char* __restrict text, std::uint8_t attr, int n) {
    int i = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i a = _mm_set1_epi8(static_cast<char>(attr));
        const auto step = [&](int at) {
            const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + at), _mm_unpacklo_epi8(c, a));
        };
        for (; i + 8 <= n; i += 8) step(i);
        if (i < n) step(n - 8);
        return;
    }
#endif
    for (; i < n; ++i) cells[i] = Cell{static_cast<std::uint8_t>(text[i]), attr};
}

// The first n characters of the text as cells of one attribute (never more
// than the text holds); returns the end of the cells written.
Cell* packCells(Cell* cells, std::string_view text, std::uint8_t attr, int n);

// The n characters of the cells as the whole text (NUL bytes included).
void cellsToString(std::string& text, const Cell* cells, int n);

// The n characters without terminator; returns the end of the cells read.
const Cell* unpackCellChars(char* text, const Cell* cells, int n);

// Characters and attribute bytes into two arrays, no terminators; returns
// the end of the cells read.
const Cell* splitCells(char* chars, char* attrs, const Cell* cells, int n);

// As splitCells, into two whole texts.
void splitCellsToStrings(std::string& chars, std::string& attrs, const Cell* cells, int n);

// Inserts `insertion` at `position` of a text that must stay within
// `capacity` bytes with its terminator; a position at or past the end
// appends.  1 when done; 0 (text unchanged) when it would not fit or the
// position is negative or at least capacity - 1.
int insertString(std::string& text, std::string_view insertion, int position, int capacity);

// Word-fitting copy of src[p..last] into dst[d..limit] (separate cells).
// - When the rest fits, all of it is copied.
// - Otherwise the copy stops at e = p + (limit - d) when the cell at e or the
//   one after it is a blank, else after the nearest blank before e that lies
//   after p; with no such blank the word is cut at e when `cut` is set, else
//   nothing is copied.
// On return limit is the index of the last cell written (d - 1 when none).
// Result 1 when the copy reached `last` (p is then last + 1); otherwise 0,
// with p moved past what was copied.  A limit below d copies nothing.
int fitCells(const Cell* src, int& p, int last, Cell* dst, int d, int& limit, bool cut);

// The same rule copying characters only: dest[0..limit] is the room; on
// return limit is the index of the last character written (-1 when none).
int wrapCells(const Cell* src, int& p, int last, char* dest, int& limit, bool cut);
