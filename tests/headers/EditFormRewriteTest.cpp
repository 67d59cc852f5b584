/*
 * Checks that an item's edit range keeps its columns while its rows move down with the line where
 * the header block starts.
 */
#include <gtest/gtest.h>

#include "headers/EditFormRewrite.h"

TEST(EditFormRewriteTest, HeaderItemRangeFollowsTheHeaderBlockDown) {
    HeaderItem s;
    s.firstColumn = 27;
    s.lastColumn = 55;
    s.firstRow = 1;
    s.lastRow = 3;
    struct Case {
        int firstRowLine;
        int first, last;
    } cases[] = {{3, 3, 5}, {1, 1, 3}, {0, 1, 3}};
    for (const Case& c : cases) {
        const TitleEditRange r = headerItemRange(s, c.firstRowLine);
        EXPECT_EQ(r.left, 27);
        EXPECT_EQ(r.right, 55);
        EXPECT_EQ(r.firstLine, c.first) << c.firstRowLine;
        EXPECT_EQ(r.lastLine, c.last) << c.firstRowLine;
        EXPECT_EQ(r.upperCase, 0);
        EXPECT_FALSE(r.replacement);
    }
}
