/*
 * Checks how header texts become rows of characters and how those rows replace the header block of
 * a legacy section text. The layout tests set texts on an empty loaded header, call
 * setHdrDataIntoLayout() and look at single columns. The store tests load a text, rebuild it with
 * storeKVT1Header() and load the result again, so writing and reading have to agree on columns,
 * hard spaces and attribute lines. The rest covers the cell-run helpers, which split text at 0x0E
 * breaks, and the characters per line measured through a replaceable font metrics object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Cell.h"
#include "common/HeaderResultCodes.h"
#include "headers/PrinterFontMetrics.h"
#include "platform/PrinterDeviceContext.h"
#include "platform/RecordingMessageSink.h"
#include "tests/headers/LegacyText.h"
#include "text/sectionheader/HDRUtils.h"
#include "text/sectionheader/HeaderCellRuns.h"

using namespace std::string_literals;
using legacy::line;
using legacy::row1;

namespace {

// A reset comes before the type, since setLayoutType() fills in the items but not the grid.
HeaderLayout defaultLayout(std::uint8_t type) {
    HeaderLayout layout;
    layout.reset();
    layout.setLayoutType(type);
    return layout;
}

// An object holding a loaded, empty header whose texts a test then sets.
HDRUtils emptyHeader(int type) {
    // The type is set before the reset and the item setup. The object counts as loaded only after
    // the later steps: a test below stops after resetHeaderInfo() and gets HEADER_NOT_LOADED.
    HDRUtils h;
    h.layoutType = type;
    h.resetHeaderInfo();
    h.setLayoutItems(nullptr);
    h.analyseHeaderLines(0);
    return h;
}

std::string rowText(const HDRUtils& h, int row) { return std::string(h.textRow(row)); }
// Columns count from 1 and both ends are inclusive, so 51 to 72 becomes substr(50, 22). A row that
// ends early gives a shorter string, but one shorter than first - 1 characters makes substr throw.
std::string columns(const HDRUtils& h, int row, int first, int last) {
    return rowText(h, row).substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

TEST(SetHdrDataIntoLayout, NothingWithoutALoadedHeader) {
    HDRUtils h;
    h.layoutType = 1;
    h.resetHeaderInfo();
    h.setTextRow(1, "left alone");
    EXPECT_EQ(h.setHdrDataIntoLayout(5, 3, 72), rc::HEADER_NOT_LOADED);
    EXPECT_EQ(h.textRow(1), "left alone");
    std::string out = "old";
    // The s suffix keeps the leading zero byte, where a plain C string would end. Old output is
    // cleared even though the call fails.
    EXPECT_EQ(h.storeKVT1Header(&out, "\x00text\r\n"s, defaultLayout(1)), rc::HEADER_NOT_LOADED);
    EXPECT_TRUE(out.empty());
    // The header is still not loaded here, so this result shows that the missing output is checked
    // first.
    EXPECT_EQ(h.storeKVT1Header(nullptr, "\x00text\r\n"s, defaultLayout(1)), rc::HEADER_NO_OUTPUT);
}

// "Velmoran Regional Master" has 24 characters and would fit the 25 columns of P, yet Master has
// to start the second row. The other project line shows the normal filling, with 23 characters in
// row 1.
TEST(SetHdrDataIntoLayout, ProductTitleBreaksAfterTwoWords) {
    HDRUtils h = emptyHeader(1);
    h.hdrData().setProjectLine("Velmoran Regional");
    h.hdrData().setProjectLine2("Master Construction Specification");
    ASSERT_EQ(h.setHdrDataIntoLayout(5, 3, 72), 0);
    EXPECT_EQ(columns(h, 1, 1, 25), "Velmoran Regional        ");
    EXPECT_EQ(columns(h, 2, 1, 25), "Master Construction      ");
    EXPECT_EQ(columns(h, 3, 1, 25), "Specification            ");

    // Any other project line fills the first row.
    HDRUtils other = emptyHeader(1);
    other.hdrData().setProjectLine("Harbour Authority Works Department");
    other.setHdrDataIntoLayout(5, 3, 72);
    EXPECT_EQ(columns(other, 1, 1, 25), "Harbour Authority Works  ");
}

TEST(SetHdrDataIntoLayout, BlankRowsAndLeadingBlanksGetHardSpaces) {
    HDRUtils h = emptyHeader(1);
    ASSERT_EQ(h.setHdrDataIntoLayout(5, 3, 72), 0);
    // A row without any text shrinks to a single hard space instead of staying a run of blanks.
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(rowText(h, r), "\xB0") << r;

    HDRUtils t = emptyHeader(1);
    t.hdrData().setSectionTitle("TITLE");
    t.setHdrDataIntoLayout(5, 3, 72);
    // The title starts in column 27, so the row would begin with blanks. The hard space takes the
    // place of the first one and the text does not shift.
    EXPECT_EQ(rowText(t, 1)[0], '\xB0');
    EXPECT_EQ(columns(t, 1, 2, 26), std::string(25, ' '));
    EXPECT_EQ(columns(t, 1, 27, 31), "TITLE");
}

TEST(SetHdrDataIntoLayout, RightAlignedNumberEndsInTheLastColumn) {
    HDRUtils h = emptyHeader(2);
    h.hdrData().setSectionNumber("01 11 00");
    h.hdrData().setDateText("2024-05-01");
    ASSERT_EQ(h.setHdrDataIntoLayout(6, 3, 72), 0);
    EXPECT_EQ(rowText(h, 1).size(), 72u);
    // The number item is 22 columns wide in type 2 and the text has 8 characters, so 14 blanks
    // come first.
    EXPECT_EQ(columns(h, 1, 51, 72), std::string(14, ' ') + "01 11 00");
    EXPECT_EQ(columns(h, 1, 1, 10), "2024-05-01");
}

TEST(SetHdrDataIntoLayout, LineBreaksAndWrapping) {
    struct {
        const char* name;
        std::string p;
        std::vector<std::string> rows;  // columns 1-25 of rows 1-3, trailing blanks dropped
    } const cases[] = {
        {"parts on their own rows", "Alpha\x0E" "Beta", {"Alpha", "Beta", ""}},
        {"a part too wide wraps the whole text", "Alpha Beta Gamma Delta Epsilon\x0E" "Eta",
         {"Alpha Beta Gamma Delta", "Epsilon Eta", ""}},
        {"three parts, last one wrapped", "One\x0ETwo\x0EThree four five six seven eight nine",
         {"One", "Two", "Three four five six seven"}},
        {"a word wider than the item is never placed", "Short Incomprehensibilities-galore after",
         {"Short", "", ""}},
    };
    for (const auto& c : cases) {
        HDRUtils h = emptyHeader(1);
        h.hdrData().setProjectLine(c.p);
        h.hdrData().setSectionTitle("TITLE");
        ASSERT_EQ(h.setHdrDataIntoLayout(5, 3, 72), 0);
        for (int r = 1; r <= 3; ++r) {
            std::string got = columns(h, r, 1, 25);
            // The hard space that replaces a leading blank is turned back here, so the comparison
            // sees just the text.
            if (got[0] == '\xB0') got[0] = ' ';
            EXPECT_EQ(legacy::trimmed(got), c.rows[static_cast<std::size_t>(r - 1)]) << c.name << " row " << r;
        }
    }
}

TEST(SetHdrDataIntoLayout, Type2ProjectLineOverflowsIntoTheSecondLine) {
    HDRUtils h = emptyHeader(2);
    h.hdrData().setProjectLine("Velmoran Regional Master Construction");
    h.hdrData().setProjectLine2("Phase 2");
    h.hdrData().setSectionTitle("SUBMITTAL\x0EPROCEDURES");
    h.hdrData().setPageText("Page 1");
    ASSERT_EQ(h.setHdrDataIntoLayout(6, 3, 72), 0);
    // P has one row of 20 columns in type 2. Master would make 24 characters, so it moves to the
    // wide line of row 3, ahead of the second project text.
    EXPECT_EQ(legacy::trimmed(columns(h, 2, 1, 20)), "Velmoran Regional");
    EXPECT_EQ(legacy::trimmed(columns(h, 3, 1, 64)), "Master Construction Phase 2");
    // The type-2 title has one row: its break becomes a blank.
    EXPECT_EQ(columns(h, 2, 22, 72), std::string(31, ' ') + "SUBMITTAL PROCEDURES");
    EXPECT_EQ(columns(h, 3, 66, 72), " Page 1");
}

// A header of three rows, each with an attribute line, between two rules;
// lines before and after it, the last without a line feed.
std::string markedSection() {
    // The marks lie under the text they belong to: columns 27-46 match the 20 characters of the
    // title, and the other two lines start in column 57, under the page and the year of the date.
    const std::string marks1 = std::string(26, ' ') + std::string(20, '_');
    const std::string marks2 = std::string(56, ' ') + "******";
    const std::string marks3 = std::string(56, ' ') + "%%%%";
    return legacy::ruler() + line('\0', "A-KVT013300++") + legacy::rule() +
           line('\0', row1("Velmoran Regional", "SUBMITTAL PROCEDURES", "Section 01 33 00")) + line('@', marks1) +
           line('\0', row1("Master Construction", "", "Page 1")) + line('@', marks2) +
           line('\0', row1("Specification", "", "2024-05-01")) + line('@', marks3) + legacy::rule() +
           legacy::body() + "\x01" ".1   Last line without a line feed";
}

// The load result is not passed on, so a test has to check loaded() or what was read. Language,
// type and items are set before the load.
HDRUtils loadedFrom(const std::string& text, int type = 1) {
    HDRUtils h;
    h.language = 2;
    h.layoutType = type;
    h.resetHeaderInfo();
    h.setLayoutItems(nullptr);
    h.loadSectionHeader({}, text, HDRUtils::FormatUnknown, true);
    return h;
}

TEST(StoreKVT1Header, UnchangedHeaderRebuildsTheSameText) {
    const std::string text = markedSection();
    HDRUtils h = loadedFrom(text);
    ASSERT_TRUE(h.loaded());
    EXPECT_EQ(h.analysis().firstRowLine, 4);
    EXPECT_EQ(h.analysis().topRule, 1);
    EXPECT_EQ(h.analysis().bottomRule, 1);
    EXPECT_EQ(h.analysis().rows, 3);
    EXPECT_TRUE(h.rowHasAttribute(1) && h.rowHasAttribute(2) && h.rowHasAttribute(3));
    std::string rebuilt;
    ASSERT_EQ(h.storeKVT1Header(&rebuilt, text, defaultLayout(1)), 0);
    EXPECT_EQ(rebuilt, text);
}

TEST(StoreKVT1Header, NewTextsReadBackAndTheRestIsKept) {
    const std::string text = markedSection();
    HDRUtils h = loadedFrom(text);
    h.hdrData().setProjectLine("Harbour Authority\x0EWorks Department");
    h.hdrData().setDateText("2025-01-31");
    std::string rebuilt;
    ASSERT_EQ(h.storeKVT1Header(&rebuilt, text, defaultLayout(1)), 0);

    // The kept front part ends before the top rule and the kept tail starts after the bottom rule;
    // the rules and rows between them may be written anew.
    const std::string before = legacy::ruler() + line('\0', "A-KVT013300++");
    const std::string after = legacy::body() + "\x01" ".1   Last line without a line feed";
    EXPECT_EQ(rebuilt.substr(0, before.size()), before);
    EXPECT_EQ(rebuilt.substr(rebuilt.size() - after.size()), after);

    HDRUtils again = loadedFrom(rebuilt);
    ASSERT_TRUE(again.loaded());
    // The 0x0E comes back because the two parts sit on rows of their own. Texts are numbered like
    // the layout items: project, title, number, page, date.
    EXPECT_EQ(again.hdrData().text(1), "Harbour Authority\x0EWorks Department");
    EXPECT_EQ(again.hdrData().text(2), "SUBMITTAL PROCEDURES");
    EXPECT_EQ(again.hdrData().text(3), "Section 01 33 00");
    EXPECT_EQ(again.hdrData().text(4), "Page 1");
    EXPECT_EQ(again.hdrData().text(5), "2025-01-31");
    EXPECT_EQ(again.analysis().rows, 3);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(again.attributeRow(r), h.attributeRow(r)) << r;
}

TEST(StoreKVT1Header, HardSpaceRowsKeepTheirPlace) {
    // Row 2 is empty and row 3 starts blank: both carry hard spaces, and the
    // date must come back as the date, not as the page.
    const std::string text = legacy::ruler() + line('\0', row1("Velmoran", "TITLE", "Section 01 33 00")) +
                             line('\0', "\xB0") + line('\0', "\xB0" + row1("", "", "2024-05-01").substr(1)) +
                             legacy::rule() + legacy::body();
    HDRUtils h = loadedFrom(text);
    ASSERT_TRUE(h.loaded());
    EXPECT_EQ(h.rowCount(), 3);
    EXPECT_EQ(h.hdrData().text(4), "");
    EXPECT_EQ(h.hdrData().text(5), "2024-05-01");
    std::string rebuilt;
    ASSERT_EQ(h.storeKVT1Header(&rebuilt, text, defaultLayout(1)), 0);
    EXPECT_EQ(rebuilt, text);
}

TEST(StoreKVT1Header, IntoAType2LayoutAndBack) {
    const std::string text = legacy::ruler() + legacy::threeRows() + legacy::rule() + legacy::body();
    HDRUtils h = loadedFrom(text);
    std::string rebuilt;
    ASSERT_EQ(h.storeKVT1Header(&rebuilt, text, defaultLayout(2)), 0);
    HDRUtils again = loadedFrom(rebuilt, 2);
    ASSERT_TRUE(again.loaded());
    EXPECT_EQ(again.hdrData().text(5), "2024-05-01");
    EXPECT_EQ(again.hdrData().text(3), "Section 01 33 00");
    EXPECT_EQ(again.hdrData().text(1), "Velmoran Regional");
    EXPECT_EQ(again.hdrData().text(2), "SUBMITTAL PROCEDURES");
    // Type 2 has a single row for text 1, so the remaining project text is expected in the second
    // project line, text 6.
    EXPECT_EQ(again.hdrData().text(6), "Master Construction Specification");
    EXPECT_EQ(again.hdrData().text(4), "Page 1");
}

TEST(StoreKVT1Header, AttributeLinesOfLevelRowsStayUnderTheirText) {
    // Row 2 is a level-1 line with its marks on an 'A' attribute line.
    const std::string text = legacy::ruler() + line('\0', row1("Velmoran", "TITLE", "Section 01 33 00")) +
                             line('\x01', "Note") + line('A', "____") + line('\0', row1("Spec", "", "2024-05-01")) +
                             legacy::rule() + legacy::body();
    HDRUtils h = loadedFrom(text);
    ASSERT_TRUE(h.rowHasAttribute(2));
    // The marks open their line in the file but are reported from column 23 on, after 22 blanks.
    // The store must keep them in that column when the row is written and loaded again.
    EXPECT_EQ(h.attributeRow(2), std::string(22, ' ') + "____");
    std::string rebuilt;
    ASSERT_EQ(h.storeKVT1Header(&rebuilt, text, defaultLayout(1)), 0);
    HDRUtils again = loadedFrom(rebuilt);
    EXPECT_EQ(again.attributeRow(2), h.attributeRow(2));
}

TEST(StoreKVT1Header, TextCutShortBeforeOrInsideTheBlock) {
    const std::string text = markedSection();
    HDRUtils h = loadedFrom(text);
    std::string out;
    // Cut inside the lines before the block, then inside the block.
    EXPECT_EQ(h.storeKVT1Header(&out, std::string_view(text).substr(0, legacy::ruler().size() + 5), defaultLayout(1)),
              rc::HEADER_TEXT_BEFORE_BLOCK);
    EXPECT_TRUE(out.empty());
    HDRUtils h2 = loadedFrom(text);
    const std::size_t cut = text.find("Master Construction");
    // A header loaded afresh is used, so the first failed store cannot influence this result.
    EXPECT_EQ(h2.storeKVT1Header(&out, std::string_view(text).substr(0, cut), defaultLayout(1)),
              rc::HEADER_BLOCK_DAMAGED);
    EXPECT_TRUE(out.empty());
}

TEST(StoreKVT1Header, AStructuredHeaderHasNoBlockToReplace) {
    HDRUtils h = emptyHeader(1);  // loaded, but not from a legacy block
    std::string out;
    EXPECT_EQ(h.storeKVT1Header(&out, legacy::threeRows(), defaultLayout(1)), rc::HEADER_NOT_LOADED);
}

// Returns a pointer into the caller's vector, one cell per character. It is good until the vector
// is resized or filled again.
Cell* runOf(std::vector<Cell>& cells, const std::string& text) {
    cells.assign(text.size(), Cell{});
    packCells(cells.data(), text, kHeaderRunAttr, static_cast<int>(text.size()));
    return cells.data();
}

std::string charsOf(const std::vector<Cell>& cells) {
    std::string s;
    cellsToString(s, cells.data(), static_cast<int>(cells.size()));
    return s;
}

TEST(CellRuns, CheckFieldWidths) {
    struct {
        std::string run;
        int rows, width, result;
        std::string after;
    } const cases[] = {
        {"no breaks", 3, 5, 0, "no breaks"},
        {"ab\x0E" "cd\x0E" "ef", 3, 2, 1, "ab\x0E" "cd\x0E" "ef"},
        {"ab\x0E" "cdefgh", 3, 2, 1, "ab\x0E" "cdefgh"},          // the last part is not measured
        {"abc\x0E" "d\x0E" "e", 3, 2, 0, "abc d e"},              // a part too wide
        {"ab\x0E" "cd\x0E" "efghij\x0E" "k", 2, 2, 1, "ab\x0E" "cd\x0E" "efghij\x0E" "k"},  // only 2 rows measured
    };
    for (const auto& c : cases) {
        std::vector<Cell> cells;
        Cell* run = runOf(cells, c.run);
        EXPECT_EQ(checkFieldWidths(run, static_cast<int>(cells.size()), c.rows, c.width), c.result) << c.run;
        EXPECT_EQ(charsOf(cells), c.after) << c.run;
    }
}

TEST(CellRuns, ExtractNextField) {
    std::vector<Cell> cells;
    const Cell* run = runOf(cells, "ab\x0E" "cde\x0E" "f");
    // This is the index of the last cell, not a count: 7 for the 8 cells, with breaks at 2 and 6.
    const int last = static_cast<int>(cells.size()) - 1;
    char dest[8] = {};
    int end = 0;
    int pos = 0;
    EXPECT_EQ(extractNextField(end, pos, last, dest, run, 8), 1);
    // The end value is the index of the last character copied, so end + 1 is the length and no
    // terminator is needed.
    EXPECT_EQ(std::string(dest, static_cast<std::size_t>(end + 1)), "ab");
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(extractNextField(end, pos, last, dest, run, 2), 0);  // room for two only
    EXPECT_EQ(std::string(dest, static_cast<std::size_t>(end + 1)), "cd");
    // The position moves past the break at 6 although the e was dropped, so the next call starts
    // at the following part and not in the middle of this one.
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(extractNextField(end, pos, last, dest, run, 8), 0);  // no break follows: nothing
    EXPECT_EQ(end, -1);
    EXPECT_EQ(pos, 7);
}

// Puts itself in place as the current metrics on construction and restores the previous object on
// destruction, so nested fakes must end in reverse order. It records what it was asked and fills
// in the result even when it reports failure.
class FakeFontMetrics : public PrinterFontMetrics {
public:
    FakeFontMetrics() { previous_ = setCurrent(this); }
    ~FakeFontMetrics() override { setCurrent(previous_); }
    bool measure(const std::string& printer, std::string_view face, int heightTenths, Measure& out) override {
        lastPrinter = printer;
        lastFace = std::string(face);
        lastHeight = heightTenths;
        out = measureResult;
        return canCreate;
    }
    bool canCreate = true;
    Measure measureResult{60, 600};
    std::string lastPrinter, lastFace;
    int lastHeight = 0;

private:
    PrinterFontMetrics* previous_ = nullptr;
};

TEST(CharsPerLineForFont, MeasuresOnTheAttachedPrinter) {
    RecordingMessageSink sink;
    PrinterDeviceContext& printer = PrinterDeviceContext::instance();
    // The device context is one shared instance. It is detached at the start, whatever was
    // attached before, and again at the end to leave no printer behind for other tests.
    printer.detach();
    EXPECT_EQ(charsPerLineForFont(660, 11, "Courier New"), -1);  // no printer, no metrics
    {
        FakeFontMetrics metrics;
        EXPECT_EQ(charsPerLineForFont(660, 11, "Courier New"), -1);  // no printer
        printer.attach("Office Laser");
        // The expected value is 660 * 600 / 100 / 60 = 66. The height reaches measure() in tenths,
        // so 11 becomes 110.
        EXPECT_EQ(charsPerLineForFont(660, 11, "Courier New"), 66);
        EXPECT_EQ(metrics.lastPrinter, "Office Laser");
        EXPECT_EQ(metrics.lastFace, "Courier New");
        EXPECT_EQ(metrics.lastHeight, 110);
        metrics.measureResult = {70, 600};
        EXPECT_EQ(charsPerLineForFont(650, 12, "Courier New"), 56);  // 55.71 rounds up
        EXPECT_TRUE(sink.messages.empty());
        metrics.measureResult = {0, 600};
        EXPECT_EQ(charsPerLineForFont(660, 11, "Courier New"), -1);  // nothing to divide by
        metrics.canCreate = false;
        EXPECT_EQ(charsPerLineForFont(660, 11, "No Such Font"), -1);
        // Just the failed font creation sends a message. The earlier -1 results, including the
        // zero width, stay silent, and so the count is exactly 1.
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, "Unable to create printer font!");
    }
    // The printer is still attached, so this -1 comes from the metrics object that went away with
    // its scope.
    EXPECT_EQ(charsPerLineForFont(660, 11, "Courier New"), -1);  // metrics gone
    printer.detach();
}

}  // namespace
