/*
 * Checks the cell helpers that wrap, pack, fill, split and copy runs of character-and-attribute
 * pairs, and the bounded insertion into a string. Small helpers build a cell row from text and
 * read its characters back, so expectations can be written as plain strings. The wrapping calls
 * take the source position and the limit as variables they update, which is why the tests check
 * both after a call and reset the limit before the next one. Destinations are prefilled with a
 * marker cell, so a write outside the expected range shows up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Cell.h"

namespace {

std::vector<Cell> cells(const std::string& text, std::uint8_t attr = 0x10) {
    std::vector<Cell> c(text.size());
    packCells(c.data(), text, attr, static_cast<int>(text.size()));
    return c;
}

// Both ends are inclusive, so a limit one below the start gives an empty string; the tests use
// this to read back a copy that placed nothing.
std::string chars(const std::vector<Cell>& c, int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += static_cast<char>(c[static_cast<std::size_t>(i)].ch);
    return s;
}

// The limit is the last destination index allowed, not a count. After the call it is the last
// index written, or -1 when nothing fits from index 0. The result is 1 once the source is used up
// and 0 while cells remain.
struct FitCase {
    std::string src;
    int limit;
    bool cut;
    std::string copied;
    int newLimit;
    int pAfter;
    int result;
};

class FitCellsTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitCellsTest, CopiesUpToABlankOrCutsWhenAllowed) {
    const FitCase& c = GetParam();
    const std::vector<Cell> src = cells(c.src);
    std::vector<Cell> dst(20, Cell{'#', 0});
    int p = 0;
    int limit = c.limit;
    const int last = static_cast<int>(src.size()) - 1;
    EXPECT_EQ(fitCells(src.data(), p, last, dst.data(), 0, limit, c.cut), c.result);
    EXPECT_EQ(limit, c.newLimit);
    EXPECT_EQ(p, c.pAfter);
    EXPECT_EQ(chars(dst, 0, limit), c.copied);
    // With a limit of -1 this looks at cell 0, proving that a refused copy left the row untouched.
    EXPECT_EQ(dst[static_cast<std::size_t>(limit + 1)].ch, '#');  // nothing beyond the copy

    // The character form follows the same rule.
    std::string text(20, '#');
    int cp = 0;
    int climit = c.limit;
    EXPECT_EQ(wrapCells(src.data(), cp, last, text.data(), climit, c.cut), c.result);
    EXPECT_EQ(climit, c.newLimit);
    EXPECT_EQ(cp, c.pAfter);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(climit + 1)), c.copied);
}

// With "abc def" and limit 4 there is room for "abc d"; the copy falls back to the blank at index
// 3, and reading resumes at 4. With limit 2 the word ends exactly at the edge, so "abc" is kept
// and the blank is still unread at 3. Limit 1 splits the word only when cutting is allowed. Byte
// 0xFA also ends a piece, and its literal is split because the hex escape would otherwise take in
// the following "cd".
INSTANTIATE_TEST_SUITE_P(FitCases, FitCellsTest,
                         ::testing::Values(FitCase{"abc def", 6, false, "abc def", 6, 7, 1},
                                           FitCase{"abc def", 4, false, "abc ", 3, 4, 0},
                                           FitCase{"abc def", 3, false, "abc ", 3, 4, 0},
                                           FitCase{"abc def", 2, false, "abc", 2, 3, 0},
                                           FitCase{"abc def", 1, false, "", -1, 0, 0},
                                           FitCase{"abc def", 1, true, "ab", 1, 2, 0},
                                           FitCase{"abcdefgh", 2, false, "", -1, 0, 0},
                                           FitCase{"abcdefgh", 2, true, "abc", 2, 3, 0},
                                           FitCase{"ab\xFA" "cd", 3, false, "ab\xFA", 2, 3, 0},
                                           // a limit below the start copies nothing
                                           FitCase{"abc", -1, true, "", -1, 0, 0},
                                           FitCase{"abc", -5, false, "", -1, 0, 0}));

TEST(FitCells, ContinuesFromTheGivenPositionsAndStopsAtTheEnd) {
    const std::vector<Cell> src = cells("one two three");
    std::vector<Cell> dst(40);
    int p = 4;
    int limit = 12;  // room of 4 from index 9
    EXPECT_EQ(fitCells(src.data(), p, 12, dst.data(), 9, limit, false), 0);
    EXPECT_EQ(chars(dst, 9, limit), "two ");
    EXPECT_EQ(p, 8);
    // The previous call lowered the limit to its last written index, so it must be raised again,
    // while p carries on from 8.
    limit = 39;
    EXPECT_EQ(fitCells(src.data(), p, 12, dst.data(), 13, limit, false), 1);
    EXPECT_EQ(chars(dst, 13, limit), "three");
    limit = 39;  // nothing left: nothing written, used up
    EXPECT_EQ(fitCells(src.data(), p, 12, dst.data(), 20, limit, false), 1);
    EXPECT_EQ(limit, 19);
}

struct InsertCase {
    std::string text;
    std::string insertion;
    int position;
    int capacity;
    int result;
    std::string after;
};

// Capacity counts the terminator, and a refusal returns 0 with the text unchanged.
TEST(InsertString, RefusesWhatWouldNotFitOrStandsOutside) {
    const InsertCase cases[] = {
        {"abcd", "XY", 2, 10, 1, "abXYcd"},
        {"abcd", "XY", 4, 10, 1, "abcdXY"},
        {"abcd", "XY", 8, 10, 1, "abcdXY"},   // past the end appends
        {"abcd", "XY", 0, 7, 1, "XYabcd"},    // 6 + terminator = 7 fits
        {"abcd", "XY", 0, 6, 0, "abcd"},      // one byte short
        {"abcd", "XY", -1, 10, 0, "abcd"},
        {"abcd", "XY", 9, 10, 0, "abcd"},     // at capacity - 1
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(insertString(text, c.insertion, c.position, c.capacity), c.result) << c.position << "/" << c.capacity;
        EXPECT_EQ(text, c.after);
    }
}

TEST(CellOperations, PackSplitAndReplaceKeepCharactersAndAttributes) {
    std::vector<Cell> c(6, Cell{'#', 0});
    EXPECT_EQ(packCells(c.data(), "ab", 0x80, 5), c.data() + 2);  // never past the text
    EXPECT_EQ(c[2].ch, '#');
    EXPECT_EQ(fillCells(c.data() + 2, 0xB6, 0x10, 3), c.data() + 5);
    EXPECT_EQ(replaceCellChar(c.data(), 0xB6, ' ', 6), c.data() + 6);
    std::string chars;
    std::string attrs;
    splitCellsToStrings(chars, attrs, c.data(), 6);
    EXPECT_EQ(chars, "ab   #");
    // The explicit length keeps the final zero byte, the attribute of the marker cell that neither
    // packing nor filling reached.
    EXPECT_EQ(attrs, std::string("\x80\x80\x10\x10\x10\x00", 6));
    std::string text;
    cellsToString(text, c.data(), 2);
    EXPECT_EQ(text, "ab");
}

// The inline copies take whole steps of eight cells and overlap the last
// one: every length and offset near a step, nothing written outside.
TEST(CellOperations, InlineCopyAndPackWriteExactlyTheCellsGiven) {
    std::string text;
    // The zero at index 5 shows that the copies go by the count and do not stop at a terminator.
    for (int i = 0; i < 64; ++i) text += static_cast<char>(i == 5 ? 0 : 'A' + i % 50);
    const std::vector<Cell> src = cells(text, 0x91);
    for (int from = 0; from < 9; ++from) {
        for (int n = 0; n <= 40; ++n) {
            std::vector<Cell> copied(60, Cell{'#', 1});
            copyCellsApart(copied.data() + from + 3, src.data() + from, n);
            std::vector<Cell> packed(60, Cell{'#', 1});
            packCellsInline(packed.data() + from + 3, text.data() + from, 0x91, n);
            for (int i = 0; i < 60; ++i) {
                // Maps a destination index back to its place in the copied run: with from 8 and n
                // 40, cells 11 to 50 must match the source and the rest keep the marker.
                const int k = i - from - 3;
                const Cell want = k >= 0 && k < n ? src[static_cast<std::size_t>(from + k)] : Cell{'#', 1};
                ASSERT_EQ(copied[static_cast<std::size_t>(i)], want) << from << "/" << n << " at " << i;
                ASSERT_EQ(packed[static_cast<std::size_t>(i)], want) << from << "/" << n << " at " << i;
            }
        }
    }
}

}  // namespace
