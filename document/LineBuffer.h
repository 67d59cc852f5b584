#pragma once
// A line of cells being built: the running line of the formatter (72
// cells), a private rendering line (640 cells) or the header buffer's line
// (568 cells), with the stacked lines that go with it.

#include <vector>

#include "document/Cell.h"
#include "document/ExtraLines.h"

struct LineBuffer {
    static constexpr int kRunningCells = 72;
    static constexpr int kPrivateCells = 640;

    explicit LineBuffer(int capacity = kRunningCells);
    ~LineBuffer();
    LineBuffer(const LineBuffer&) = default;
    LineBuffer& operator=(const LineBuffer&) = default;

    int used = 0;
    int reserved = 0;
    ExtraLines extra;
    std::vector<Cell> cells;  // fixed at construction
    // Set when made or cleared: a private rendering then skips blanking
    // the cells again, and resets it.  Whoever writes cells of a line before
    // rendering into it apart sets it false.
    bool blank = true;

    int capacity() const { return static_cast<int>(cells.size()); }
    // Empty, every cell blank (0x20, 0x70), no stacked lines.
    void clear();
};
