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
        int top, bottom;
    } cases[] = {{3, 3, 5}, {1, 1, 3}, {0, 1, 3}};
    for (const Case& c : cases) {
        const EditRectangle r = headerItemRange(s, c.firstRowLine);
        EXPECT_EQ(r.left, 27);
        EXPECT_EQ(r.right, 55);
        EXPECT_EQ(r.top, c.top) << c.firstRowLine;
        EXPECT_EQ(r.bottom, c.bottom) << c.firstRowLine;
        EXPECT_FALSE(r.empty());
    }
    EXPECT_TRUE(EditRectangle{}.empty());
}
