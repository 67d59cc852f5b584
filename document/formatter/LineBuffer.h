#pragma once
// A line of cells being built: the running line of the formatter (72
// cells), a private rendering line (640 cells) or the header buffer's line
// (568 cells), with the stacked lines that go with it.
//
// On the running and private lines every cell from `used` on is blank:
// whatever leaves the line is blanked, so emptying a line blanks only its
// used part.  (The header buffer's line keeps stale cells past `used`; they
// are never read.)

#include <vector>

#include "common/Cell.h"
#include "document/formatter/ExtraLines.h"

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

    int capacity() const { return static_cast<int>(cells.size()); }
    // Empty, every cell blank (0x20, 0x70), no stacked lines.
    void clear();
    // The same on a line whose cells past `used` are blank: only the used
    // cells are blanked again.
    void clearUsed();
};
