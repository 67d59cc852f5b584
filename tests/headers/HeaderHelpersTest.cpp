/*
 * Covers small helpers that split, cut or convert header text, mostly at their limits. The inputs
 * sit just at or past a bound, so the sizes in the expected values are the rules themselves. The
 * tests share no state; each builds its own objects, and the file name tests go through one helper
 * that walks a list with a cursor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/HdrData.h"
#include "headers/FileParser.h"
#include "headers/SectionRewriteSupport.h"
#include "text/sectionheader/HDRUtils.h"

namespace {

TEST(FileParser, SplitsLinesAndStopsAtAnOverlongOne) {
    // The length is given apart from the text. The carriage return is dropped with the line feed,
    // and the last line needs no line end.
    const FileParser two("a\r\nb", 4);
    EXPECT_EQ(two.lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(two.longestLine, 1u);

    const std::string at254 = std::string(254, 'x') + "\n" + "y\n";
    EXPECT_EQ(FileParser(at254).lines, (std::vector<std::string>{std::string(254, 'x'), "y"}));

    // One character more than the 254 that still make a line. Splitting stops there, and
    // everything left, line feeds included, becomes the last entry.
    const std::string rest = std::string(255, 'z') + "\nmore\n";
    const FileParser cut("first\r\nsecond\n" + rest);
    EXPECT_EQ(cut.lines, (std::vector<std::string>{"first", "second", rest}));
    EXPECT_EQ(cut.longestLine, rest.size());

    EXPECT_TRUE(FileParser("", 0).lines.empty());
    EXPECT_TRUE(FileParser(nullptr, 10).lines.empty());
    EXPECT_EQ(FileParser("\n\n").lines, (std::vector<std::string>{"", ""}));
}

// The cursor starts at 0 and is moved by each call until it reads kNoCursor. The limit of ten
// names keeps a cursor that never ends from hanging the test. An empty list still yields one empty
// name, since the call comes before the end is known.
std::vector<std::string> names(const std::string& list) {
    HDRUtils h;
    h.setFileSpec(list);
    std::vector<std::string> out;
    std::size_t cursor = 0;
    while (cursor != HDRUtils::kNoCursor && out.size() < 10) out.push_back(h.nextFileName(cursor));
    return out;
}

TEST(FileNameList, QuotedAndPlainLists) {
    EXPECT_EQ(names("\"c:\\a b.mas\" \"d.mas\""), (std::vector<std::string>{"c:\\a b.mas", "d.mas"}));
    EXPECT_EQ(names("c:\\masters\\013300.mas"), (std::vector<std::string>{"c:\\masters\\013300.mas"}));
    // A quote that is never closed runs to the end of the list.
    EXPECT_EQ(names("\"open.mas"), (std::vector<std::string>{"open.mas"}));
    EXPECT_EQ(names(""), (std::vector<std::string>{""}));

    HDRUtils h;
    EXPECT_EQ(h.setFileSpec(std::string(300, 'n')).size(), 255u);
    std::size_t done = HDRUtils::kNoCursor;
    // Asking again after the end gives an empty name and leaves the cursor at the end.
    EXPECT_EQ(h.nextFileName(done), "");
    EXPECT_EQ(done, HDRUtils::kNoCursor);
}

TEST(HdrData, SettersCutToCapacityAndMarkPresence) {
    HdrData d;
    d.setProjectLine(std::string(200, 'p'));
    d.setProjectLine2(std::string(130, 'q'));
    d.setSectionTitle("TITLE");
    d.setSectionNumber(std::string(30, '1'));
    d.setPageText("Page 1 of many pages");
    d.setDateText(std::string("2024\0-05-01", 11));
    EXPECT_EQ(d.text(1).size(), 180u);
    EXPECT_EQ(d.text(6).size(), 120u);
    EXPECT_EQ(d.text(3).size(), 28u);
    EXPECT_EQ(d.text(4), "Page 1 of ma");
    EXPECT_EQ(d.text(5), "2024");  // a header text ends at a NUL
    // Six setters were called, and 7E has the six bits 1 to 6 set; bit 0 stays clear.
    EXPECT_EQ(d.presence, 0x7E);

    HDRUtils h;
    int capacity = 0;
    // The capacity is reported even for an empty field, and is 0 for a number that names no field.
    EXPECT_EQ(h.getHeaderField(4, capacity), "");
    EXPECT_EQ(capacity, 12);
    h.getHeaderField(9, capacity);
    EXPECT_EQ(capacity, 0);
}

TEST(ItemCellMap, DefaultItemsAndOverlaps) {
    HDRUtils h;
    h.layoutType = 1;
    h.resetHeaderInfo();
    // The three items of row 1 take columns 1 to 25, 27 to 55 and 57 to 72. The map counts from 0,
    // so column 57 is at position 56, and the gaps stay blank.
    std::string row1 = std::string(25, 'A') + ' ' + std::string(29, 'B') + ' ' + std::string(16, 'C');
    EXPECT_EQ(h.cellMapRow(1).substr(0, 72), row1);
    EXPECT_EQ(h.cellMapRow(3).substr(56, 16), std::string(16, 'E'));
    EXPECT_EQ(h.cellMapRow(4), std::string(160, ' '));

    // Overlapping rectangles: the lower item number keeps the cells.
    HeaderLayout layout;
    layout.reset();
    layout.setLayoutType(2);
    layout.item(HeaderLayout::ItemS).firstRow = 1;  // S now also covers row 1
    h.layoutType = 2;
    h.setLayoutItems(&layout);
    // B keeps its cells from position 21 on, although S now reaches into the same row.
    EXPECT_EQ(h.cellMapRow(1).substr(21, 51), std::string(51, 'B'));
    EXPECT_EQ(h.cellMapRow(1).substr(0, 20), std::string(20, 'E'));

    // Layout type 0 has no items, so the reset must clear both the map and the rectangles left
    // from before.
    h.layoutType = 0;
    h.resetHeaderInfo();
    EXPECT_EQ(h.cellMapRow(1), std::string(160, ' '));
    EXPECT_EQ(h.itemRect(1).firstColumn, 0);
}

}  // namespace

// Titles go from the Windows code page to code page 437, where E9 becomes 82. A character without
// a place there becomes a question mark, so the text keeps its length.
TEST(SectionRewriteSupport, AnsiTitlesBecomeSectionTextWithoutNuls) {
    struct Case {
        std::string ansi, oem;
    } cases[] = {
        {"Beton", "Beton"},
        {"B\xE9ton arm\xE9", "B\x82ton arm\x82"},
        {"Prix \x80 100", "Prix ? 100"},       // euro sign: no 437 character
        {"\x8A" "koda", "?koda"},               // S caron
        {"Ligne\r\nsuite", "Ligne\r\nsuite"},  // line ends pass
    };
    for (const Case& c : cases) EXPECT_EQ(ansiToOemText(c.ansi), c.oem) << c.ansi;
}
