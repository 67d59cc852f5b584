#include <gtest/gtest.h>

#include <string>

#include "text/lineform/WordWrap.h"

TEST(WordWrap, WrapTextToList) {
    struct Case {
        std::string text;
        int first, next;
        StringList want;
    };
    const Case cases[] = {
        // The blank that ends a line stays at its end; the next line's
        // leading blanks go.
        {"Submit two copies of each", 10, kWrapSameWidth, {"Submit two", "copies of ", "each"}},
        {"Submit two copies of each", 9, kWrapSameWidth, {"Submit ", "two ", "copies of", "each"}},
        {"one  two", 4, kWrapSameWidth, {"one ", "two"}},
        // A last line of one character is kept; an empty one is not.
        {"abcd e", 5, kWrapSameWidth, {"abcd ", "e"}},
        {"abcd   ", 4, kWrapSameWidth, {"abcd"}},
        // A word longer than the width is cut at the width.
        {"Supercalifragilistic word", 8, kWrapSameWidth, {"Supercal", "ifragili", "stic ", "word"}},
        // First and further widths.
        {"aa bb cc dd", 2, 5, {"aa", "bb cc", "dd"}},
        {"", 10, kWrapSameWidth, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StringList out;
        EXPECT_EQ(wrapTextToList(out, c.text, c.first, c.next), 1);
        EXPECT_EQ(out, c.want);
    }
}

TEST(WordWrap, LimitsOfTheWrap) {
    // Widths above 120 count as 120.
    StringList wide;
    wrapTextToList(wide, std::string(130, 'x'), 200);
    EXPECT_EQ(wide, (StringList{std::string(120, 'x'), std::string(10, 'x')}));
    // After 160 lines the rest is one line.
    std::string many;
    for (int i = 0; i < 170; ++i) many += "ab ";
    StringList capped;
    wrapTextToList(capped, many, 3);
    ASSERT_EQ(capped.size(), 161u);
    EXPECT_EQ(capped.back(), std::string("ab ab ab ab ab ab ab ab ab ab "));
    // Text beyond 4096 bytes is not read.
    StringList cut;
    wrapTextToList(cut, std::string(5000, 'y'), 100);
    EXPECT_EQ(cut.size(), 41u);
}

TEST(WordWrap, WrapLineAt) {
    std::string line;
    EXPECT_EQ(wrapLineAt(line, 10, "Submit two copies of each", 2), 9);
    EXPECT_EQ(line, "copies of");
    EXPECT_EQ(wrapLineAt(line, 10, "Submit two copies of each", 3), 4);
    EXPECT_EQ(line, "each");
    EXPECT_EQ(wrapLineAt(line, 10, "Submit two copies of each", 4), 0);
    EXPECT_EQ(wrapLineAt(line, 10, "", 1), 0);
    // A word wider than the line is never placed: the wrap ends there.
    EXPECT_EQ(wrapLineAt(line, 5, "ab Supercalifragilistic cd", 1), 2);
    EXPECT_EQ(wrapLineAt(line, 5, "ab Supercalifragilistic cd", 2), 0);
}
