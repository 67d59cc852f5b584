#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// One item of a running page-header layout: a rectangle of whole cells.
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

    void readFrom(const std::uint8_t* bytes);  // 16 bytes
    void writeTo(std::uint8_t* bytes) const;   // 16 bytes
};

// The 160-byte running page-header layout, stored byte for byte in the
// project header and in every section record.
class HeaderLayout {
public:
    static constexpr std::size_t kSize = 160;
    static constexpr int kSlots = 8;

    std::uint8_t underlineBits = 0;
    std::uint8_t layoutType = 0;
    std::uint16_t reserved2 = 0;
    std::uint8_t rowCount = 0;
    std::uint8_t columnCount = 0;
    std::uint8_t itemCount = 0;
    std::uint8_t reserved7 = 0;
    std::array<HeaderItem, kSlots> items{};  // items[k-1] holds item k
    std::array<std::uint8_t, 16> reserved136{};
    std::uint32_t packedType1 = 0;
    std::uint32_t packedType2 = 0;

    void readFrom(const std::uint8_t* bytes);  // 160 bytes, little-endian
    void writeTo(std::uint8_t* bytes) const;   // 160 bytes, little-endian

    void reset();

    bool operator==(const HeaderLayout&) const = default;
};
