/*
 * Checks the header layout record on three levels: its raw bytes, the item rectangles and gaps
 * held in its slots, and the two packed words that keep one type 1 and one type 2 shape. The usual
 * test starts from defaultOf(), moves a few items with place(), runs one operation and compares
 * the whole record, so a stray write to another field fails as well. Packing writes a word from
 * the slots, unpacking rebuilds the slots from it, and convertToType() depends on both to bring a
 * shape back after a switch.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "common/HeaderLayout.h"

namespace {

using Bytes = std::array<std::uint8_t, HeaderLayout::kSize>;

// Columns come before rows, positions count from 1 and both ends are inclusive: {27, 55, 1, 3} is
// 29 columns wide and 3 rows high.
struct Rect {
    int firstColumn, lastColumn, firstRow, lastRow;
};

HeaderLayout resetLayout() {
    HeaderLayout l;
    l.reset();
    return l;
}

// The reset has to come first, because setLayoutType() leaves the grid, the rules, the packed
// words and the reserved slot bytes as it finds them.
HeaderLayout defaultOf(std::uint8_t type) {
    HeaderLayout l = resetLayout();
    l.setLayoutType(type);
    return l;
}

// Writes through the reference that item() returns and sets just the four bounds. Code, alignment
// and gap keep their values, so a moved item can be left with a stale gap, which the gap tests
// use. Bounds are narrowed to one byte and must stay within 0 to 255; the largest used here is
// 221.
void place(HeaderLayout& l, int k, Rect r) {
    HeaderItem& it = l.item(k);
    it.firstColumn = static_cast<std::uint8_t>(r.firstColumn);
    it.lastColumn = static_cast<std::uint8_t>(r.lastColumn);
    it.firstRow = static_cast<std::uint8_t>(r.firstRow);
    it.lastRow = static_cast<std::uint8_t>(r.lastRow);
}

void expectRect(const HeaderLayout& l, int k, Rect r) {
    const HeaderItem& it = l.item(k);
    EXPECT_EQ(it.firstColumn, r.firstColumn) << "item " << k;
    EXPECT_EQ(it.lastColumn, r.lastColumn) << "item " << k;
    EXPECT_EQ(it.firstRow, r.firstRow) << "item " << k;
    EXPECT_EQ(it.lastRow, r.lastRow) << "item " << k;
}

Bytes bytesOf(const HeaderLayout& l) {
    // Zeroing the array first gives any byte that writeTo() might skip a fixed value, so a
    // comparison cannot depend on stack contents.
    Bytes b{};
    l.writeTo(b.data());
    return b;
}

// The reset record, written out from the layout table.
Bytes handWrittenResetRecord() {
    Bytes b{};
    // Bytes 4 to 6 are the default grid: 3 rows, 72 columns and 5 items. The layout type is still
    // 0 after a reset, although the slots hold the type 1 items.
    const std::uint8_t head[8] = {6, 0, 0, 0, 3, 72, 5, 1};
    for (int i = 0; i < 8; ++i) b[i] = head[i];
    // The last four bytes of a slot run first column, first row, last column, last row, which is
    // not the order of Rect: 27, 1, 55, 3 here is {27, 55, 1, 3} there. The third byte is the gap,
    // 0 for the first item because it has no left neighbour.
    const std::uint8_t slots[5][8] = {
        {17, 0, 0, 1, 1, 1, 25, 3},  {18, 0, 1, 1, 27, 1, 55, 3}, {19, 0, 1, 1, 57, 1, 72, 1},
        {20, 0, 1, 1, 57, 2, 72, 2}, {21, 0, 1, 1, 57, 3, 72, 3},
    };
    // Slots lie 16 bytes apart behind the 8-byte head, so k = 4 starts at byte 72. The table gives
    // the first 8 bytes of a slot and the rest stays 0.
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 8; ++i) b[8 + 16 * k + i] = slots[k][i];
    return b;
}

}  // namespace

// Writing and reading are each compared with the hand-written table. A round trip alone would pass
// if both directions shared the same wrong offset.
TEST(HeaderLayoutRecord, ResetWritesTheDefaultRecordByteForByte) {
    const Bytes expected = handWrittenResetRecord();
    EXPECT_EQ(bytesOf(resetLayout()), expected);

    HeaderLayout read;
    read.readFrom(expected.data());
    EXPECT_EQ(read, resetLayout());
    EXPECT_EQ(read.layoutType, HeaderLayout::LayoutUnknown);
    EXPECT_EQ(read.itemCount, 5);
}

TEST(HeaderLayoutRecord, MultiByteFieldsAreLittleEndianAndEveryByteSurvives) {
    Bytes in{};
    // The factor 7 is odd, so the values repeat only after 256 bytes and two swapped bytes show
    // up. Byte 2 is 2 * 7 + 1 = 0x0F and byte 3 is 3 * 7 + 1 = 0x16.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 7 + 1);
    HeaderLayout l;
    l.readFrom(in.data());
    EXPECT_EQ(l.reserved2, 0x160F);  // bytes 2-3 hold 0x0F, 0x16
    EXPECT_EQ(bytesOf(l), in);

    l.reserved2 = 0xABCD;
    l.packedType1 = 0x11223344;
    l.packedType2 = 0x8899AABB;
    const Bytes out = bytesOf(l);
    EXPECT_EQ(out[2], 0xCD);
    EXPECT_EQ(out[3], 0xAB);
    // The extra parentheses keep the commas inside the braces from splitting the macro arguments.
    // Using int elements makes a failure print numbers instead of characters.
    EXPECT_EQ((std::vector<int>{out[152], out[153], out[154], out[155]}),
              (std::vector<int>{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ((std::vector<int>{out[156], out[157], out[158], out[159]}),
              (std::vector<int>{0xBB, 0xAA, 0x99, 0x88}));
}

TEST(HeaderLayoutRecord, ResetClearsEveryByteOfADirtyRecord) {
    Bytes dirty;
    // With 0xFF everywhere, a byte that reset() forgets cannot pass as a cleared one, reserved
    // bytes included.
    dirty.fill(0xFF);
    HeaderLayout l;
    l.readFrom(dirty.data());
    l.reset();
    EXPECT_EQ(bytesOf(l), handWrittenResetRecord());
}

TEST(HeaderLayoutType, SetLayoutTypeLoadsTheDefaultsOfTheTypeClass) {
    HeaderLayout l = resetLayout();
    // These values differ from the defaults of a reset record, so the checks after the type change
    // can tell a kept field from a reloaded one.
    l.rowCount = 7;
    l.columnCount = 90;
    l.underlineBits = 2;
    l.packedType1 = 5;
    l.item(HeaderLayout::ItemS).reserved2[3] = 9;

    l.setLayoutType(HeaderLayout::LayoutCSC);
    EXPECT_EQ(l.layoutType, 2);
    EXPECT_EQ(l.itemCount, 6);
    expectRect(l, HeaderLayout::ItemS, {22, 72, 2, 2});
    EXPECT_EQ(l.item(HeaderLayout::ItemS).alignment, HeaderItem::kAlignRight);
    expectRect(l, HeaderLayout::ItemP2, {1, 64, 3, 3});
    EXPECT_EQ(l.item(HeaderLayout::ItemP2).code, 22);
    // Grid, rules, packed words and reserved slot bytes are not the type's business.
    EXPECT_EQ(l.rowCount, 7);
    EXPECT_EQ(l.columnCount, 90);
    EXPECT_EQ(l.underlineBits, 2);
    EXPECT_EQ(l.packedType1, 5u);
    EXPECT_EQ(l.item(HeaderLayout::ItemS).reserved2[3], 9);

    // Back to type 1 without clearing: the sixth slot stays, unused.
    l.setLayoutType(HeaderLayout::LayoutKVT);
    EXPECT_EQ(l.itemCount, 5);
    expectRect(l, HeaderLayout::ItemS, {27, 55, 1, 3});
    EXPECT_EQ(l.item(HeaderLayout::ItemP2).code, 22);

    // Type 0 keeps its byte but takes the type-1 items.
    l.setLayoutType(HeaderLayout::LayoutUnknown);
    EXPECT_EQ(l.layoutType, 0);
    EXPECT_EQ(l.itemCount, 5);
    expectRect(l, HeaderLayout::ItemP, {1, 25, 1, 3});

    // 3 and above count as type 2.
    l.setLayoutType(3);
    EXPECT_EQ(l.layoutType, 3);
    EXPECT_EQ(l.itemCount, 6);
}

// Choosing the type already set must keep a hand-altered item, here P widened to 30 columns. A
// real change throws the altered items away and gives the same record as a reset followed by
// setLayoutType().
TEST(HeaderLayoutType, SetTypeReloadsOnlyOnAChange) {
    HeaderLayout l = defaultOf(HeaderLayout::LayoutKVT);
    place(l, HeaderLayout::ItemP, {1, 30, 1, 3});
    const HeaderLayout altered = l;
    l.setType(HeaderLayout::LayoutKVT);
    EXPECT_EQ(l, altered);

    l.setType(HeaderLayout::LayoutCSC);
    EXPECT_EQ(l, [] {
        HeaderLayout e = resetLayout();
        e.setLayoutType(HeaderLayout::LayoutCSC);
        return e;
    }());
}

// The type and the item count of 6 stay although the slots are blank afterwards, so a caller has
// to load items again before using the layout.
TEST(HeaderLayoutType, ClearItemsTouchesOnlyTheSlots) {
    HeaderLayout l = defaultOf(HeaderLayout::LayoutCSC);
    l.packedType2 = 77;
    l.clearItems();
    HeaderLayout e = defaultOf(HeaderLayout::LayoutCSC);
    e.packedType2 = 77;
    e.items.fill(HeaderItem{});
    EXPECT_EQ(l, e);
}

// The return value tells whether rowCount was changed, so false covers both a count that was
// already right and spans that disagree. In the second case the old count must survive, which is
// why those rows start from 5 or 7 and not from 3.
TEST(HeaderLayoutRows, RecomputeRowsFollowsTheItemSpans) {
    struct Case {
        const char* name;
        std::uint8_t type;
        std::vector<std::pair<int, Rect>> moves;
        int rowsBefore;
        bool changed;
        int rowsAfter;
    };
    using H = HeaderLayout;
    // In type 1 the heights of P, S and the stacked right column have to agree: with Dt on rows
    // 3-4 the stack is 1 + 1 + 2 = 4. In type 2 the two items of a band have to agree and the
    // bands add up, as in 2 + 1 + 3 = 6.
    const std::vector<Case> cases = {
        {"type 1 default, already right", H::LayoutKVT, {}, 3, false, 3},
        {"type 1 default, wrong count", H::LayoutKVT, {}, 5, true, 3},
        {"type 0 counts as type 1", H::LayoutUnknown, {}, 9, true, 3},
        {"type 1 taller right column",
         H::LayoutKVT,
         {{H::ItemP, {1, 25, 1, 4}}, {H::ItemS, {27, 55, 1, 4}}, {H::ItemDt, {57, 72, 3, 4}}},
         3, true, 4},
        {"type 1 P and S differ", H::LayoutKVT, {{H::ItemP, {1, 25, 1, 2}}}, 5, false, 5},
        {"type 1 stack differs", H::LayoutKVT, {{H::ItemDt, {57, 72, 3, 4}}}, 5, false, 5},
        {"type 2 default", H::LayoutCSC, {}, 7, true, 3},
        {"type 2 bands 2, 1, 3",
         H::LayoutCSC,
         {{H::ItemDt, {1, 49, 1, 2}}, {H::ItemSNum, {51, 72, 1, 2}},
          {H::ItemP2, {1, 64, 4, 6}}, {H::ItemPg, {66, 72, 4, 6}}},
         3, true, 6},
        {"type 2 band 1 unequal", H::LayoutCSC, {{H::ItemDt, {1, 49, 1, 2}}}, 7, false, 7},
        {"type 2 band 3 unequal", H::LayoutCSC, {{H::ItemPg, {66, 72, 3, 4}}}, 7, false, 7},
    };
    for (const Case& c : cases) {
        HeaderLayout l = defaultOf(c.type);
        for (const auto& [k, r] : c.moves) place(l, k, r);
        l.rowCount = static_cast<std::uint8_t>(c.rowsBefore);
        EXPECT_EQ(l.recomputeRows(), c.changed) << c.name;
        EXPECT_EQ(l.rowCount, c.rowsAfter) << c.name;
    }
}

TEST(HeaderLayoutGaps, NeighboursOfBothTypes) {
    using H = HeaderLayout;
    // Entry k - 1 belongs to item k, and 0 means that nothing lies to its left. The three stacked
    // items of type 1 share S as their neighbour, while in type 2 a neighbour comes from the same
    // band.
    const int expected1[6] = {0, H::ItemP, H::ItemS, H::ItemS, H::ItemS, 0};
    const int expected2[6] = {0, H::ItemP, H::ItemDt, H::ItemP2, 0, 0};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(H::leftNeighbour(H::LayoutUnknown, k), expected1[k - 1]) << k;
        EXPECT_EQ(H::leftNeighbour(H::LayoutKVT, k), expected1[k - 1]) << k;
        EXPECT_EQ(H::leftNeighbour(H::LayoutCSC, k), expected2[k - 1]) << k;
    }
    EXPECT_EQ(H::leftNeighbour(H::LayoutKVT, 7), 0);
}

TEST(HeaderLayoutGaps, CheckAndRecomputeItemGap) {
    using H = HeaderLayout;
    for (std::uint8_t type : {H::LayoutKVT, H::LayoutCSC}) {
        HeaderLayout l = defaultOf(type);
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(l.checkItemGap(k, false), 1) << int(type) << " " << k;
    }

    HeaderLayout l = defaultOf(H::LayoutKVT);
    // Items without a neighbour pass whatever their gap.
    l.item(H::ItemP).gap = 9;
    l.item(6).gap = 9;
    EXPECT_EQ(l.checkItemGap(H::ItemP, false), 1);
    EXPECT_EQ(l.checkItemGap(6, false), 1);

    // S moved two columns right: its gap of 1 is now too small.
    place(l, H::ItemS, {29, 55, 1, 3});
    // A gap is the item's first column minus the neighbour's last column minus 1, here 29 - 25 - 1
    // = 3. The plain check wants the stored gap to equal that; the flag also accepts a stored gap
    // that is smaller than the free space.
    EXPECT_EQ(l.checkItemGap(H::ItemS, false), 0);
    EXPECT_EQ(l.checkItemGap(H::ItemS, true), 1);
    EXPECT_EQ(l.recomputeItemGap(H::ItemS), 1);
    EXPECT_EQ(l.item(H::ItemS).gap, 3);
    EXPECT_EQ(l.checkItemGap(H::ItemS, false), 1);

    // A wider neighbour fails even with the at-least flag.
    place(l, H::ItemP, {1, 28, 1, 3});
    // Now 29 - 28 - 1 = 0 columns are free, less than the stored gap of 3.
    EXPECT_EQ(l.checkItemGap(H::ItemS, true), 0);

    // Overlapping its neighbour, an item gets no gap rather than a wrapped one.
    place(l, H::ItemP, {1, 40, 1, 3});
    // The difference is 29 - 40 - 1 = -12, which would become 244 in a byte if it were stored
    // unchecked.
    l.recomputeItemGap(H::ItemS);
    EXPECT_EQ(l.item(H::ItemS).gap, 0);
    l.recomputeItemGap(H::ItemP);
    EXPECT_EQ(l.item(H::ItemP).gap, 0);

    HeaderLayout csc = defaultOf(H::LayoutCSC);
    place(csc, H::ItemDt, {1, 45, 1, 1});
    // The date now ends in column 45 and the number still starts in 51, so 51 - 45 - 1 = 5.
    csc.recomputeItemGap(H::ItemSNum);
    EXPECT_EQ(csc.item(H::ItemSNum).gap, 5);
}

TEST(HeaderLayoutGaps, CopyItemGapsTakesItemsOneToSix) {
    HeaderLayout from = resetLayout();
    // The source fills slots 7 and 8 as well, so a copy that ran past item 6 would be caught by
    // the two checks at the end.
    for (int k = 1; k <= 8; ++k) from.item(k).gap = static_cast<std::uint8_t>(10 + k);
    HeaderLayout to = resetLayout();
    EXPECT_EQ(to.copyItemGaps(from), 1);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(to.item(k).gap, 10 + k);
    EXPECT_EQ(to.item(7).gap, 0);
    EXPECT_EQ(to.item(8).gap, 0);
}

TEST(HeaderLayoutPacking, UnderlineCodeFromTheRuleBits) {
    // The index is underlineBits shifted right by one, so its low bit is the bottom rule and its
    // high bit the top rule. The code has the two the other way round: bottom alone is index 1 but
    // code 2.
    const int codes[4] = {0, 2, 1, 3};  // none, bottom, top, both
    const char* names[4] = {"No Lines", "Bottom Underlined", "Top Underlined", "Top/Bottom Underlined"};
    for (int bits = 0; bits < 4; ++bits) {
        HeaderLayout l = defaultOf(HeaderLayout::LayoutKVT);
        l.underlineBits = static_cast<std::uint8_t>((bits << 1) | 0x01);  // bit 0 is not a rule
        EXPECT_EQ(l.underlineCode(), codes[bits]);
        EXPECT_STREQ(HeaderLayout::layoutName(3 + l.underlineCode()), names[bits]);
        l.packType1();
        l.packType2();
        // Both words carry the underline code in their top two bits, and the unsigned shift brings
        // it down without sign extension.
        EXPECT_EQ(l.packedType1 >> 30, static_cast<std::uint32_t>(codes[bits]));
        EXPECT_EQ(l.packedType2 >> 30, static_cast<std::uint32_t>(codes[bits]));
    }
}

TEST(HeaderLayoutPacking, DefaultWordsHoldTheTableFields) {
    HeaderLayout l = resetLayout();
    l.packType1();
    // Widths are stored minus one and heights as they are: P is 25 wide and gives 24, S 29 and
    // gives 28, the right column 16 and gives 15. Three heights of 1 and the underline code 3
    // follow.
    EXPECT_EQ(l.packedType1, 24u | 28u << 6 | 15u << 12 | 1u << 18 | 1u << 21 | 1u << 24 | 3u << 30);
    EXPECT_EQ(l.packedType2, 0u);  // only its own word is written

    HeaderLayout c = defaultOf(HeaderLayout::LayoutCSC);
    c.packType2();
    // S# (22 wide) is taken as 15.
    EXPECT_EQ(c.packedType2, 14u | 19u << 4 | 50u << 10 | 6u << 17 | 1u << 21 | 1u << 24 | 1u << 27 | 3u << 30);
    EXPECT_EQ(c.packedType1, 0u);
}

TEST(HeaderLayoutPacking, DefaultLayoutsSurviveAPackAndUnpack) {
    for (std::uint8_t type : {HeaderLayout::LayoutUnknown, HeaderLayout::LayoutKVT}) {
        HeaderLayout l = defaultOf(type);
        l.packType1();
        HeaderLayout back = l;
        // A type that neither layout uses shows that unpackType1() sets the type itself and does
        // not depend on the old one.
        back.layoutType = 9;
        EXPECT_EQ(back.unpackType1(), 1);
        l.layoutType = HeaderLayout::LayoutKVT;  // unpacking names the type
        EXPECT_EQ(back, l) << int(type);
    }

    // Type 2 keeps everything but the section number, which its word holds
    // at most 15 wide: S# comes back at 58-72 and the date reaches to 56.
    HeaderLayout c = defaultOf(HeaderLayout::LayoutCSC);
    c.packType2();
    HeaderLayout back = c;
    EXPECT_EQ(back.unpackType2(), 1);
    HeaderLayout expected = c;
    // The number keeps its right edge at 72, so 15 columns start at 58. The date gives way up to
    // 56, which leaves the usual gap of one column at 57.
    place(expected, HeaderLayout::ItemSNum, {58, 72, 1, 1});
    place(expected, HeaderLayout::ItemDt, {1, 56, 1, 1});
    EXPECT_EQ(back, expected);

    // From then on the shape is stable.
    HeaderLayout again = back;
    again.packType2();
    const HeaderLayout packedOnce = again;
    again.unpackType2();
    EXPECT_EQ(again, packedOnce);
}

TEST(HeaderLayoutPacking, CustomShapesSurviveAPackAndUnpack) {
    using H = HeaderLayout;
    // Type 1: 5 rows of 80 columns, right column 2 + 1 + 2 rows high.
    HeaderLayout k = defaultOf(H::LayoutKVT);
    // P and S span the full 5 rows, as 2 + 1 + 2 of the right column do. The expected word of the
    // default layout has no field for their height, so an unequal shape would not come back.
    place(k, H::ItemP, {1, 30, 1, 5});
    place(k, H::ItemS, {32, 60, 1, 5});
    place(k, H::ItemSNum, {62, 80, 1, 2});
    place(k, H::ItemPg, {62, 80, 3, 3});
    place(k, H::ItemDt, {62, 80, 4, 5});
    k.rowCount = 5;
    k.columnCount = 80;
    k.packType1();
    HeaderLayout kb = k;
    kb.unpackType1();
    EXPECT_EQ(kb, k);

    // Type 2: 6 rows of 90 columns in bands of 1, 2 and 3 rows.
    HeaderLayout c = defaultOf(H::LayoutCSC);
    place(c, H::ItemDt, {1, 74, 1, 1});
    // Exactly 15 columns, the widest number the type 2 word can hold; one more would be cut and
    // the comparison below would fail.
    place(c, H::ItemSNum, {76, 90, 1, 1});
    place(c, H::ItemP, {1, 40, 2, 3});
    place(c, H::ItemS, {42, 90, 2, 3});
    place(c, H::ItemP2, {1, 79, 4, 6});
    place(c, H::ItemPg, {81, 90, 4, 6});
    c.rowCount = 6;
    c.columnCount = 90;
    c.packType2();
    HeaderLayout cb = c;
    cb.unpackType2();
    EXPECT_EQ(cb, c);
}

TEST(HeaderLayoutPacking, OversizeValuesAreClampedWithinTheirField) {
    using H = HeaderLayout;
    struct Case {
        const char* name;
        std::uint8_t type;
        int item;
        Rect rect;
        int shift, bits;
        std::uint32_t stored;
    };
    // The last column is the raw field value. Type 1 widths stop at the full field, 63 for 6 bits.
    // In type 2 the S#, P and Pg widths stop one short, at 14 and 62, while S uses its whole 7
    // bits up to 127. An inverted rectangle has width 0 and is stored as 0, not as -1.
    const std::vector<Case> cases = {
        {"type 1 P 100 wide", H::LayoutKVT, H::ItemP, {1, 100, 1, 3}, 0, 6, 63},
        {"type 1 S 70 wide", H::LayoutKVT, H::ItemS, {27, 96, 1, 3}, 6, 6, 63},
        {"type 1 S# 90 wide", H::LayoutKVT, H::ItemSNum, {57, 146, 1, 1}, 12, 6, 63},
        {"type 1 S# 9 high", H::LayoutKVT, H::ItemSNum, {57, 72, 1, 9}, 18, 3, 7},
        {"type 1 Pg 8 high", H::LayoutKVT, H::ItemPg, {57, 72, 2, 9}, 21, 3, 7},
        {"type 1 Dt 9 high", H::LayoutKVT, H::ItemDt, {57, 72, 3, 11}, 24, 3, 7},
        {"type 1 P inverted", H::LayoutKVT, H::ItemP, {10, 9, 1, 3}, 0, 6, 0},
        {"type 2 S# 40 wide", H::LayoutCSC, H::ItemSNum, {33, 72, 1, 1}, 0, 4, 14},
        {"type 2 P 100 wide", H::LayoutCSC, H::ItemP, {1, 100, 2, 2}, 4, 6, 62},
        {"type 2 S 200 wide", H::LayoutCSC, H::ItemS, {22, 221, 2, 2}, 10, 7, 127},
        {"type 2 Pg 30 wide", H::LayoutCSC, H::ItemPg, {43, 72, 3, 3}, 17, 4, 14},
        {"type 2 Dt 9 high", H::LayoutCSC, H::ItemDt, {1, 49, 1, 9}, 21, 3, 7},
        {"type 2 P 8 high", H::LayoutCSC, H::ItemP, {1, 20, 2, 9}, 24, 3, 7},
        {"type 2 P2 9 high", H::LayoutCSC, H::ItemP2, {1, 64, 3, 11}, 27, 3, 7},
    };
    for (const Case& c : cases) {
        HeaderLayout plain = defaultOf(c.type);
        HeaderLayout big = plain;
        place(big, c.item, c.rect);
        auto word = [&](HeaderLayout& l) {
            if (c.type == H::LayoutKVT) {
                l.packType1();
                return l.packedType1;
            }
            l.packType2();
            return l.packedType2;
        };
        // Covers the tested field alone: 4 bits at shift 17 give 0xF << 17. Everything outside it
        // must match the word of the unaltered layout, so a missing clamp shows up as a change in
        // the neighbouring field.
        const std::uint32_t mask = ((1u << c.bits) - 1) << c.shift;
        const std::uint32_t a = word(plain);
        const std::uint32_t b = word(big);
        EXPECT_EQ(a & ~mask, b & ~mask) << c.name;  // nothing spilled
        EXPECT_EQ((b & mask) >> c.shift, c.stored) << c.name;
    }
}

TEST(HeaderLayoutPacking, ZeroWordLeavesTheDefaultsAndTheGrid) {
    using H = HeaderLayout;
    struct Case {
        std::uint8_t type;
        int (HeaderLayout::*unpack)();
    };
    for (const Case& c : {Case{H::LayoutKVT, &H::unpackType1}, Case{H::LayoutCSC, &H::unpackType2}}) {
        HeaderLayout l = defaultOf(H::LayoutKVT);
        place(l, H::ItemP, {1, 40, 1, 2});
        l.rowCount = 5;
        l.columnCount = 80;
        l.underlineBits = 2;
        // An empty word means that no shape was saved, reported as 0. The altered P is dropped for
        // the defaults of the type, and the slots are expected as if cleared first.
        EXPECT_EQ((l.*c.unpack)(), 0);
        HeaderLayout e = resetLayout();
        e.items.fill(HeaderItem{});
        e.setLayoutType(c.type);
        e.rowCount = 5;
        e.columnCount = 80;
        e.underlineBits = 2;
        EXPECT_EQ(l, e) << int(c.type);
    }
}

TEST(HeaderLayoutPacking, UnpackingKeepsTheRules) {
    HeaderLayout l = defaultOf(HeaderLayout::LayoutKVT);
    l.packType1();
    l.packType2();
    // The words were packed with both rules on, so their top bits disagree with this value.
    // Unpacking must not bring the packed code back into underlineBits.
    l.underlineBits = 0x04;
    EXPECT_EQ(l.unpackType1(), 1);
    EXPECT_EQ(l.underlineBits, 0x04);
    EXPECT_EQ(l.unpackType2(), 1);
    EXPECT_EQ(l.underlineBits, 0x04);
}

TEST(HeaderLayoutConversion, SwitchingTypeAndBackRestoresTheEarlierShape) {
    using H = HeaderLayout;
    HeaderLayout l = defaultOf(H::LayoutKVT);
    place(l, H::ItemP, {1, 30, 1, 4});
    place(l, H::ItemS, {32, 60, 1, 4});
    place(l, H::ItemSNum, {62, 75, 1, 2});
    place(l, H::ItemPg, {62, 75, 3, 3});
    place(l, H::ItemDt, {62, 75, 4, 4});
    l.rowCount = 4;
    l.columnCount = 75;
    l.underlineBits = 0x02;
    const HeaderLayout kvtShape = l;

    std::uint8_t chosen = H::LayoutCSC;
    EXPECT_EQ(l.convertToType(chosen), 1);
    EXPECT_EQ(l.layoutType, H::LayoutCSC);
    EXPECT_EQ(l.itemCount, 6);
    expectRect(l, H::ItemSNum, {51, 72, 1, 1});  // no type-2 shape yet: defaults

    // Give the type-2 layout a shape of its own (S# within its 15 columns).
    place(l, H::ItemDt, {1, 59, 1, 1});
    place(l, H::ItemSNum, {61, 72, 1, 1});
    place(l, H::ItemP, {1, 20, 2, 3});
    place(l, H::ItemS, {22, 72, 2, 3});
    place(l, H::ItemP2, {1, 64, 4, 4});
    place(l, H::ItemPg, {66, 72, 4, 4});
    // The new type started from defaults, and a zero word leaves the grid alone, so the test sets
    // rows and columns to match the items it has just placed.
    l.rowCount = 4;
    l.columnCount = 72;
    HeaderLayout cscShape = l;

    chosen = H::LayoutKVT;
    EXPECT_EQ(l.convertToType(chosen), 1);
    // The grid had 72 columns just before the switch, yet 75 must come back: widths 30, 29 and 14
    // plus two gaps of 1 add up to it. The sixth slot has to be empty again too, unlike after a
    // bare setLayoutType().
    HeaderLayout expectKvt = kvtShape;
    expectKvt.layoutType = H::LayoutKVT;
    // Conversion writes the packed words itself, so they are taken over from the result and left
    // out of the comparison.
    expectKvt.packedType1 = l.packedType1;
    expectKvt.packedType2 = l.packedType2;
    EXPECT_EQ(l, expectKvt);

    chosen = H::LayoutCSC;
    EXPECT_EQ(l.convertToType(chosen), 1);
    cscShape.packedType1 = l.packedType1;
    cscShape.packedType2 = l.packedType2;
    EXPECT_EQ(l, cscShape);
}

TEST(HeaderLayoutConversion, SameClassDoesNothingAndUnsetChoiceBecomesType1) {
    using H = HeaderLayout;
    struct Case {
        std::uint8_t layoutType, chosen;
        int result;
        std::uint8_t chosenAfter, typeAfter;
    };
    // Types 0 and 1 form one class, so switching between them returns 0 and changes neither the
    // layout nor the choice. An unset choice on a type 2 layout counts as a real switch, and the
    // caller's variable is set to 1.
    const Case cases[] = {
        {H::LayoutUnknown, H::LayoutKVT, 0, H::LayoutKVT, H::LayoutUnknown},
        {H::LayoutKVT, H::LayoutUnknown, 0, H::LayoutUnknown, H::LayoutKVT},
        {H::LayoutCSC, H::LayoutCSC, 0, H::LayoutCSC, H::LayoutCSC},
        {H::LayoutCSC, H::LayoutUnknown, 1, H::LayoutKVT, H::LayoutKVT},
        {H::LayoutUnknown, H::LayoutCSC, 1, H::LayoutCSC, H::LayoutCSC},
    };
    for (const Case& c : cases) {
        HeaderLayout l = defaultOf(c.layoutType);
        const HeaderLayout before = l;
        std::uint8_t chosen = c.chosen;
        EXPECT_EQ(l.convertToType(chosen), c.result);
        EXPECT_EQ(chosen, c.chosenAfter);
        EXPECT_EQ(l.layoutType, c.typeAfter);
        if (c.result == 0) {
            EXPECT_EQ(l, before);
        }
        if (c.chosen == H::LayoutUnknown) {
            // An unset choice rebuilds without packing the layout it replaces.
            EXPECT_EQ(l.packedType2, before.packedType2);
        }
    }
}

TEST(HeaderLayoutFit, UnchangedLineLengthAndConsistentGapsChangeNothing) {
    for (std::uint8_t type : {HeaderLayout::LayoutKVT, HeaderLayout::LayoutCSC}) {
        HeaderLayout l = defaultOf(type);
        // Any nonzero value serves here: it would be lost if fitting repacked or cleared the word
        // although nothing needed fitting.
        l.packedType1 = 3;
        const HeaderLayout before = l;
        l.fitToLineLength();
        EXPECT_EQ(l, before) << int(type);
    }
}

// The items already sit in their default places and just the stored gaps are wrong. Comparing with
// the default record shows that the gaps are corrected while no item moves and the packed words
// stay 0.
TEST(HeaderLayoutFit, InconsistentGapsAreRewrittenAtTheSameLength) {
    using H = HeaderLayout;
    HeaderLayout k = defaultOf(H::LayoutKVT);
    k.item(H::ItemP).gap = 2;
    k.item(H::ItemS).gap = 4;
    k.item(H::ItemSNum).gap = 0;
    k.item(H::ItemPg).gap = 0;
    k.item(H::ItemDt).gap = 0;
    k.fitToLineLength();
    EXPECT_EQ(k, defaultOf(H::LayoutKVT));

    HeaderLayout c = defaultOf(H::LayoutCSC);
    c.item(H::ItemP).gap = 3;
    c.item(H::ItemDt).gap = 2;
    c.item(H::ItemP2).gap = 2;
    c.item(H::ItemSNum).gap = 7;
    c.item(H::ItemPg).gap = 0;
    c.fitToLineLength();
    EXPECT_EQ(c, defaultOf(H::LayoutCSC));
}

TEST(HeaderLayoutFit, ItemsStretchAndMoveToTheNewLineLength) {
    using H = HeaderLayout;
    for (int columns : {80, 60}) {
        // The difference is +8 or -12. In type 1 S takes it up and the right column moves with its
        // width of 16 unchanged: at 80 columns S ends in 63 and the column starts in 65. In type 2
        // the date, the second project line and S stretch, while the number and the page move.
        const int d = columns - 72;
        HeaderLayout k = defaultOf(H::LayoutKVT);
        k.columnCount = static_cast<std::uint8_t>(columns);
        k.fitToLineLength();
        expectRect(k, H::ItemP, {1, 25, 1, 3});
        expectRect(k, H::ItemS, {27, 55 + d, 1, 3});
        expectRect(k, H::ItemSNum, {57 + d, columns, 1, 1});
        expectRect(k, H::ItemPg, {57 + d, columns, 2, 2});
        expectRect(k, H::ItemDt, {57 + d, columns, 3, 3});
        EXPECT_EQ(k.rowCount, 3);

        HeaderLayout c = defaultOf(H::LayoutCSC);
        c.columnCount = static_cast<std::uint8_t>(columns);
        c.fitToLineLength();
        expectRect(c, H::ItemP, {1, 20, 2, 2});
        expectRect(c, H::ItemS, {22, columns, 2, 2});
        expectRect(c, H::ItemSNum, {51 + d, columns, 1, 1});
        expectRect(c, H::ItemPg, {66 + d, columns, 3, 3});
        expectRect(c, H::ItemDt, {1, 49 + d, 1, 1});
        expectRect(c, H::ItemP2, {1, 64 + d, 3, 3});
    }
}

TEST(HeaderLayoutFit, WideProjectLineOfType2StillFillsTheLine) {
    using H = HeaderLayout;
    HeaderLayout c = defaultOf(H::LayoutCSC);
    // P is 70 wide and the number 21, more than the 63 and 15 columns the packed word can hold.
    // Fitting by way of that word would cut them and start S further left than column 72.
    place(c, H::ItemP, {1, 70, 2, 2});
    place(c, H::ItemS, {72, 100, 2, 2});
    place(c, H::ItemSNum, {80, 100, 1, 1});
    place(c, H::ItemPg, {94, 100, 3, 3});
    place(c, H::ItemDt, {1, 78, 1, 1});
    place(c, H::ItemP2, {1, 92, 3, 3});
    c.columnCount = 110;
    c.fitToLineLength();
    expectRect(c, H::ItemS, {72, 110, 2, 2});
    expectRect(c, H::ItemSNum, {90, 110, 1, 1});
    expectRect(c, H::ItemPg, {104, 110, 3, 3});
}
