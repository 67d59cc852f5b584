/*
 * Converts the page-header layout between its fields and its 160 stored bytes, and supplies the
 * built-in item rectangles. readFrom and writeTo mirror each other, reserved bytes included, so a
 * layout that is read and written back keeps its bytes. setLayoutType copies a table row into each
 * item slot, while reset clears everything around it first. The tables hold item k at index k - 1,
 * and the lookups answer a number outside 1 to 6 with an empty item or 0.
 */
#include "headers/HeaderLayout.h"

namespace {

// Eight items of 16 bytes follow the 8 leading bytes, so they end at 136; 16 reserved bytes lead
// to 152, and two 4-byte words complete the 160.
constexpr std::size_t kItemsOffset = 8;
constexpr std::size_t kReserved136Offset = 136;
constexpr std::size_t kPacked1Offset = 152;
constexpr std::size_t kPacked2Offset = 156;

HeaderItem makeItem(int k, int firstColumn, int lastColumn, int firstRow, int lastRow, int gap,
                    std::uint8_t alignment) {
    HeaderItem it;
    it.code = static_cast<std::uint8_t>(16 + k);
    it.gap = static_cast<std::uint8_t>(gap);
    it.alignment = alignment;
    it.firstColumn = static_cast<std::uint8_t>(firstColumn);
    it.firstRow = static_cast<std::uint8_t>(firstRow);
    it.lastColumn = static_cast<std::uint8_t>(lastColumn);
    it.lastRow = static_cast<std::uint8_t>(lastRow);
    return it;
}

constexpr std::uint8_t L = HeaderItem::kAlignLeft;
constexpr std::uint8_t R = HeaderItem::kAlignRight;

// Built-in layouts, items P, S, S#, Pg, Dt, P2.
const std::array<HeaderItem, 6> kDefaults1 = {
    makeItem(1, 1, 25, 1, 3, 0, L),  makeItem(2, 27, 55, 1, 3, 1, L),
    makeItem(3, 57, 72, 1, 1, 1, L), makeItem(4, 57, 72, 2, 2, 1, L),
    makeItem(5, 57, 72, 3, 3, 1, L), HeaderItem{},
};
// Three rows of two items: Dt and S# in row 1, P and S in row 2, P2 and Pg in row 3. Each
// right-hand item starts after its one-column gap, as S at 22 after P ends at 20.
const std::array<HeaderItem, 6> kDefaults2 = {
    makeItem(1, 1, 20, 2, 2, 0, L),  makeItem(2, 22, 72, 2, 2, 1, R),
    makeItem(3, 51, 72, 1, 1, 1, R), makeItem(4, 66, 72, 3, 3, 1, R),
    makeItem(5, 1, 49, 1, 1, 0, L),  makeItem(6, 1, 64, 3, 3, 0, L),
};

// Left neighbour of each item by type class; 0 = none.
constexpr std::array<int, 6> kNeighbours1 = {0, 1, 2, 2, 2, 0};
// These must agree with the rectangles above: S# stands beside Dt (5) and Pg beside P2 (6),
// whereas in the first table both stand beside S (2).
constexpr std::array<int, 6> kNeighbours2 = {0, 1, 5, 6, 0, 0};

constexpr std::array<const char*, 7> kLayoutNames = {
    "LayoutUnknown", "LayoutKVT",         "LayoutCSC",
    "No Lines",      "Top Underlined",    "Bottom Underlined",
    "Top/Bottom Underlined",
};

// Bytes are placed by shifting, so the stored order does not depend on the machine's own.
void putU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void putU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

std::uint16_t getU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t getU32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

// Nothing is checked here: the caller must supply 160 readable bytes, and counts or columns out of
// range are taken over as they are.
void HeaderLayout::readFrom(const std::uint8_t* bytes) {
    underlineBits = bytes[0];
    layoutType = bytes[1];
    reserved2 = getU16(bytes + 2);
    rowCount = bytes[4];
    columnCount = bytes[5];
    itemCount = bytes[6];
    reserved7 = bytes[7];
    for (std::size_t k = 0; k < items.size(); ++k)
        items[k].readFrom(bytes + kItemsOffset + HeaderItem::kSize * k);
    for (std::size_t i = 0; i < reserved136.size(); ++i) reserved136[i] = bytes[kReserved136Offset + i];
    packedType1 = getU32(bytes + kPacked1Offset);
    packedType2 = getU32(bytes + kPacked2Offset);
}

void HeaderLayout::writeTo(std::uint8_t* bytes) const {
    bytes[0] = underlineBits;
    bytes[1] = layoutType;
    putU16(bytes + 2, reserved2);
    bytes[4] = rowCount;
    bytes[5] = columnCount;
    bytes[6] = itemCount;
    bytes[7] = reserved7;
    for (std::size_t k = 0; k < items.size(); ++k)
        items[k].writeTo(bytes + kItemsOffset + HeaderItem::kSize * k);
    for (std::size_t i = 0; i < reserved136.size(); ++i) bytes[kReserved136Offset + i] = reserved136[i];
    putU32(bytes + kPacked1Offset, packedType1);
    putU32(bytes + kPacked2Offset, packedType2);
}

void HeaderLayout::reset() {
    underlineBits = kUnderlineBottom | kUnderlineTop;
    layoutType = LayoutUnknown;
    reserved2 = 0;
    rowCount = 3;
    columnCount = 72;
    itemCount = 5;
    reserved7 = 1;
    packedType1 = 0;
    packedType2 = 0;
    // Has to come before setLayoutType, which fills the default items and would otherwise have its
    // work wiped out. That call also replaces the item count set above.
    clearItems();
    setLayoutType(LayoutUnknown);
    reserved136.fill(0);
}

void HeaderLayout::clearItems() { items.fill(HeaderItem{}); }

void HeaderLayout::setLayoutType(std::uint8_t type) {
    layoutType = type;
    const int count = defaultItemCount(type);
    // A type with fewer items than the one before leaves old rectangles in the higher slots, so
    // itemCount decides how many are valid.
    itemCount = static_cast<std::uint8_t>(count);
    // Only the item fields are loaded: reserved bytes and higher slots stay.
    for (int k = 1; k <= count; ++k) {
        const HeaderItem& d = defaultItem(type, k);
        HeaderItem& it = item(k);
        it.code = d.code;
        it.gap = d.gap;
        it.alignment = d.alignment;
        it.firstColumn = d.firstColumn;
        it.firstRow = d.firstRow;
        it.lastColumn = d.lastColumn;
        it.lastRow = d.lastRow;
    }
}

void HeaderLayout::setType(std::uint8_t type) {
    // Asking for the current type again must not reload the defaults, or rectangles the user has
    // resized would be lost.
    if (type != layoutType) setLayoutType(type);
}

const HeaderItem& HeaderLayout::defaultItem(std::uint8_t type, int k) {
    // Static, so that the reference returned for a bad number outlives the call.
    static const HeaderItem none{};
    if (k < 1 || k > 6) return none;
    // Each type class other than 2 falls back to the first table.
    const auto& table = typeClass(type) == 2 ? kDefaults2 : kDefaults1;
    return table[static_cast<std::size_t>(k - 1)];
}

int HeaderLayout::leftNeighbour(std::uint8_t type, int k) {
    if (k < 1 || k > 6) return 0;
    const auto& table = typeClass(type) == 2 ? kNeighbours2 : kNeighbours1;
    return table[static_cast<std::size_t>(k - 1)];
}

const char* HeaderLayout::layoutName(int index) {
    if (index < 0 || index >= static_cast<int>(kLayoutNames.size())) return "";
    return kLayoutNames[static_cast<std::size_t>(index)];
}
