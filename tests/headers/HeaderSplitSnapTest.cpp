#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/HeaderLayout.h"
#include "headers/HeaderSplitSnap.h"

namespace {

using Snap = HeaderSplitSnap;

TEST(HeaderSplitSnap, PixelsRoundHalfUp) {
    EXPECT_EQ(Snap::toUnits(25, 10), 3);  // 2.5 characters
    EXPECT_EQ(Snap::toUnits(24, 10), 2);  // 2.4
    EXPECT_EQ(Snap::toUnits(0, 10), 0);
    EXPECT_EQ(Snap::toUnits(30, 0), 0);
}

TEST(HeaderSplitSnap, OperationWords) {
    const std::uint32_t w = Snap::countWord(Snap::SetWidth, 3, 300);
    EXPECT_EQ(Snap::wordOperation(w), 0);
    EXPECT_EQ(Snap::wordItem(w), 3);
    EXPECT_EQ(Snap::wordCount(w), 300);
    const std::uint32_t a = Snap::amountWord(Snap::MoveColumns, 2, 4, true);
    EXPECT_EQ(Snap::wordAmount(a), 4);
    EXPECT_TRUE(Snap::wordDecrease(a));
    EXPECT_FALSE(Snap::wordDecrease(Snap::amountWord(Snap::MoveColumns, 2, 4, false)));
}

// A type-1 layout and a snapper over P, S and the controls pane, recording
// the operations it sends (the layout itself is left alone).
struct TwoColumns {
    TwoColumns() {
        l.reset();
        l.setLayoutType(1);
        s.charWidth = 10;
        s.lineHeight = 18;
    }
    HeaderLayout l;
    std::vector<std::uint32_t> words;
    Snap s{l, [this](std::uint32_t w) { words.push_back(w); }};
    Snap::Split split{false, true, {Snap::Cell{1}, Snap::Cell{2}, Snap::Cell{}}};
};

TEST(HeaderSplitSnap, ConvertedColumnAndItsNeighbourOutsideResizeGoBack) {
    TwoColumns t;
    auto& [l, rec, s, split] = t;
    // Display mode: the dragged column is set back from the layout.
    auto r = s.snap(split, {250, 290, 96}, {275, 290, 96}, false, false);
    EXPECT_TRUE(rec.empty());
    EXPECT_EQ(r.sizes[0], 250);

    s.mode = 1;
    r = s.snap(split, {250, 290, 96}, {274, 290, 96}, false, false);  // 27.4 characters
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec.front(), Snap::countWord(Snap::SetWidth, 1, 27));
}

TEST(HeaderSplitSnap, ColumnBelowOneCharacterIsRefused) {
    TwoColumns t;
    auto& [l, rec, s, split] = t;
    s.mode = 1;
    auto r = s.snap(split, {250, 290, 96}, {4, 290, 96}, false, false);
    EXPECT_TRUE(r.refused);
    EXPECT_TRUE(rec.empty());
    EXPECT_EQ(r.sizes[0], 250);
    // Nor may the neighbour give up its last character.
    r = s.snap(split, {250, 290, 96}, {540, 290, 96}, false, false);
    EXPECT_TRUE(r.refused);
    EXPECT_TRUE(rec.empty());
}

}  // namespace
