/*
 * Holds a page-header layout as rectangles of cells, loads the built-in ones, and keeps the
 * geometry of two layout classes in a 32-bit word each. The pack methods store widths and heights
 * without positions; the unpack methods load the built-in items first and rebuild the positions
 * from the stored numbers. convertToType uses the two words to put away one class's geometry and
 * bring back the other's. After a change of columnCount, fitToLineLength spreads the difference
 * over the items, and recomputeRows derives rowCount from the item heights.
 */
#include "common/HeaderLayout.h"

#include "platform/ByteOrder.h"

namespace {

// Eight items of 16 bytes fit between offsets 8 and 136; the packed words take bytes 152 to 159.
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
// Three bands of one row: Dt and S# on row 1, P and S on row 2, P2 and Pg on row 3. Gap 1 of S# is
// column 50, between Dt and S#.
const std::array<HeaderItem, 6> kDefaults2 = {
    makeItem(1, 1, 20, 2, 2, 0, L),  makeItem(2, 22, 72, 2, 2, 1, R),
    makeItem(3, 51, 72, 1, 1, 1, R), makeItem(4, 66, 72, 3, 3, 1, R),
    makeItem(5, 1, 49, 1, 1, 0, L),  makeItem(6, 1, 64, 3, 3, 0, L),
};

// Left neighbour of each item by type class; 0 = none.
constexpr std::array<int, 6> kNeighbours1 = {0, 1, 2, 2, 2, 0};
constexpr std::array<int, 6> kNeighbours2 = {0, 1, 5, 6, 0, 0};

constexpr std::array<const char*, 7> kLayoutNames = {
    "LayoutUnknown", "LayoutKVT",         "LayoutCSC",
    "No Lines",      "Top Underlined",    "Bottom Underlined",
    "Top/Bottom Underlined",
};

// Width less one, kept within its field so it cannot spill into the next.
std::uint32_t packedWidth(int width, int bits) {
    // Six bits give 63, so widths 1 to 64 are kept as 0 to 63. A width of 65 comes back as 64, and
    // 0 as 1.
    const int maxValue = (1 << bits) - 1;
    int v = width - 1;
    if (v < 0) v = 0;
    if (v > maxValue) v = maxValue;
    return static_cast<std::uint32_t>(v);
}

std::uint32_t packedHeight(int height) {
    return static_cast<std::uint32_t>(height > 7 ? 7 : height);
}

// Blank columns between a neighbour and the item; none when they overlap,
// as a negative count would wrap in the gap byte.
std::uint8_t gapBetween(const HeaderItem& neighbour, const HeaderItem& it) {
    const int gap = it.firstColumn - neighbour.lastColumn - 1;
    return static_cast<std::uint8_t>(gap < 0 ? 0 : gap);
}

int limited(int width, int limit) { return width > limit ? limit : width; }

std::uint32_t field(std::uint32_t word, int shift, int bits) {
    return (word >> shift) & ((1u << bits) - 1);
}

}  // namespace

void HeaderLayout::readFrom(const std::uint8_t* bytes) {
    underlineBits = bytes[0];
    layoutType = bytes[1];
    reserved2 = le::getU16(bytes + 2);
    rowCount = bytes[4];
    columnCount = bytes[5];
    itemCount = bytes[6];
    reserved7 = bytes[7];
    for (std::size_t k = 0; k < items.size(); ++k)
        items[k].readFrom(bytes + kItemsOffset + HeaderItem::kSize * k);
    le::getBytes(bytes + kReserved136Offset, reserved136);
    packedType1 = le::getU32(bytes + kPacked1Offset);
    packedType2 = le::getU32(bytes + kPacked2Offset);
}

void HeaderLayout::writeTo(std::uint8_t* bytes) const {
    bytes[0] = underlineBits;
    bytes[1] = layoutType;
    le::putU16(bytes + 2, reserved2);
    bytes[4] = rowCount;
    bytes[5] = columnCount;
    bytes[6] = itemCount;
    bytes[7] = reserved7;
    for (std::size_t k = 0; k < items.size(); ++k)
        items[k].writeTo(bytes + kItemsOffset + HeaderItem::kSize * k);
    le::putBytes(bytes + kReserved136Offset, reserved136);
    le::putU32(bytes + kPacked1Offset, packedType1);
    le::putU32(bytes + kPacked2Offset, packedType2);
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
    // Must come before setLayoutType, which leaves reserved bytes and higher slots as they are;
    // run after it, clearItems would wipe the defaults just loaded.
    clearItems();
    setLayoutType(LayoutUnknown);
    reserved136.fill(0);
}

void HeaderLayout::clearItems() { items.fill(HeaderItem{}); }

void HeaderLayout::setLayoutType(std::uint8_t type) {
    layoutType = type;
    const int count = defaultItemCount(type);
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

// The same type number keeps edited items; setLayoutType would put the built-in geometry back over
// them.
void HeaderLayout::setType(std::uint8_t type) {
    if (type != layoutType) setLayoutType(type);
}

const HeaderItem& HeaderLayout::defaultItem(std::uint8_t type, int k) {
    static const HeaderItem none{};
    if (k < 1 || k > 6) return none;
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

// An unused slot with all edges 0 still measures one column (0 - 0 + 1), and one row in itemRows.
std::uint8_t HeaderLayout::itemColumns(int k) const {
    return (k < 1 || k > kSlots) ? 0 : item(k).columns();
}

std::uint8_t HeaderLayout::itemRows(int k) const {
    return (k < 1 || k > kSlots) ? 0 : item(k).rows();
}

// Adopts a row count when the item heights fit together, and otherwise keeps rowCount. False
// therefore means unchanged, whether the heights agreed or not.
bool HeaderLayout::recomputeRows() {
    int rows = rowCount;
    if (typeClass(layoutType) == 2) {
        // Three bands: Dt|S#, P|S, P2|Pg.
        if (itemRows(ItemDt) == itemRows(ItemSNum) && itemRows(ItemP) == itemRows(ItemS) &&
            itemRows(ItemP2) == itemRows(ItemPg))
            rows = itemRows(ItemP) + itemRows(ItemP2) + itemRows(ItemDt);
    } else {
        // P and S over the whole height beside the stacked S#, Pg and Dt.
        const int stacked = itemRows(ItemDt) + itemRows(ItemPg) + itemRows(ItemSNum);
        if (itemRows(ItemP) == itemRows(ItemS) && itemRows(ItemP) == stacked) rows = itemRows(ItemP);
    }
    if (rows == rowCount) return false;
    rowCount = static_cast<std::uint8_t>(rows);
    return true;
}

int HeaderLayout::copyItemGaps(const HeaderLayout& other) {
    for (int k = ItemP; k <= ItemP2; ++k) item(k).gap = other.item(k).gap;
    return 1;
}

// With S at column 27 and gap 1, P is expected to end at 25; atLeast also accepts an earlier end.
// Without a left neighbour, or with an index outside 1 to 6, the check passes before item(k) is
// reached.
int HeaderLayout::checkItemGap(int k, bool atLeast) const {
    const int n = leftNeighbour(layoutType, k);
    if (n == 0) return 1;
    const int expectedEnd = item(k).firstColumn - item(k).gap - 1;
    const int end = item(n).lastColumn;
    return (end == expectedEnd || (atLeast && end < expectedEnd)) ? 1 : 0;
}

int HeaderLayout::recomputeItemGap(int k) {
    if (k < 1 || k > kSlots) return 1;
    const int n = leftNeighbour(layoutType, k);
    item(k).gap = n == 0 ? 0 : gapBetween(item(n), item(k));
    return 1;
}

// Bits 1 and 2 change places in the packed code: 0x02 gives 2, 0x04 gives 1, 0x06 gives 3. Other
// bits are dropped.
std::uint8_t HeaderLayout::underlineCode() const {
    static constexpr std::array<std::uint8_t, 4> codes = {0, 2, 1, 3};
    return codes[(underlineBits >> 1) & 3];
}

// From bit 0: widths of P, S and S# in 6 bits each, heights of S#, Pg and Dt in 3 bits each, three
// zero bits, then the underline code. Pg and Dt store no width, as unpackType1 gives them that of
// S#.
void HeaderLayout::packType1() {
    std::uint32_t w = packedWidth(itemColumns(ItemP), 6);
    w |= packedWidth(itemColumns(ItemS), 6) << 6;
    w |= packedWidth(itemColumns(ItemSNum), 6) << 12;
    w |= packedHeight(itemRows(ItemSNum)) << 18;
    w |= packedHeight(itemRows(ItemPg)) << 21;
    w |= packedHeight(itemRows(ItemDt)) << 24;
    w |= static_cast<std::uint32_t>(underlineCode()) << 30;
    packedType1 = w;
}

// From bit 0: widths of S# (4 bits), P (6), S (7) and Pg (4), heights of Dt, P and P2 (3 each),
// then the underline code. The limits narrow wide items: the built-in S# of 22 columns is stored
// as 14 and comes back as 15.
void HeaderLayout::packType2() {
    std::uint32_t w = packedWidth(limited(itemColumns(ItemSNum), 15), 4);
    w |= packedWidth(limited(itemColumns(ItemP), 63), 6) << 4;
    w |= packedWidth(itemColumns(ItemS), 7) << 10;
    w |= packedWidth(limited(itemColumns(ItemPg), 15), 4) << 17;
    w |= packedHeight(itemRows(ItemDt)) << 21;
    w |= packedHeight(itemRows(ItemP)) << 24;
    w |= packedHeight(itemRows(ItemP2)) << 27;
    w |= static_cast<std::uint32_t>(underlineCode()) << 30;
    packedType2 = w;
}

int HeaderLayout::unpackType1() { return unpackType1(packedType1); }

int HeaderLayout::unpackType2() { return unpackType2(packedType2); }

int HeaderLayout::unpackType1(std::uint32_t word) {
    clearItems();
    setLayoutType(LayoutKVT);
    // Zero counts as no stored geometry: the built-in items just loaded stay, and rowCount and
    // columnCount are left alone.
    if (word == 0) return 0;

    HeaderItem& p = item(ItemP);
    HeaderItem& s = item(ItemS);
    // Left to right, since each item starts from its neighbour's finished last column. Stored
    // widths 24, 28 and 15 give P 1-25, S 27-55 and the stack 57-72.
    p.setWidth(static_cast<int>(field(word, 0, 6)) + 1);
    s.moveToColumn(p.lastColumn + s.gap + 1);
    s.setWidth(static_cast<int>(field(word, 6, 6)) + 1);
    for (int k = ItemSNum; k <= ItemDt; ++k) {
        HeaderItem& it = item(k);
        it.moveToColumn(s.lastColumn + it.gap + 1);
        it.setWidth(static_cast<int>(field(word, 12, 6)) + 1);
    }
    columnCount = item(ItemSNum).lastColumn;

    HeaderItem& num = item(ItemSNum);
    HeaderItem& pg = item(ItemPg);
    HeaderItem& dt = item(ItemDt);
    // S# keeps its built-in first row, and each item below starts after the one above. A height of
    // 0 ends an item before its first row, so the next one starts on that same row.
    num.setHeight(static_cast<int>(field(word, 18, 3)));
    pg.moveToRow(num.lastRow + 1);
    pg.setHeight(static_cast<int>(field(word, 21, 3)));
    dt.moveToRow(pg.lastRow + 1);
    dt.setHeight(static_cast<int>(field(word, 24, 3)));

    rowCount = dt.lastRow;
    p.setHeight(rowCount);
    s.setHeight(rowCount);
    // Bits 30-31 are not read back: the layout keeps its own rules.
    return 1;
}

int HeaderLayout::unpackType2(std::uint32_t word) {
    clearItems();
    setLayoutType(LayoutCSC);
    if (word == 0) return 0;

    HeaderItem& p = item(ItemP);
    HeaderItem& s = item(ItemS);
    HeaderItem& num = item(ItemSNum);
    HeaderItem& pg = item(ItemPg);
    HeaderItem& dt = item(ItemDt);
    HeaderItem& p2 = item(ItemP2);

    num.setWidth(static_cast<int>(field(word, 0, 4)) + 1);
    p.setWidth(static_cast<int>(field(word, 4, 6)) + 1);
    s.moveToColumn(p.lastColumn + s.gap + 1);
    s.setWidth(static_cast<int>(field(word, 10, 7)) + 1);
    columnCount = s.lastColumn;

    // S# is placed from the right edge, so its width must be set already: 15 columns on a line of
    // 72 give 58-72. Dt then ends at 56, leaving one blank.
    num.moveToColumn(columnCount - num.columns() + 1);
    dt.lastColumn = static_cast<std::uint8_t>(dt.firstColumn - dt.gap + num.firstColumn - num.gap - 2);
    const int pgWidthLess1 = static_cast<int>(field(word, 17, 4));
    // P2 takes what Pg leaves, so Pg's width is needed before Pg is placed: 1 + 72 - 6 - 1 - 2 =
    // 64, and a Pg of 7 columns stands at 66-72.
    p2.lastColumn = static_cast<std::uint8_t>(p2.firstColumn + columnCount - pgWidthLess1 - pg.gap - 2);
    pg.moveToColumn(p2.lastColumn + pg.gap + 1);
    pg.setWidth(pgWidthLess1 + 1);

    const int band1 = static_cast<int>(field(word, 21, 3));
    const int band2 = static_cast<int>(field(word, 24, 3));
    const int band3 = static_cast<int>(field(word, 27, 3));
    dt.setHeight(band1);
    num.setHeight(band1);
    for (HeaderItem* it : {&p, &s}) {
        it->moveToRow(dt.lastRow + 1);
        it->setHeight(band2);
    }
    const int band3Row = p.lastRow + 1;
    for (HeaderItem* it : {&p2, &pg}) {
        it->moveToRow(band3Row);
        it->setHeight(band3);
    }
    rowCount = pg.lastRow;
    return 1;
}

// Widths are not carried from one class to the other. Going to LayoutKVT packs the current items
// into packedType2, then rebuilds from packedType1, or from the built-in items if that word is 0.
// Another type becomes LayoutKVT in the caller's variable. Returns 0 when the class is the same
// and nothing changed.
int HeaderLayout::convertToType(std::uint8_t& chosenType) {
    if (typeClass(chosenType) == typeClass(layoutType)) return 0;
    if (chosenType == LayoutKVT) {
        packType2();
        unpackType1();
    } else if (chosenType == LayoutCSC) {
        packType1();
        unpackType2();
    } else {
        chosenType = LayoutKVT;
        unpackType1();
    }
    return 1;
}

void HeaderLayout::fitToLineLength() {
    HeaderItem& p = item(ItemP);
    HeaderItem& s = item(ItemS);
    HeaderItem& num = item(ItemSNum);
    HeaderItem& pg = item(ItemPg);
    HeaderItem& dt = item(ItemDt);
    HeaderItem& p2 = item(ItemP2);

    int used = 0;
    if (typeClass(layoutType) == 1) {
        auto usedWidth = [&] {
            return p.gap + p.columns() + s.gap + s.columns() + num.gap + num.columns();
        };
        used = usedWidth();
        // S# ends at the right edge, so widths and gaps should add up to its lastColumn (25 + 1 +
        // 29 + 1 + 16 = 72). If not, the gaps are measured again from the columns.
        if (used != num.lastColumn) {
            p.gap = 0;
            s.gap = gapBetween(p, s);
            const std::uint8_t rightGap = gapBetween(s, num);
            if (rightGap != num.gap) num.gap = pg.gap = dt.gap = rightGap;
            used = usedWidth();
        }
    } else {
        // The whole width of P counts here: it is only limited to 63 where
        // it is packed, and measuring it limited would overfill the line.
        auto usedWidth = [&] { return p.gap + p.columns() + s.gap + s.columns(); };
        used = usedWidth();
        if (used != num.lastColumn) {
            p.gap = dt.gap = p2.gap = 0;
            recomputeItemGap(ItemSNum);
            recomputeItemGap(ItemS);
            recomputeItemGap(ItemPg);
            used = usedWidth();
        }
    }
    if (used == columnCount) return;

    const int d = columnCount - used;
    auto stretch = [d](HeaderItem& it) { it.lastColumn = static_cast<std::uint8_t>(it.lastColumn + d); };
    auto move = [d](HeaderItem& it) { it.moveToColumn(it.firstColumn + d); };
    if (typeClass(layoutType) == 1) {
        // For a line of 80 instead of 72, d is 8: S grows to 27-63 and the stack moves to 65-80. A
        // shorter line gives a negative d.
        stretch(s);
        move(num);
        move(pg);
        move(dt);
    } else {
        // Each band takes up d once: Dt and P2 grow while S# and Pg move, and S grows beside an
        // unchanged P. With d = 8, Dt becomes 1-57 and S# 59-80.
        stretch(dt);
        stretch(s);
        stretch(p2);
        move(num);
        move(pg);
    }
}
