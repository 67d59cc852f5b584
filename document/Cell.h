#pragma once
// One character cell of a formatted line: the character (code page 437)
// first, then its attribute byte.  A cell line is an array of cells with a
// separate count; it is not terminated.
//
// The cell operations below are shared with the exporters, the header tools
// and the project window, which break cell lines into text lines.

#include <cstdint>
#include <string>
#include <string_view>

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

// Word-fitting copy of src[p..last] into dst[d..limit].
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
