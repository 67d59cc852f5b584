/*
 * Checks that header rows typed into a legacy section text are split into numbered item texts,
 * that page, date and section number are recognised, and that a rebuild keeps the lines after the
 * header. A test composes a text with the legacy helpers, takes a configured HDRUtils from
 * reader() and either loads the text or hands over bare rows, then looks at the analysis, the item
 * rectangles and the texts. Items 1 to 5 are project name, title, section number, page and date. A
 * reader keeps its texts from one load to the next, so the loops take a new one per case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/headers/LegacyText.h"
#include "text/sectionheader/HDRUtils.h"
#include "text/sectionheader/HeaderRowScan.h"

using namespace std::string_literals;
using legacy::line;
using legacy::row1;

namespace {

// The language and layout type are in place before resetHeaderInfo() and setLayoutItems() run.
// With nullptr no layout items are supplied, and the tests then find the items at the columns
// row1() writes to: 1, 27 and 57.
HDRUtils reader(int type = 1) {
    HDRUtils h;
    h.language = 2;
    h.layoutType = type;
    h.resetHeaderInfo();
    h.setLayoutItems(nullptr);
    return h;
}

TEST(LegacyHeader, ReadsTheFiveTextsOfAType1Header) {
    const std::string text = legacy::ruler() + legacy::threeRows() + legacy::rule() + legacy::body();
    HDRUtils h = reader();
    EXPECT_EQ(h.loadSectionHeader({}, text, HDRUtils::FormatUnknown, false), 1);
    EXPECT_TRUE(h.loaded());
    EXPECT_EQ(h.rowCount(), 3);
    const HDRUtils::HeaderAnalysis& a = h.analysis();
    EXPECT_EQ(a.controlLine, 1);
    EXPECT_EQ(a.identification, 0);
    EXPECT_EQ(a.topRule, 0);
    EXPECT_EQ(a.bottomRule, 1);
    EXPECT_EQ(a.firstRowLine, 2);
    EXPECT_EQ(a.rows, 3);
    // The project name is spread over three rows of the left column. With the last load argument
    // false the pieces are joined by single blanks.
    EXPECT_EQ(h.hdrData().text(1), "Velmoran Regional Master Construction Specification");
    EXPECT_EQ(h.hdrData().text(2), "SUBMITTAL PROCEDURES");
    EXPECT_EQ(h.hdrData().text(3), "Section 01 33 00");
    EXPECT_EQ(h.hdrData().text(4), "Page 1");
    EXPECT_EQ(h.hdrData().text(5), "2024-05-01");
    EXPECT_EQ(h.getSectionNumberText(), "01 33 00");
    EXPECT_EQ(h.hdrData().presence, 0);
}

TEST(LegacyHeader, WhereTheHeaderBlockBegins) {
    const std::string marker = line('\0', "A-KVT013300++");
    struct {
        const char* name;
        std::string lead;
        int firstRowLine, control, identification, topRule;
    } const cases[] = {
        {"control, identification, rule", legacy::ruler() + marker + legacy::rule(), 4, 1, 1, 1},
        {"identification, rule", marker + legacy::rule(), 3, 0, 1, 1},
        {"control, rule", legacy::ruler() + legacy::rule(), 3, 1, 0, 1},
        {"control only", legacy::ruler(), 2, 1, 0, 0},
        {"text on line 1", "", 1, 0, 0, 0},
        {"empty line first", legacy::empty(), 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        HDRUtils h = reader();
        EXPECT_EQ(h.loadSectionHeader({}, c.lead + legacy::threeRows() + legacy::body(), 0, false), 1) << c.name;
        const HDRUtils::HeaderAnalysis& a = h.analysis();
        EXPECT_EQ(a.firstRowLine, c.firstRowLine) << c.name;
        EXPECT_EQ(a.controlLine, c.control) << c.name;
        EXPECT_EQ(a.identification, c.identification) << c.name;
        EXPECT_EQ(a.topRule, c.topRule) << c.name;
        EXPECT_EQ(a.bottomRule, 0) << c.name;
        EXPECT_EQ(a.rows, 3) << c.name;
        EXPECT_EQ(h.hdrData().text(3), "Section 01 33 00") << c.name;
        EXPECT_EQ(h.hdrData().text(5), "2024-05-01") << c.name;
    }
}

TEST(LegacyHeader, TextsWithoutAHeaderBlock) {
    const std::string cases[] = {
        "",
        "\x00"s + std::string(150, 'x') + "\r\n",                    // no line feed within reach
        line('\0', "A-KVT013300++") + legacy::threeRows(),        // rows right after the marker
        line('@', "____") + line('\0', "A-KVT1++") + legacy::empty() + legacy::empty() + legacy::empty() +
            legacy::threeRows(),                                    // too far down
    };
    for (const std::string& text : cases) {
        HDRUtils h = reader();
        EXPECT_EQ(h.loadSectionHeader({}, text, 0, true), 0);
        EXPECT_FALSE(h.loaded());
        EXPECT_EQ(h.rowCount(), 0);
        EXPECT_EQ(h.getSectionNumberText(), "");
    }
}

// The last argument of loadSectionHeader() decides what stands between the rows of an item: false
// gives a blank, true the character 0x0E. The same text is loaded both ways, each time into a new
// reader.
TEST(LegacyHeader, TitleOnTwoRowsKeepsOrJoinsItsBreak) {
    const std::string text = legacy::ruler() +
                             line('\0', row1("Velmoran Regional", "COMMON WORK RESULTS", "Section 26 05 00")) +
                             line('\0', row1("Master Construction", "FOR ELECTRICAL", "Page 1")) +
                             line('\0', row1("Specification", "", "2024-05-01")) + legacy::rule() + legacy::body();
    HDRUtils joined = reader();
    joined.loadSectionHeader({}, text, 0, false);
    EXPECT_EQ(joined.hdrData().text(2), "COMMON WORK RESULTS FOR ELECTRICAL");
    EXPECT_EQ(joined.hdrData().text(1), "Velmoran Regional Master Construction Specification");

    HDRUtils kept = reader();
    kept.loadSectionHeader({}, text, 0, true);
    // The empty third row adds no trailing break.
    EXPECT_EQ(kept.hdrData().text(2), "COMMON WORK RESULTS\x0E" "FOR ELECTRICAL");
    // M and S are not hex digits, so these escapes end after 0E. In the title above, the F of FOR
    // would be taken into the escape, which is why that literal is written in two pieces.
    EXPECT_EQ(kept.hdrData().text(1), "Velmoran Regional\x0EMaster Construction\x0ESpecification");
    EXPECT_EQ(kept.hdrData().text(3), "Section 26 05 00");
}

// In a header of four rows the page row decides how the right-hand column is shared out. The
// number gets the rows above it, the page its own row and the date whatever is left. With the page
// on row 3, the number takes rows 1 and 2 and joins to "Section 01 33 00". Without a recognisable
// page row the split is the same as for a page on row 2, so "Folio 3" still ends up as the page
// text.
TEST(LegacyHeader, PageAndDateRowsOfATallHeader) {
    struct {
        const char* name;
        std::vector<std::string> rows;  // right-hand column of rows 1-4
        int sNumLast, pgFirst, pgLast, dtFirst;
        const char* sNum;
        const char* page;
        const char* date;
    } const cases[] = {
        {"page on row 2", {"Section 01 33 00", "Page 3", "", "2024-05-01"}, 1, 2, 2, 3, "Section 01 33 00", "Page 3",
         "2024-05-01"},
        {"page on row 3", {"Section", "01 33 00", "Page 3 of 10", "2024-05-01"}, 2, 3, 3, 4, "Section 01 33 00",
         "Page 3 of 10", "2024-05-01"},
        {"no page row", {"Section 01 33 00", "Folio 3", "", "2024-05-01"}, 1, 2, 2, 3, "Section 01 33 00", "Folio 3",
         "2024-05-01"},
    };
    const char* p[] = {"Velmoran Regional", "Master", "Construction", "Specification"};
    for (const auto& c : cases) {
        std::string text = legacy::ruler();
        // r counts from 0 while the rectangles count rows from 1. The title is written on the
        // first row only, yet its rectangle must reach row 4, like that of the project name.
        for (std::size_t r = 0; r < 4; ++r)
            text += line('\0', row1(p[r], r == 0 ? "SUBMITTAL PROCEDURES" : "", c.rows[r]));
        text += legacy::rule() + legacy::body();
        HDRUtils h = reader();
        ASSERT_EQ(h.loadSectionHeader({}, text, 0, false), 1) << c.name;
        EXPECT_EQ(h.rowCount(), 4) << c.name;
        EXPECT_EQ(h.itemRect(1).lastRow, 4) << c.name;
        EXPECT_EQ(h.itemRect(2).lastRow, 4) << c.name;
        EXPECT_EQ(h.itemRect(3).lastRow, c.sNumLast) << c.name;
        EXPECT_EQ(h.itemRect(4).firstRow, c.pgFirst) << c.name;
        EXPECT_EQ(h.itemRect(4).lastRow, c.pgLast) << c.name;
        EXPECT_EQ(h.itemRect(5).firstRow, c.dtFirst) << c.name;
        EXPECT_EQ(h.itemRect(5).lastRow, 4) << c.name;
        EXPECT_EQ(h.hdrData().text(3), c.sNum) << c.name;
        EXPECT_EQ(h.hdrData().text(4), c.page) << c.name;
        EXPECT_EQ(h.hdrData().text(5), c.date) << c.name;
        EXPECT_EQ(h.hdrData().text(1), "Velmoran Regional Master Construction Specification") << c.name;
    }
}

// The number starts at column 50 instead of 57. Column 49 is the blank before it, so the title
// must end at 48; otherwise the start of "Section" would be read as part of the title. The page
// and date still begin at 57 and must be read whole from the widened column.
TEST(LegacyHeader, NumberStartingLeftOfItsColumnMovesTheBoundary) {
    std::string r1;
    legacy::place(r1, 1, "Velmoran Regional");
    legacy::place(r1, 27, "SUBMITTALS");
    legacy::place(r1, 50, "Section 01 33 00");
    const std::string text = legacy::ruler() + line('\0', r1) + line('\0', row1("Master Construction", "", "Page 1")) +
                             line('\0', row1("Specification", "", "2024-05-01")) + legacy::rule() + legacy::body();
    HDRUtils h = reader();
    ASSERT_EQ(h.loadSectionHeader({}, text, 0, false), 1);
    // The title gives up its columns up to the gap before the number.
    EXPECT_EQ(h.itemRect(2).lastColumn, 48);
    EXPECT_LE(h.itemRect(3).firstColumn, 50);
    EXPECT_EQ(h.hdrData().text(2), "SUBMITTALS");
    EXPECT_EQ(h.hdrData().text(3), "Section 01 33 00");
    EXPECT_EQ(h.hdrData().text(4), "Page 1");
}

// Loading does not clear the item texts, and the second copy is added without a separator. Code
// that uses a reader again has to reset it first.
TEST(LegacyHeader, SecondLoadWithoutResetAppends) {
    const std::string text = legacy::ruler() + legacy::threeRows() + legacy::rule() + legacy::body();
    HDRUtils h = reader();
    h.loadSectionHeader({}, text, 0, false);
    h.loadSectionHeader({}, text, 0, false);
    EXPECT_EQ(h.hdrData().text(4), "Page 1Page 1");
}

// In a type 2 header each of the three rows holds one item on the left and one on the right. The
// right-hand texts are placed to end at column 72: the 16 characters of the number start at 57,
// the 20 of the title at 53 and the 6 of the page at 67. The left text of the third row becomes
// item 6.
TEST(LegacyHeader, Type2HeaderInBands) {
    std::string r1, r2, r3;
    legacy::place(r1, 1, "2024-05-01");
    legacy::place(r1, 57, "Section 01 33 00");
    legacy::place(r2, 1, "Velmoran");
    legacy::place(r2, 53, "SUBMITTAL PROCEDURES");
    legacy::place(r3, 1, "Master Construction Specification");
    legacy::place(r3, 67, "Page 1");
    const std::string text =
        legacy::ruler() + line('\0', r1) + line('\0', r2) + line('\0', r3) + legacy::rule() + legacy::body();
    HDRUtils h = reader(2);
    ASSERT_EQ(h.loadSectionHeader({}, text, 0, false), 1);
    EXPECT_EQ(h.hdrData().text(5), "2024-05-01");
    EXPECT_EQ(h.hdrData().text(3), "Section 01 33 00");
    EXPECT_EQ(h.hdrData().text(1), "Velmoran");
    EXPECT_EQ(h.hdrData().text(2), "SUBMITTAL PROCEDURES");
    EXPECT_EQ(h.hdrData().text(6), "Master Construction Specification");
    EXPECT_EQ(h.hdrData().text(4), "Page 1");
}

TEST(LegacyHeader, LevelLinesAreIndentedAndClippedToARow) {
    std::string text = legacy::ruler() + line('\0', row1("Velmoran", "TITLE", "Section 01 33 00")) +
                       line('\x01', "Master") + line('\0', row1("Spec", "", "2024-05-01"));
    HDRUtils h = reader();
    ASSERT_EQ(h.loadSectionHeader({}, text + legacy::rule() + legacy::body(), 0, false), 1);
    // The format byte 1 is a level, which shows as 22 blanks before the text, so "Master" starts
    // at column 23. Rows with format byte 0 are not indented.
    EXPECT_EQ(h.textRow(2), std::string(22, ' ') + "Master");

    // A level-10 line of 95 characters would reach past column 160.
    text = legacy::ruler() + line('\0', row1("Velmoran", "TITLE", "Section 01 33 00")) +
           line('\x0A', std::string(95, 'w')) + line('\0', row1("Spec", "", "2024-05-01"));
    HDRUtils clipped = reader();
    ASSERT_EQ(clipped.loadSectionHeader({}, text + legacy::rule() + legacy::body(), 0, true), 1);
    EXPECT_EQ(clipped.textRow(2).size(), 160u);
}

// The rows past the tenth are built apart from the first ten, so that the end of the rebuilt text
// can be compared with them byte for byte. The rule comes after row 13, beyond the point where the
// analysis stops, so bottomRule is 0.
TEST(LegacyHeader, ABlockThatRunsOnEndsAfterTenRows) {
    std::string rows, rest;
    for (int r = 0; r < 10; ++r) rows += line('\0', row1("P" + std::to_string(r), "S", "Sect"));
    for (int r = 10; r < 13; ++r) rest += line('\0', row1("P" + std::to_string(r), "S", "Sect"));
    rest += legacy::rule() + legacy::body();
    const std::string text = legacy::ruler() + rows + rest;
    HDRUtils h = reader();
    ASSERT_EQ(h.loadSectionHeader({}, text, 0, true), 1);
    EXPECT_EQ(h.rowCount(), 10);
    EXPECT_EQ(h.analysis().rows, 10);
    EXPECT_EQ(h.analysis().bottomRule, 0);
    HeaderLayout layout;
    layout.reset();
    layout.setLayoutType(1);
    std::string rebuilt;
    ASSERT_EQ(h.storeKVT1Header(&rebuilt, text, layout), 0);
    // The lines past the tenth row are kept as they were.
    EXPECT_EQ(rebuilt.substr(rebuilt.size() - rest.size()), rest);
}

// The result is the column of the word, counted from 1, or 0 if there is no page number. Case does
// not matter, but a blank must come before the digits, and a letter straight after them rules the
// match out. The last match wins: in "Page 1 Page 2 x" the second one starts at column 8.
TEST(HeaderRowScan, PageNumbers) {
    struct {
        const char* row;
        int position;
    } const cases[] = {
        {"Page 3 of 10", 1},    {"Page 3", 1},          {"   PAGE 12", 4},     {"page 7", 1},
        {"page abc", 0},        {"page3", 0},           {"Page 3a", 0},       {"Page   ", 0},
        {"Pg 1", 0},            {"Page 1 Page 2 x", 8}, {"Page 1 and page 2", 12}, {"Top page 5 here", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(findPageNumber(c.row), c.position) << c.row;
}

// The year may come first or last, with hyphens, slashes or dots between the parts, and other text
// may precede the date. Month 13, day 32, year 3007 and a one-digit day are turned down, as are
// month names.
TEST(HeaderRowScan, Dates) {
    struct {
        const char* row;
        bool date;
    } const cases[] = {
        {"2007-10-05", true},  {"05/10/2007", true},  {"10.05.2007", true},  {"Issued 1998-12-31", true},
        {"2007-13-05", false}, {"3007-10-05", false}, {"2007-10-32", false}, {"2007-10-5", false},
        {"May 5, 2007", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(rowHoldsDate(c.row), c.date) << c.row;
}

// Item 3 keeps the text as written, while getSectionNumberText() drops the words ahead of the
// number. A letter belonging to the number stays, as in Z1010, and a text without digits gives an
// empty result.
TEST(SectionNumberText, LeadingWordsAreSkipped) {
    struct {
        const char* number;
        const char* text;
    } const cases[] = {
        {"Section 01 11 00", "01 11 00"}, {"SECT 09900", "09900"}, {"No. 09900", "09900"},
        {"1234", "1234"},                 {"SECTION", ""},         {"Division Z1010", "Z1010"},
        {"Sect.No 01 11 00", "01 11 00"},
    };
    for (const auto& c : cases) {
        HDRUtils h = reader();
        // 56 blanks put the number at column 57, where the right-hand item of the default layout
        // begins. A single row is enough for the analysis.
        std::string row(56, ' ');
        row += c.number;
        h.analyseHeaderLines(std::vector<std::string>{row});
        EXPECT_EQ(h.hdrData().text(3), c.number);
        EXPECT_EQ(h.getSectionNumberText(), c.text) << c.number;
    }
}

// Rows passed in directly carry no format byte and no line end, and need no ruler or rule around
// them. The reader counts as loaded afterwards, just as it does after a text has been read.
TEST(AnalyseHeaderLines, RowsGivenByTheCaller) {
    HDRUtils h = reader();
    h.analyseHeaderLines(std::vector<std::string>{
        row1("Velmoran Regional", "MECHANICAL INSULATION", "Section 23 07 00"),
        row1("Master Construction", "", "Page 1"),
        row1("Specification", "", "1998-12-31"),
    });
    EXPECT_TRUE(h.loaded());
    EXPECT_EQ(h.hdrData().text(2), "MECHANICAL INSULATION");
    EXPECT_EQ(h.hdrData().text(5), "1998-12-31");
    EXPECT_EQ(h.getSectionNumberText(), "23 07 00");
}

// Random bytes from the characters that steer the analysis: the analysis
// and the rebuild must stay inside their buffers whatever they meet.
TEST(LegacyHeader, ArbitraryBytesNeverLeaveTheBuffers) {
    // The s suffix keeps the leading zero byte. Built from a plain literal the string would be
    // empty, and the modulo below would divide by zero.
    const std::string alphabet = "\x00\x03\x01\x0A\x0E@A__  \n\n\r-PageSect12\xB0%*"s;
    // A fixed seed yields the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    HeaderLayout layouts[2];
    layouts[0].reset();
    layouts[0].setLayoutType(1);
    layouts[1].reset();
    layouts[1].setLayoutType(2);
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 400, '\0');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        // Reader and layout must agree on the type: even rounds use type 1 with layouts[0], odd
        // rounds type 2 with layouts[1]. Breaks are kept in the even rounds and joined in the odd
        // ones.
        HDRUtils h = reader(1 + round % 2);
        h.loadSectionHeader({}, text, round % 3 == 0 ? 0 : 8, round % 2 == 0);
        std::string out;
        // The rebuild is tried even when the load found no header. A nonzero result is accepted;
        // only a successful rebuild has its size checked.
        const int rc = h.storeKVT1Header(&out, text, layouts[round % 2]);
        if (rc == 0) {
            EXPECT_GE(out.size(), 2u);
        }
    }
}

}  // namespace
