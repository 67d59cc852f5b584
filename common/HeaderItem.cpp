/*
 * Resizes and moves a rectangle of cells with inclusive edges: a resize keeps the first edge, a
 * move keeps the size.
 */
#include "common/HeaderItem.h"

namespace {
// Column and row bytes wrap as the record's 8-bit fields do.
std::uint8_t byte(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
}  // namespace

std::uint8_t HeaderItem::columns() const { return byte(lastColumn - firstColumn + 1); }

std::uint8_t HeaderItem::rows() const { return byte(lastRow - firstRow + 1); }

void HeaderItem::setWidth(int n) { lastColumn = byte(firstColumn + n - 1); }

void HeaderItem::setHeight(int n) { lastRow = byte(firstRow + n - 1); }

void HeaderItem::moveToColumn(int column) {
    // The last edge goes first, as it needs the old firstColumn: 27-55 moved to 30 becomes 30-58.
    lastColumn = byte(column + (lastColumn - firstColumn));
    firstColumn = byte(column);
}

void HeaderItem::moveToRow(int row) {
    lastRow = byte(row + (lastRow - firstRow));
    firstRow = byte(row);
}
