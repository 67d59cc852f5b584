/*
 * Checks the text of one header item as it is displayed, measured, coloured and read back. An
 * item's number, rectangle, alignment and mark setting are put in place before its text is set,
 * because the displayed text is built from them. Width and height are checked by separate calls
 * that leave overflow flags, and the background is then updated from those. The edit mode decides
 * the colours, whether the text can be typed in and whether the width mark is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/HeaderItem.h"
#include "headers/HeaderItemText.h"

namespace {

// Columns and rows are both inclusive, so 1 to 25 is 25 columns wide; the values must fit in a
// byte.
HeaderItem itemOf(int firstColumn, int lastColumn, int firstRow, int lastRow) {
    HeaderItem it;
    it.firstColumn = static_cast<std::uint8_t>(firstColumn);
    it.lastColumn = static_cast<std::uint8_t>(lastColumn);
    it.firstRow = static_cast<std::uint8_t>(firstRow);
    it.lastRow = static_cast<std::uint8_t>(lastRow);
    return it;
}

// The label shrinks with the width: the bare number up to 8, col at 9, cols from 10. At 25 the
// label takes 7 characters and the arrows 2, leaving 8 dashes on each side. An odd dash goes to
// the right at widths 4 and 8 but to the left at 10.
TEST(HeaderItemText, MarkLinesAreExactlyTheItemWidth) {
    const struct {
        int width;
        const char* mark;
    } cases[] = {{1, ""},         {2, ""},          {3, "<3>"},        {4, "<4->"},
                 {5, "<-5->"},    {6, "<-6-->"},    {7, "<--7-->"},    {8, "<--8--->"},
                 {9, "<-9 col->"}, {10, "<-10 cols>"}, {11, "<-11 cols->"},
                 {25, "<--------25 cols-------->"}};
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderItemText::markLine(c.width), c.mark) << c.width;
        // Below three columns there is no room for a mark, so the empty string is the one case
        // where the length differs from the width.
        if (c.width >= 3) {
            EXPECT_EQ(HeaderItemText::markLine(c.width).size(), static_cast<std::size_t>(c.width));
        }
    }
    EXPECT_EQ(HeaderItemText::markLine(100).size(), 100u);
}

// The arrows and the number take three lines, so five rows need two bars to make the ruler five
// lines high.
TEST(HeaderItemText, RowRulerHasOneBarPerRowAboveThree) {
    EXPECT_EQ(HeaderItemText::rowRulerText(3), "^\n3\nv");
    EXPECT_EQ(HeaderItemText::rowRulerText(5), "^\n5\n|\n|\nv");
}

TEST(HeaderItemText, TextIsPaddedToTheRowsThenMarked) {
    const HeaderItem bottom = itemOf(1, 25, 1, 3);
    HeaderItemText p;
    p.itemNumber = 1;
    p.item = &bottom;
    p.widthMarks = true;
    p.setItemText("Project\nLine");
    // Two lines of text, one LF for the third row, then the mark line below.
    EXPECT_EQ(p.displayText(), "Project\nLine\n\n<--------25 cols-------->");

    // The item is replaced before the text is set again, and the new text is laid out for two
    // columns and one row.
    const HeaderItem narrow = itemOf(1, 2, 1, 1);
    p.item = &narrow;
    p.setItemText("ab");
    EXPECT_EQ(p.displayText(), "ab");  // no mark in two columns
}

TEST(HeaderItemText, RightAlignedShortTextIsPaddedAndReadBackWithoutPadding) {
    // Columns 66 to 72 are seven wide, so the four letters of Page get three spaces in front.
    const HeaderItem it = itemOf(66, 72, 3, 3);
    HeaderItemText p;
    p.itemNumber = 5;
    p.item = &it;
    p.alignment = HeaderItem::kAlignRight;
    p.setItemText("Page");
    EXPECT_EQ(p.displayText(), "   Page");
    std::string out;
    EXPECT_EQ(p.readText(p.displayText(), out), 0);
    EXPECT_EQ(out, "Page");
    // Line ends at the end are removed along with the padding. The result is 1 here, where the
    // text differs from the one set, and 0 above, where it is the same.
    EXPECT_EQ(p.readText("   Page 2\r\n\n", out), 1);
    EXPECT_EQ(out, "Page 2");
}

TEST(HeaderItemText, OverflowsAndColours) {
    const HeaderItem it = itemOf(1, 10, 1, 2);
    HeaderItemText p;
    p.itemNumber = 3;
    p.item = &it;
    // The item is ten columns wide: 11 characters pass and the 12 of the next text do not.
    p.setItemText("12345678901");  // width + 1 still fits
    p.checkWidth(10);
    p.checkHeight(2);
    EXPECT_FALSE(p.widthOverflow());
    p.updateBackground();
    EXPECT_EQ(p.background(), HeaderItemText::kPlainBackground);

    p.setItemText("123456789012\nb\nc");
    p.checkWidth(10);
    EXPECT_TRUE(p.widthOverflow());
    p.checkHeight(2);
    EXPECT_TRUE(p.heightOverflow());
    p.setItemText("a\nb\n\nlater");  // lines after the first empty one do not count
    p.checkWidth(10);
    p.checkHeight(2);
    EXPECT_FALSE(p.widthOverflow());
    EXPECT_FALSE(p.heightOverflow());
    // Three lines in two rows, with no empty line to stop the count. Too much height alone is
    // enough for the overflow colour.
    p.setItemText("a\nb\nc");
    p.checkHeight(2);
    p.updateBackground();
    EXPECT_EQ(p.background(), HeaderItemText::kOverflowBackground);
}

// Item 5 can be changed and item 3 cannot, so both are taken through the same modes and compared.
TEST(HeaderItemText, ModesColourAndUnlockOnlyTheChangeableItems) {
    const HeaderItem it = itemOf(57, 72, 3, 3);
    HeaderItemText date, number;
    date.itemNumber = 5;
    number.itemNumber = 3;
    for (HeaderItemText* p : {&date, &number}) {
        p->item = &it;
        p->widthMarks = true;
        p->setItemText("2026-12-16");
    }
    // Kept to show later that leaving the typing mode brings back the same text, mark included.
    const std::string marked = date.displayText();
    ASSERT_NE(marked.find("<-"), std::string::npos);

    // Mode 1 is for resizing: the colours change, but the text stays read-only.
    date.setEditMode(1);
    number.setEditMode(1);
    EXPECT_EQ(date.background(), HeaderItemText::kResizeBackground);
    EXPECT_EQ(date.textColour(), HeaderItemText::kEditTextColour);
    EXPECT_TRUE(date.readOnly());
    date.setEditMode(0);
    number.setEditMode(0);
    EXPECT_EQ(date.background(), HeaderItemText::kPlainBackground);
    EXPECT_EQ(date.textColour(), HeaderItemText::kTextColour);

    // Mode 2 unlocks only the changeable item; the other keeps its plain background and stays
    // read-only.
    date.setEditMode(2);
    number.setEditMode(2);
    EXPECT_FALSE(date.readOnly());
    EXPECT_EQ(date.background(), HeaderItemText::kChangeBackground);
    EXPECT_EQ(date.displayText(), "2026-12-16");  // no mark while typing
    EXPECT_TRUE(number.readOnly());
    EXPECT_EQ(number.background(), HeaderItemText::kPlainBackground);
    // Back in mode 0 the item is locked again and its mark is restored.
    date.setEditMode(0);
    EXPECT_TRUE(date.readOnly());
    EXPECT_EQ(date.displayText(), marked);

    // Display mode told again to a display pane changes nothing.
    date.setEditMode(0);
    EXPECT_TRUE(date.readOnly());
}

}  // namespace
