#include "common/HeaderItem.h"

namespace {
// Column and row bytes wrap as the record's 8-bit fields do.
std::uint8_t byte(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
}  // namespace

void HeaderItem::readFrom(const std::uint8_t* bytes) {
    code = bytes[0];
    reserved1 = bytes[1];
    gap = bytes[2];
    alignment = bytes[3];
    firstColumn = bytes[4];
    firstRow = bytes[5];
    lastColumn = bytes[6];
    lastRow = bytes[7];
    for (std::size_t i = 0; i < reserved2.size(); ++i) reserved2[i] = bytes[8 + i];
}

void HeaderItem::writeTo(std::uint8_t* bytes) const {
    bytes[0] = code;
    bytes[1] = reserved1;
    bytes[2] = gap;
    bytes[3] = alignment;
    bytes[4] = firstColumn;
    bytes[5] = firstRow;
    bytes[6] = lastColumn;
    bytes[7] = lastRow;
    for (std::size_t i = 0; i < reserved2.size(); ++i) bytes[8 + i] = reserved2[i];
}

std::uint8_t HeaderItem::columns() const { return byte(lastColumn - firstColumn + 1); }

std::uint8_t HeaderItem::rows() const { return byte(lastRow - firstRow + 1); }

void HeaderItem::setWidth(int n) { lastColumn = byte(firstColumn + n - 1); }

void HeaderItem::setHeight(int n) { lastRow = byte(firstRow + n - 1); }

void HeaderItem::moveToColumn(int column) {
    lastColumn = byte(column + (lastColumn - firstColumn));
    firstColumn = byte(column);
}

void HeaderItem::moveToRow(int row) {
    lastRow = byte(row + (lastRow - firstRow));
    firstRow = byte(row);
}
