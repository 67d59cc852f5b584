/*
 * Fills, copies, packs and splits runs of character cells, and breaks long runs into lines at
 * blanks. fitCells and wrapCells share the break rule in fitEnd and differ in their output, cells
 * or bare characters. Both move p forward, so a caller can go on from there for the next line, but
 * they also overwrite limit, which must be set again before each call.
 */
#include "common/Cell.h"

#include <algorithm>
#include <cstring>

Cell* fillCells(Cell* cells, std::uint8_t ch, std::uint8_t attr, int n) {
    for (int i = 0; i < n; ++i) cells[i] = Cell{ch, attr};
    return cells + std::max(n, 0);
}

Cell* replaceCellChar(Cell* cells, std::uint8_t oldCh, std::uint8_t newCh, int n) {
    for (int i = 0; i < n; ++i) {
        if (cells[i].ch == oldCh) cells[i].ch = newCh;
    }
    return cells + std::max(n, 0);
}

int copyCells(Cell* dst, const Cell* src, int n) {
    if (n <= 0) return 0;
    // memmove, because source and destination may overlap, as when cells shift within one line.
    std::memmove(dst, src, static_cast<std::size_t>(n) * sizeof(Cell));
    return n;
}

Cell* packCells(Cell* cells, std::string_view text, std::uint8_t attr, int n) {
    const int count = std::clamp(n, 0, static_cast<int>(text.size()));
    packCellsInline(cells, text.data(), attr, count);
    return cells + count;
}

void cellsToString(std::string& text, const Cell* cells, int n) {
    text.resize(static_cast<std::size_t>(std::max(n, 0)));
    unpackCellChars(text.data(), cells, n);
}

const Cell* unpackCellChars(char* text, const Cell* cells, int n) {
    // A char pointer may alias the cells, so __restrict promises the compiler that the two areas
    // are separate; callers must keep to that.
    char* __restrict out = text;
    const Cell* __restrict in = cells;
    for (int i = 0; i < n; ++i) out[i] = static_cast<char>(in[i].ch);
    return cells + std::max(n, 0);
}

const Cell* splitCells(char* chars, char* attrs, const Cell* cells, int n) {
    for (int i = 0; i < n; ++i) {
        chars[i] = static_cast<char>(cells[i].ch);
        attrs[i] = static_cast<char>(cells[i].attr);
    }
    return cells + std::max(n, 0);
}

void splitCellsToStrings(std::string& chars, std::string& attrs, const Cell* cells, int n) {
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    chars.resize(count);
    attrs.resize(count);
    char* c = chars.data();
    char* a = attrs.data();
    for (std::size_t i = 0; i < count; ++i) {
        c[i] = static_cast<char>(cells[i].ch);
        a[i] = static_cast<char>(cells[i].attr);
    }
}

int insertString(std::string& text, std::string_view insertion, int position, int capacity) {
    if (position < 0 || position >= capacity - 1) return 0;
    // The extra 1 is the terminator: with capacity 10, a text of 6 takes an insertion of 3 but not
    // of 4.
    if (text.size() + insertion.size() + 1 > static_cast<std::size_t>(std::max(capacity, 0))) return 0;
    const std::size_t at = std::min(static_cast<std::size_t>(position), text.size());
    text.insert(at, insertion);
    return 1;
}

namespace {

// Where a fitting copy of src[p..last] into a room of (limit - d + 1) cells
// ends: the index of the last cell to copy, p - 1 for nothing.
int fitEnd(const Cell* src, int p, int last, int room, bool cut) {
    if (last - p + 1 <= room) return last;
    const int e = p + room - 1;
    // e + 1 is still within last here, because the rest is longer than the room. For "ab cdef"
    // from p = 0, room 5 gives e = 4 inside the word and the search goes back to the blank at 2;
    // room 2 ends at 1, as a blank follows.
    if (isBreakBlank(src[e + 1].ch) || isBreakBlank(src[e].ch)) return e;
    for (int j = e - 1; j > p; --j) {
        if (isBreakBlank(src[j].ch)) return j;
    }
    return cut ? e : p - 1;
}

}  // namespace

int fitCells(const Cell* src, int& p, int last, Cell* dst, int d, int& limit, bool cut) {
    if (p > last) {
        limit = d - 1;
        return 1;
    }
    if (limit < d) {
        limit = d - 1;
        return 0;
    }
    const int end = fitEnd(src, p, last, limit - d + 1, cut);
    // When fitEnd returns p - 1 the count is 0, limit becomes d - 1 and p stays where it was.
    copyCellsApart(dst + d, src + p, end - p + 1);
    limit = d + (end - p);
    if (end == last) {
        p = last + 1;
        return 1;
    }
    if (end >= p) p = end + 1;
    return 0;
}

int wrapCells(const Cell* src, int& p, int last, char* dest, int& limit, bool cut) {
    if (p > last) {
        limit = -1;
        return 1;
    }
    if (limit < 0) {
        limit = -1;
        return 0;
    }
    // limit is the last usable index, so the room is one more.
    const int end = fitEnd(src, p, last, limit + 1, cut);
    unpackCellChars(dest, src + p, end - p + 1);
    limit = end - p;
    if (end == last) {
        p = last + 1;
        return 1;
    }
    if (end >= p) p = end + 1;
    return 0;
}
