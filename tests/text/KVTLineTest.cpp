/*
 * Builds single KVTLine objects by hand and checks what they report about indentation, notes,
 * paragraph numbers, article numbers and levels. A line carries a format byte: with 0 the blanks
 * in the text itself set the position, while the indented formats get their column from
 * KVTParser::indentColumn. Columns are 1-based, so text at column 22 has 21 blanks before it. Most
 * tests loop over a table of cases and print the text of the failing one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/lineform/KVTLine.h"
#include "text/lineform/KVTParser.h"

namespace {

KVTLine plain(const std::string& text) { return KVTLine(0, text); }

TEST(KVTLineTest, IndentationFollowsTheColumnAndCopiesKeepEveryField) {
    KVTLine l;
    l.setText(1, ".1 Text", KVTParser::indentColumn(0, 1));
    l.setAttribute('A', "__", KVTParser::indentColumn(0, 1));
    EXPECT_EQ(l.indentedTextPeek(), std::string(21, ' ') + ".1 Text");
    EXPECT_EQ(l.indentedAttributePeek(), std::string(21, ' ') + "__");
    // The Peek calls above leave both access counters at 0; indentedText() and indentedAttribute()
    // each add one, so checks that must not count have to use Peek.
    EXPECT_EQ(l.textAccessed(), 0);
    l.indentedText();
    l.indentedAttribute();
    EXPECT_EQ(l.textAccessed(), 1);
    EXPECT_EQ(l.attributeAccessed(), 1);

    KVTLine copy;
    copy.assign(l);
    EXPECT_EQ(copy.text(), ".1 Text");
    EXPECT_EQ(copy.attributeCode(), 'A');
    EXPECT_EQ(copy.indentedAttributePeek(), l.indentedAttributePeek());

    copy.clearAttribute();
    EXPECT_FALSE(copy.hasAttribute());
    EXPECT_EQ(copy.attributeCode(), 0);
    EXPECT_TRUE(copy.indentedAttributePeek().empty());
}

TEST(KVTLineTest, IndentationColumnTable) {
    const int side[] = {22, 27, 32, 37, 42, 47, 52, 57, 62, 67, 72};
    const int flush[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
    // Layout 0 starts at 22 and layout 1 at 5, both in steps of 5: level 3 gives 22 + 2 * 5 = 32
    // or 5 + 2 * 5 = 15. Layout 2 shares the columns of layout 0.
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(KVTParser::indentColumn(0, n), side[n - 1]) << n;
        EXPECT_EQ(KVTParser::indentColumn(1, n), flush[n - 1]) << n;
        EXPECT_EQ(KVTParser::indentColumn(2, n), side[n - 1]) << n;
    }
    // Levels outside 1 to 11 give column 0, while the unknown layout 7 falls back to the columns
    // of layout 0.
    EXPECT_EQ(KVTParser::indentColumn(0, 0), 0);
    EXPECT_EQ(KVTParser::indentColumn(0, 12), 0);
    EXPECT_EQ(KVTParser::indentColumn(7, 1), 22);
}

// The three flags are the expected results of isNoteAt, isParagraphOrNoteAt and
// findParagraphOrNote. The first two look exactly at the column; the third also skips blanks from
// there on when the format is 0.
struct ColumnTest {
    std::uint8_t format;
    std::string text;
    int column;
    bool note, paragraphOrNote, find;
};

TEST(KVTLineTest, ParagraphAndNoteTests) {
    const std::string side = std::string(21, ' ');
    // "1.1  X" and 15 blanks fill 21 characters, so what follows starts at column 22. Three more
    // blanks hide ".2 Text" from the exact test but not from the search. The literals are split
    // after \xC9 and \x90 because the following D, A and C would be read as hex digits.
    const std::vector<ColumnTest> cases = {
        {0, "SPEC NOTE: x", 1, true, true, true},
        {0, "REDACTEUR", 1, true, true, true},
        {0, "R\xC9" "DACTEUR x", 1, true, true, true},
        {0, "R\x90" "DACTEUR x", 1, false, false, false},  // the OEM É is not the keyword
        {0, "Spec note x", 1, false, false, false},
        {0, "ab.1", 3, false, true, true},
        {0, "ab.1", 4, false, false, false},  // '.' test needs a following character
        {0, "ab.", 3, false, false, false},   // '.' in the last column
        {0, "ab.x", 3, false, false, false},
        {0, "1.1  X" + std::string(15, ' ') + ".1 Text", 22, false, true, true},
        {0, "1.1  X" + std::string(15, ' ') + "   .2 Text", 22, false, false, true},
        {0, "1.1  X" + std::string(15, ' ') + "   SPEC NOTE here", 22, false, false, true},
        {0, "1.1  X" + std::string(15, ' ') + "   Text", 22, false, false, false},
        {0, "short", 22, false, false, false},
        {0, side + "   .", 22, false, false, false},  // blanks run to the last character
        {1, ".1 Text", 22, false, false, true},        // formatted: find tests the start
        {1, "SPEC NOTE", 22, false, false, true},
        {1, ".", 22, false, false, false},
        {1, ".x", 22, false, false, false},
        {1, "Text", 1, false, false, false},
    };
    for (const auto& c : cases) {
        KVTLine l(c.format, c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(l.isNoteAt(c.column), c.note);
        EXPECT_EQ(l.isParagraphOrNoteAt(c.column), c.paragraphOrNote);
        EXPECT_EQ(l.findParagraphOrNote(c.column), c.find);
    }
}

TEST(KVTLineTest, ArticleNumbers) {
    // A wanted number of -1 accepts the number before the dot as it comes; otherwise it must be
    // equal, so "2.1 X" passes for 2 and fails for 1.
    struct Case {
        std::string text;
        int wanted;
        bool result;
    };
    const std::vector<Case> cases = {
        {"1.1 SUMMARY", -1, true},   {"2.10 X", -1, true},   {"3.1\xB0X", -1, true},
        {"1.1", -1, false},          // must end inside the line
        {"4.1 X", -1, false},        {"0.1 X", -1, false},   {"1 X", -1, false},
        {"1.0 X", -1, false},        {"1. X", -1, false},    {"1.1.2 X", -1, true},
        {"12.1 X", -1, true},        {"1.1x X", -1, false},  {"2.1 X", 2, true},
        {"2.1 X", 1, false},         {"", -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plain(c.text).isArticleNumber(c.wanted, nullptr), c.result) << c.text;

    // The sequence after the first dot may not jump ahead.
    int last = 0;
    // With last at 0 the next number may be at most 1. After 1.1 and 1.2 it is 2, so 1.4 is
    // refused, and a refusal leaves last as it was.
    EXPECT_TRUE(plain("1.1 A").isArticleNumber(-1, &last));
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(plain("1.2 B").isArticleNumber(-1, &last));
    EXPECT_FALSE(plain("1.4 C").isArticleNumber(-1, &last));
    EXPECT_EQ(last, 2);
    // All digits after the first dot count: "1.3.1" is number 31.
    EXPECT_FALSE(plain("1.3.1 D").isArticleNumber(-1, &last));
    // A smaller number is no jump: "2.1" passes with last at 2 and sets it back to 1.
    EXPECT_TRUE(plain("2.1 E").isArticleNumber(-1, &last));
    EXPECT_EQ(last, 1);
}

TEST(KVTLineTest, StructureTests) {
    struct Case {
        std::uint8_t format;
        std::string text;
        bool part, command, blank;
    };
    // Part headings need capitals, a blank and a number from 1 to 3. Commands ignore case and
    // accept longer words such as "$ending", but the dollar sign must be in the first column and
    // the format byte must be 0.
    const std::vector<Case> cases = {
        {0, "PART 1 GENERAL", true, false, false},
        {0, "PARTIE  2", true, false, false},
        {0, "PART 4", false, false, false},
        {0, "Part 1", false, false, false},
        {0, "PART1", false, false, false},
        {0, "PARTIE 3 - EXECUTION", true, false, false},
        {1, "PART 1", false, false, false},
        {0, "$TABLE", false, true, false},
        {0, "$Tables", false, true, false},
        {0, "$COLS 9 R 3", false, true, false},
        {0, "$ending", false, true, false},
        {0, "$en", false, false, false},
        {0, " $table", false, false, false},
        {2, "$table", false, false, false},
        {0, "$foo", false, false, false},
        {0, "", false, false, true},
        {0, "   ", false, false, true},
        {0, "\xB0", false, false, false},
    };
    for (const auto& c : cases) {
        KVTLine l(c.format, c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(l.isPartHeading(), c.part);
        EXPECT_EQ(l.isCommandLine(), c.command);
        EXPECT_EQ(l.isBlank(), c.blank);
    }
    // A formatted line with no text is blank once indented.
    KVTLine f;
    f.setText(3, "", 32);
    EXPECT_TRUE(f.isBlank());
}

TEST(KVTLineTest, ParagraphLevelOfALine) {
    struct Case {
        std::uint8_t format;
        std::string text;
        int layout;
        int level;
    };
    // With a nonzero format the level comes from that byte, provided the text starts with a
    // paragraph number. With format 0 it comes from the column: 24 blanks put ".1" at column 25,
    // between 22 and 27, which counts as level 1. Lines without a paragraph number give a negative
    // value.
    const std::vector<Case> cases = {
        {1, ".1 X", 0, 1},
        {3, ".1 X", 0, 3},
        {3, "X", 0, -1},
        {11, ".1 X", 0, 10},  // the line-end column never reads as level 11
        {0, "short", 0, -26},
        {0, std::string(21, ' ') + ".1 X", 0, 1},
        {0, std::string(26, ' ') + ".1 X", 0, 2},
        {0, std::string(24, ' ') + ".1 X", 0, 1},
        {0, std::string(61, ' ') + ".1 X", 0, 7},  // column 62: level 7, not 9
        {0, std::string(21, ' ') + "SPEC NOTE", 0, -1},
        {0, std::string(5, ' ') + ".2 X", 1, 1},
        {0, std::string(9, ' ') + ".2 X", 1, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KVTLine(c.format, c.text).paragraphLevel(c.layout), c.level) << c.text;
}

}  // namespace
