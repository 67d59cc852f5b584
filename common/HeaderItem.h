#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/ByteOrder.h"

// One item of a running page-header layout: a rectangle of whole cells.
// Widths and heights are 8-bit counts, as the record keeps them.
struct HeaderItem {
    static constexpr std::size_t kSize = 16;
    std::uint8_t code = 0;         // 16 + item number; 0 in an unused slot
    std::uint8_t reserved1 = 0;
    std::uint8_t gap = 0;          // blank columns to the left neighbour
    std::uint8_t alignment = 0;    // 1 left, 3 right
    std::uint8_t firstColumn = 0;  // counted from 1
    std::uint8_t firstRow = 0;
    std::uint8_t lastColumn = 0;   // inclusive
    std::uint8_t lastRow = 0;
    std::array<std::uint8_t, 8> reserved2{};

    static constexpr std::uint8_t kAlignLeft = 1;
    static constexpr std::uint8_t kAlignRight = 3;

    // 16 bytes; inline, as a layout reads six items and an index thousands
    // of layouts.
    void readFrom(const std::uint8_t* bytes) {
        code = bytes[0];
        reserved1 = bytes[1];
        gap = bytes[2];
        alignment = bytes[3];
        firstColumn = bytes[4];
        firstRow = bytes[5];
        lastColumn = bytes[6];
        lastRow = bytes[7];
        le::getBytes(bytes + 8, reserved2);
    }
    void writeTo(std::uint8_t* bytes) const {
        bytes[0] = code;
        bytes[1] = reserved1;
        bytes[2] = gap;
        bytes[3] = alignment;
        bytes[4] = firstColumn;
        bytes[5] = firstRow;
        bytes[6] = lastColumn;
        bytes[7] = lastRow;
        le::putBytes(bytes + 8, reserved2);
    }

    std::uint8_t columns() const;  // lastColumn - firstColumn + 1
    std::uint8_t rows() const;     // lastRow - firstRow + 1
    void setWidth(int n);
    void setHeight(int n);
    void moveToColumn(int column);  // keeps the width
    void moveToRow(int row);        // keeps the height

    bool operator==(const HeaderItem&) const = default;
};
