#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/HeaderItem.h"

// The 160-byte running page-header layout, stored byte for byte in the
// project header and in every section record.
class HeaderLayout {
public:
    static constexpr std::size_t kSize = 160;
    static constexpr int kSlots = 8;

    // Layout types (byte 1). Any value of 2 or more counts as type 2.
    static constexpr std::uint8_t LayoutUnknown = 0;
    static constexpr std::uint8_t LayoutKVT = 1;
    static constexpr std::uint8_t LayoutCSC = 2;

    // Item numbers; slot k holds item k.
    static constexpr int ItemP = 1;      // project line
    static constexpr int ItemS = 2;      // section title
    static constexpr int ItemSNum = 3;   // section number
    static constexpr int ItemPg = 4;     // page
    static constexpr int ItemDt = 5;     // date
    static constexpr int ItemP2 = 6;     // second project line (type 2)

    static constexpr std::uint8_t kUnderlineBottom = 0x02;
    static constexpr std::uint8_t kUnderlineTop = 0x04;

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

    // Type 0 with the type-1 default items, both rules, 3 x 72.
    void reset();

    void clearItems();                      // zeroes all 8 slots, nothing else
    void setLayoutType(std::uint8_t type);  // type as given, that class's default items
    void setType(std::uint8_t type);        // setLayoutType only when the type changes

    // Item k = 1..8; items out of range read as 0.
    HeaderItem& item(int k) { return items[static_cast<std::size_t>(k - 1)]; }
    const HeaderItem& item(int k) const { return items[static_cast<std::size_t>(k - 1)]; }
    std::uint8_t itemColumns(int k) const;
    std::uint8_t itemRows(int k) const;

    // Brings rowCount in line with the items' row spans; true when it changed.
    bool recomputeRows();
    int copyItemGaps(const HeaderLayout& other);  // gaps of items 1-6; returns 1

    // 1 when item k stands gap(k) columns after its left neighbour (or
    // further, with atLeast); items without a neighbour always pass.
    int checkItemGap(int k, bool atLeast) const;
    int recomputeItemGap(int k);  // returns 1

    std::uint8_t underlineCode() const;  // 0 none, 1 top, 2 bottom, 3 both

    void packType1();
    void packType2();
    // Rebuild the layout of that type from its packed word (or the word given);
    // 1 when rebuilt, 0 when the word is 0 (the type's default items stay).
    int unpackType1();
    int unpackType2();
    int unpackType1(std::uint32_t word);
    int unpackType2(std::uint32_t word);

    // Converts this layout to the chosen header type's class when the classes
    // differ, keeping the other type's shape in its packed word. A chosen type
    // other than 1 or 2 becomes 1. Returns 1 when converted, else 0.
    int convertToType(std::uint8_t& chosenType);

    // Moves and stretches items to fill columnCount columns.
    void fitToLineLength();

    static int typeClass(std::uint8_t type) { return type >= 2 ? 2 : 1; }
    static int defaultItemCount(std::uint8_t type) { return typeClass(type) == 2 ? 6 : 5; }
    static const HeaderItem& defaultItem(std::uint8_t type, int k);  // k = 1..6
    static int leftNeighbour(std::uint8_t type, int k);             // 0 = none

    // 0-2 the type names by type class, 3-6 the rules by 3 + underline code.
    static const char* layoutName(int index);

    bool operator==(const HeaderLayout&) const = default;
};
