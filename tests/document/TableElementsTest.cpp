// CALS tables in structured sections: reading the column and span
// specifications, the column widths that fit the 72-column line, the rows
// laid out side by side, the flat and SGML outputs, and input beyond the
// limits of a group.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EventRecorder.h"
#include "ParagraphTestSupport.h"
#include "SectionTestSupport.h"
#include "document/elements/EFText.h"
#include "document/elements/TEntry.h"
#include "document/elements/TGroup.h"
#include "document/elements/TPart.h"
#include "document/elements/TRow.h"
#include "document/elements/Table.h"
#include "document/output/PlainOptions.h"
#include "document/formatter/RenderApart.h"
#include "document/formatter/LineBuffer.h"

namespace {

using paratest::ParagraphTest;

// Reads small SGML paragraphs into a tree and formats them against recorders. A test sets text,
// calls table() to parse it, and then either asks the elements directly or takes the formatted
// rows from tableLines(). The fixture holds the current tree in para, so the Table, TGroup and
// TEntry pointers the helpers return are borrowed and end with the next read.
class TableElementsTest : public ParagraphTest {
protected:
    // The first table of the paragraph read from the text.
    Table* table() {
        // Assigning para destroys the tree of the previous read, so pointers from an earlier
        // table() call must not be used after it. A failed read leaves para null and the result
        // null, which the tests catch with ASSERT_TRUE.
        para = readPara(text);
        return para ? firstTable(*para) : nullptr;
    }
    static Table* firstTable(Para& p) {
        if (!p.children()) return nullptr;
        for (const auto& node : *p.children())
            if (auto* t = dynamic_cast<Table*>(node.get())) return t;
        return nullptr;
    }
    static TGroup* group(Table& t, std::size_t n = 0) {
        std::size_t seen = 0;
        for (const auto& node : *t.children())
            if (auto* g = dynamic_cast<TGroup*>(node.get())) {
                // The counter moves on for groups alone, so n = 1 means the second TGroup, however
                // many titles or other nodes stand between.
                if (seen++ == n) return g;
            }
        return nullptr;
    }
    // The first entry of the first row of the first part of the paragraph's
    // first table; null when any of them is missing.
    static TEntry* firstEntry(Para& p) {
        Table* t = firstTable(p);
        TGroup* g = t ? group(*t) : nullptr;
        // The part and the row are taken at position 0 without a search. This works with colspecs
        // in the group because they do not appear among its children, as the attribute test shows
        // by finding the thead at 0 after a colspec and a spanspec.
        auto* part = g && g->children() ? dynamic_cast<TPart*>(g->children()->at(0)) : nullptr;
        auto* row = part && part->children() ? dynamic_cast<TRow*>(part->children()->at(0)) : nullptr;
        return row && row->children() ? dynamic_cast<TEntry*>(row->children()->at(0)) : nullptr;
    }
    // The lines that hold any of the table's rows.
    std::vector<RecordedLine> tableLines(Tag& element) {
        // format() refills recorded, and the filter then keeps the lines with text that start at 0
        // and have line code 0. Lines containing "1.1" are dropped, so a cell holding those
        // characters, such as 1.15, would vanish from the result as well.
        format(element);
        std::vector<RecordedLine> out;
        for (const RecordedLine& l : recorded)
            if (l.start == 0 && l.lineCode == 0 && l.length > 0 && l.chars.find_first_not_of(' ') != std::string::npos &&
                l.chars.find("1.1") == std::string::npos)
                out.push_back(l);
        return out;
    }

    std::string text;
    std::unique_ptr<Para> para;
};

// One unbroken run of n equal characters. With no blank inside, its length is also the entry's
// natural width: words('w', 12) measures 12.
std::string words(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// A table of one row whose entries have the given English widths, under
// colspecs of the given COLWIDTH values.
std::string widthTable(const std::vector<std::string>& colwidths, const std::vector<int>& natural,
                       std::string_view tableAttrs = "", std::string_view groupAttrs = "") {
    // The attribute strings are appended directly to the tag name, so a non-empty one has to begin
    // with a blank, as in " cols=3".
    std::string s = "<para><title><eng>T</eng></title><table" + std::string(tableAttrs) + "><tgroup" +
                    std::string(groupAttrs) + ">";
    for (std::size_t i = 0; i < colwidths.size(); ++i) {
        // Names run c1, c2 and so on. An empty width leaves COLWIDTH out, and an empty list gives
        // a group without colspecs, whose columns then come from COLS alone.
        s += "<colspec colname=c" + std::to_string(i + 1);
        if (!colwidths[i].empty()) s += " colwidth=" + colwidths[i];
        s += ">";
    }
    s += "<tbody><row>";
    for (int n : natural) s += "<entry><eng>" + words('w', n) + "</eng></entry>";
    return s + "</row></tbody></tgroup></table></para>";
}

// ---------------------------------------------------------------- reading

TEST_F(TableElementsTest, ColumnWidthsDecodeTheirUnits) {
    text = widthTable({"72pt", "3*", "10", "*"}, {1, 1, 1, 1}, "", " cols=6 align=center");
    Table* t = table();
    ASSERT_TRUE(t);
    TGroup* g = group(*t);
    ASSERT_TRUE(g);
    // Two missing columns are made up for COLS=6.
    EXPECT_EQ(g->columnCount(), 6);
    const std::vector<ColumnRecord>& c = g->columnTable();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].width, 72);
    EXPECT_EQ(c[0].unit, ColumnRecord::kPoints);
    EXPECT_EQ(c[1].width, 3);
    EXPECT_EQ(c[1].unit, ColumnRecord::kProportional);
    EXPECT_EQ(c[2].width, 10);
    EXPECT_EQ(c[2].unit, ColumnRecord::kNoUnit);
    EXPECT_EQ(c[3].unit, ColumnRecord::kNoUnit);
    // The first made-up column is number 5. Its alignment is 5 and not the 2 that align=center
    // gives the group below, so the group's alignment is not copied into the record. The flags of
    // the other one are 0 because no attribute was read for it.
    EXPECT_EQ(c[4].number, 5);
    EXPECT_EQ(c[4].alignment, 5);
    EXPECT_EQ(c[5].flags, 0);
    // The repeated warning is counted by hand, since has() is a plain yes or no. Two are expected,
    // as many as the widths that ended as kNoUnit, "10" and "*".
    int warnings = 0;
    for (const std::string& l : notes.lines) warnings += l == "WARNING: ColSpec::ColSpec - Problem decoding attribute 'colwidth'";
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(notes.has("Warning - TGroup::TGroup - Initialising missing colspec 5"));
    EXPECT_TRUE(notes.has("Warning - TGroup::TGroup - Initialising missing colspec 6"));
    ASSERT_TRUE(g->groupSpec());
    EXPECT_EQ(g->groupSpec()->alignment, 2);
    EXPECT_EQ(g->groupSpec()->flags, GroupSpec::kCols | GroupSpec::kAlign);
    // The longest row has 4 entries, independent of the 6 columns. In naturalWidth the first
    // argument is the language: French (1) has width 0 because the entries hold English only.
    EXPECT_EQ(g->maxRowEntries(), 4);
    EXPECT_EQ(g->naturalWidth(0, 1), 1);
    EXPECT_EQ(g->naturalWidth(1, 1), 0);

    // Points become characters when the widths are computed.
    formatter().reset();
    // One character is 12 points, so 72pt turns into 6. The record is overwritten in place:
    // columnTable() gives points before this call and characters after it.
    g->computeColumnWidths(0, "1.1", 0);
    EXPECT_EQ(g->columnTable()[0].width, 6);
}

TEST_F(TableElementsTest, AttributesOfEveryTableElementAreDecodedAndReported) {
    // Four of the tags carry an attribute their decoder does not know (bogus, other, what, odd).
    // These are reported and leave the decoded values alone. The loose text in the second row and
    // the tblttl inside the group are misplaced content, which is reported too without ending the
    // read.
    text = "<para><table tblwidth=full><tgroup cols=2 tgroupstyle=3 charoff=40 char=46 colsep=1 bogus=1>"
           "<colspec colnum=0 colname=a align=justify charoff=5 char=44 colsep=1 rowsep=1 other=2>"
           "<spanspec namest=a nameend=b spanname=ab align=right charoff=1 char=2 colsep=1 rowsep=1 what=3>"
           "<thead valign=middle><row rowsep=1><entry colname=a morerows=1 rotate=1 valign=bottom align=char "
           "charoff=2 char=3 colsep=1 rowsep=1 odd=1><eng>x</eng>  </entry></row></thead>"
           "<tbody><row><entry>loose text<eng>y</eng></entry></row></tbody><tblttl>no</tblttl></tgroup></table></para>";
    Table* t = table();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->fullWidth(), 1);
    TGroup* g = group(*t);
    ASSERT_TRUE(g);
    const GroupSpec& s = *g->groupSpec();
    EXPECT_EQ(s.columns, 2);
    EXPECT_EQ(s.style, 3);
    EXPECT_EQ(s.characterOffset, 40);
    EXPECT_EQ(s.alignmentCharacter, 46);
    EXPECT_EQ(s.columnSeparator, 1);
    const ColumnRecord& c = g->columnTable()[0];
    EXPECT_EQ(c.number, 1);  // COLNUM 0 takes the count
    EXPECT_EQ(c.name, "a");
    EXPECT_EQ(c.alignment, 3);
    // One bit per known attribute that was present. The colspec gives seven of the eight, lacking
    // COLWIDTH, hence 0xFF without that bit; the spanspec below gives all eight. The unknown ones
    // set no bit.
    EXPECT_EQ(c.flags, 0xFF & ~ColumnRecord::kColWidth);
    ASSERT_EQ(g->spanSpecCount(), 1);
    EXPECT_EQ(g->spanTable()[0].name, "ab");
    EXPECT_EQ(g->spanTable()[0].alignment, 1);
    EXPECT_EQ(g->spanTable()[0].flags, 0xFF);

    auto* head = dynamic_cast<TPart*>(g->children()->at(0));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->partKind(), TPart::kHead);
    EXPECT_EQ(head->verticalAlignment(), 1);
    auto* row = dynamic_cast<TRow*>(head->children()->at(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->rowSeparator(), 1);
    auto* entry = dynamic_cast<TEntry*>(row->children()->at(0));
    ASSERT_TRUE(entry);
    // Ten bits this time: the entry gives nine known attributes and no SPANNAME, so that single
    // bit is missing from 0x3FF. VALIGN's bit is set although its value "bottom" leaves
    // verticalAlignment at 0; a flag says the attribute was there, not that its value was taken.
    EXPECT_EQ(entry->entrySpec().flags, 0x3FF & ~EntrySpec::kSpanName);
    EXPECT_EQ(entry->entrySpec().verticalAlignment, 0);  // "bottom": unchanged
    EXPECT_EQ(entry->entrySpec().alignment, 4);
    EXPECT_EQ(entry->entryWidth(0), 1);
    // The blanks after the eng run were layout only.
    EXPECT_EQ(entry->children()->size(), 1u);
    auto* body = dynamic_cast<TPart*>(g->children()->at(1));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->verticalAlignment(), 0);

    // Child tag 72 is the TBLTTL placed inside the group; the SGML test below sees that element
    // written under the same number. The length 10 counts the blank in "loose text".
    for (const char* line : {
             "WARNING: TGroup::decodeGroupSpec - Decoded new attribute 'tgroupstyle'",
             "WARNING: TGroup::decodeGroupSpec - Decoded new attribute 'charoff'",
             "WARNING: TGroup::decodeGroupSpec - Decoded new attribute 'char'",
             "SEVR: TGroup::decodeGroupSpec - Unknown attribute 'bogus'!",
             "SEVR: ColSpec::ColSpec - Unknown attribute 'other'!",
             "SEVR: SpanSpec::SpanSpec - Unknown attribute 'what'!",
             "SEVR: TEntry::decodeEntrySpec - Unknown attribute 'odd'!",
             "WARNING: TEntry::TEntry - Found wayward text string, len=10 text;'loose text'",
             "Warning - TGroup::TGroup - Unexpected child tag 72",
         })
        EXPECT_TRUE(notes.has(line)) << line;
}

// ---------------------------------------------------------------- widths

TEST_F(TableElementsTest, ColumnWidthsFitTheLine) {
    struct Case {
        const char* name;
        std::vector<std::string> colwidths;
        std::vector<int> natural;
        std::string tableAttrs;
        std::string groupAttrs;
        int firstIndent;
        int width;                 // the table width
        std::vector<int> widths;   // of the columns after the computation
        // For a start at 26 the room is 72 - 26 = 46, and half of what the table leaves of it is
        // added: the first case gives 26 + (46 - 32) / 2 = 33, the last 26 + (46 - 10) / 2 = 44.
        // The two reduced tables are wider than 46 and move left instead, ending at column 72: 72
        // - 66 = 6 and 72 - 63 = 9.
        int indent;                // the table's first-line indent after it
        int gap;
        const char* note;
    };
    // Sixteen columns with 20 characters each, far more than a line holds, while their declared
    // 120pt amount to 10 each, 160 without the gaps.
    const std::vector<int> twenty(16, 20);
    const std::vector<std::string> tenEach(16, "120pt");
    // In the second case the declared 30 + 30 + 20 and two gaps make 84, too wide, so the natural
    // 12 + 8 + 6 + 4 = 30 is used. In the third the natural 100 is reduced to the 60 that three
    // gaps of 2 leave in 66: 40 becomes 40 * 60 / 100 = 24. Sixteen columns get a gap of 1 and 3
    // characters each: 16 * 3 + 15 = 63. Equal widths divide what the gaps leave: (46 - 4) / 3 =
    // 14.
    const Case cases[] = {
        {"declared fit", {"120pt", "240pt"}, {3, 3}, "", "", 26, 32, {10, 20}, 33, 2,
         "     Note - centre widths: fmt_firstline=33 fmt_otherline=33"},
        {"natural fit", {"360pt", "360pt", "240pt"}, {12, 8, 6}, "", "", 30, 30, {12, 8, 6}, 34, 2,
         "      NOTE: set width to 30 by summing actual widths."},
        {"proportional reduction", {"360pt", "360pt", "360pt", "360pt"}, {40, 30, 20, 10}, "", "", 26, 66,
         {24, 18, 12, 6}, 6, 2, "      NOTE: set width to 66 by reducing actual widths, min=6 col_space=2."},
        {"clamp and trim", tenEach, twenty, "", "", 26, 63, std::vector<int>(16, 3), 9, 1,
         "      NOTE: set width to 63 by reducing actual widths to 2 disproportionately, min=4 col_space=1."},
        {"equal widths", {}, {}, "", " cols=3", 26, 46, {14, 14, 14}, 26, 2,
         "     Note - equal widths: full_colwidth=46 colwidth=14"},
        {"equal, full width", {}, {}, " tblwidth=FULL", " cols=3", 26, 70, {22, 22, 22}, 2, 2,
         "     Note - equal widths: full_colwidth=70 colwidth=22"},
        {"equal, indent 21", {}, {}, "", " cols=3", 21, 49, {15, 15, 15}, 21, 2,
         "     Note - equal widths: full_colwidth=49 colwidth=15"},
        {"proportional numbers", {"30*", "50*"}, {4, 4}, "", "", 26, 10, {4, 4}, 44, 2,
         "      NOTE: set width to 10 by summing actual widths."},
    };
    for (const Case& c : cases) {
        notes.lines.clear();
        text = widthTable(c.colwidths, c.natural, c.tableAttrs, c.groupAttrs);
        Table* t = table();
        ASSERT_TRUE(t) << c.name;
        TGroup* g = group(*t);
        ASSERT_TRUE(g) << c.name;
        formatter().reset();
        // computeColumnWidths writes the centred indent into the current paragraph definition.
        // Each case works on a pushed one and pops it again, so the next starts from its own
        // firstIndent. The checks in between are EXPECTs, which do not return, so the pop is
        // reached even when one fails.
        formatter().pushParaDef();
        formatter().paraDef().firstIndent = c.firstIndent;
        formatter().paraDef().laterIndent = c.firstIndent;
        EXPECT_EQ(g->computeColumnWidths(0, "2.3", t->fullWidth()), c.width) << c.name;
        std::vector<int> widths;
        for (const ColumnRecord& r : g->columnTable()) widths.push_back(r.width);
        EXPECT_EQ(widths, c.widths) << c.name;
        EXPECT_EQ(formatter().paraDef().firstIndent, c.indent) << c.name;
        EXPECT_EQ(g->columnGap(), c.gap) << c.name;
        EXPECT_TRUE(notes.has(c.note)) << c.name;
        formatter().popParaDef();
    }
}

// ---------------------------------------------------------------- layout

TEST_F(TableElementsTest, RowsAreLaidOutInColumnsWithRulesUnderTheHeadAndTheBody) {
    text = "<para><title><eng>T</eng></title><table><tblttl><eng>Sizes</eng></tblttl><tgroup cols=2>"
           "<colspec colname=c1 colwidth=120pt><colspec colname=c2 colwidth=144pt>"
           "<thead><row><entry><eng>Size</eng></entry><entry><eng>Use</eng></entry></row></thead>"
           "<tfoot><row><entry><eng>foot</eng></entry></row></tfoot>"
           "<tbody><row><entry><eng>12.7 mm</eng></entry><entry><eng>walls and ceilings</eng></entry></row>"
           "<row><entry><eng>15.9 mm</eng></entry><entry><eng>fire</eng></entry></row></tbody></tgroup></table></para>";
    ASSERT_TRUE(table());
    const std::vector<RecordedLine> lines = tableLines(*para);
    // Widths 10 and 12 with a gap of 2 (24 in all), centred in the 46
    // columns right of the table's indent of 26.
    const std::string pad(37, ' ');
    // The cells start at offsets 0 and 12. "walls and ceilings" has 18 characters for a column of
    // 12, so it takes two lines and the row grows with it. The first and last lines are rules and
    // are filled with blanks to all 24 columns, while the two between end with their last word.
    const std::vector<std::string> expected = {
        pad + "Size        Use         ",
        pad + "12.7 mm     walls and",
        pad + "            ceilings",
        pad + "15.9 mm     fire        ",
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].chars, expected[i]) << i;
    // Output again, the same tree lays out the same way.
    const std::vector<RecordedLine> again = tableLines(*para);
    // Computing the widths replaces points by characters in the column records. If that were
    // applied twice, 120 would become 10 and then 0, and these lines would differ.
    ASSERT_EQ(again.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(again[i].chars, lines[i].chars) << i;
    // The head's last line and the body's last line are rules over the
    // whole table width; the foot is not output.
    const std::string rule = std::string(37, '\x10') + std::string(24, '\x80');
    // The attributes hold one byte per cell: 37 for the indent and 24 for the table, gaps
    // included, so the rule is unbroken between the columns.
    EXPECT_EQ(lines[0].attrs, rule);
    EXPECT_EQ(lines[1].attrs.find('\x80'), std::string::npos);
    EXPECT_EQ(lines[3].attrs, rule);
    // The title stands at the table's indent before the rows.
    bool title = false;
    for (const RecordedLine& l : recorded) title = title || l.chars == std::string(26, ' ') + "Sizes";
    EXPECT_TRUE(title);
    // French output shows the title it has, here the English one.
    format(*para, 1);
    title = false;
    for (const RecordedLine& l : recorded) title = title || l.chars == std::string(26, ' ') + "Sizes";
    EXPECT_TRUE(title);

    // Without a head the first line of the body is the rule.
    text = "<para><title><eng>T</eng></title><table><tgroup cols=2>"
           "<colspec colwidth=120pt><colspec colwidth=144pt>"
           "<tbody><row><entry><eng>a</eng></entry><entry><eng>b b b b b b b b b b</eng></entry></row>"
           "<row><entry><eng>c</eng></entry></row></tbody></tgroup></table></para>";
    ASSERT_TRUE(table());
    const std::vector<RecordedLine> bodyOnly = tableLines(*para);
    // Ten letters b with their blanks need 19 characters in a column of 12: six fit in 11, four go
    // to the next line. The rule on the first line comes from there being no head, the one on the
    // third from the end of the body.
    ASSERT_EQ(bodyOnly.size(), 3u);
    EXPECT_EQ(bodyOnly[0].chars, pad + "a           b b b b b b ");
    EXPECT_EQ(bodyOnly[0].attrs, rule);
    EXPECT_EQ(bodyOnly[1].chars, pad + "            b b b b");
    EXPECT_EQ(bodyOnly[2].attrs, rule);
}

TEST_F(TableElementsTest, SpansAndColumnNamesPlaceEntries) {
    // NAMEEND is written C2 while the column is named c2: the span is found all the same, so names
    // match regardless of case. In the second row the entry for column 3 comes before one without
    // a name.
    text = "<para><title><eng>T</eng></title><table><tgroup cols=3>"
           "<colspec colname=c1 colwidth=120pt><colspec colname=c2 colwidth=144pt><colspec colname=c3 colwidth=60pt>"
           "<spanspec namest=c1 nameend=C2 spanname=both>"
           "<tbody><row><entry spanname=both><eng>aaaaaaaaaa bbbbbbbbbbb ccc</eng></entry></row>"
           "<row><entry colname=c3><eng>x</eng></entry><entry><eng>y</eng></entry></row>"
           "</tbody></tgroup></table></para>";
    ASSERT_TRUE(table());
    const std::vector<RecordedLine> lines = tableLines(*para);
    // Widths 10, 12 and 5: 31 in all, three columns keep the indent of 26
    // and are centred by (46 - 31) / 2.
    const std::string pad(33, ' ');
    // The first two words of the span take exactly 22 characters, so ccc wraps. In the last row y
    // is the second entry and goes to column 2 at offset 12, and x stands at 10 + 2 + 12 + 2 = 26.
    ASSERT_EQ(lines.size(), 3u);
    // The span covers offsets 1 to 22, one short of the second column's end.
    EXPECT_EQ(lines[0].chars, pad + "aaaaaaaaaa bbbbbbbbbbb         ");
    EXPECT_EQ(lines[1].chars, pad + "ccc");
    // A named entry goes to its column; the next one by its position.
    EXPECT_EQ(lines[2].chars, pad + "            y             x    ");
}

TEST_F(TableElementsTest, GroupWithoutItsTableIsStillLaidOut) {
    text = "<para><title><eng>T</eng></title><tgroup cols=2><colspec colwidth=120pt><colspec colwidth=144pt>"
           "<tbody><row><entry><eng>a</eng></entry><entry><eng>b</eng></entry></row></tbody></tgroup>"
           "<text><eng>After the group.</eng></text></para>";
    para = readPara(text);
    ASSERT_TRUE(para);
    format(*para);
    std::vector<std::string> lines;
    for (const RecordedLine& l : recorded) lines.push_back(l.chars);
    // Centred in the 47 columns right of the indent of 25; the text after
    // it keeps the paragraph's indents.
    const std::string row = std::string(36, ' ') + "a           b           ";
    EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(21, ' ') + "After the group."), lines.end());
    EventRecorder flat;
    para->flatOutputTo(0, &flat, nullptr);
    // The body's row is marked HEAD: without a thead, the first row of the body takes its place in
    // the flat record. The numbers after the mark are row and column.
    EXPECT_NE(flat.all.find("[13 HEAD 1:1]a/[13 HEAD 1:2]b/"), std::string::npos) << flat.all;
}

TEST_F(TableElementsTest, ColumnsWithoutAWidthStayInsideTheTable) {
    struct Case {
        const char* name;
        std::string sgml;
        // Each of these has to be found whole within one line, so a word cut by a narrow column
        // fails the test.
        std::vector<std::string> words;
    };
    const std::string head = "<para><title><eng>T</eng></title><table>";
    // 360pt are 30 characters, so the two wide columns and the two gaps take 30 + 30 + 4 = 64 of
    // the 72 and leave 8. In the second case 6pt is half a character, less than one whole cell,
    // yet "word" must still come out uncut.
    const Case cases[] = {
        // COLS counts a third column that no colspec declares, beside two
        // wide ones: it takes the 8 characters they leave.
        {"undeclared", head + "<tgroup cols=3><colspec colwidth=360pt><colspec colwidth=360pt>"
                              "<thead><row><entry><eng>h1</eng></entry><entry><eng>h2</eng></entry>"
                              "<entry><eng>Third</eng></entry></row></thead>"
                              "<tbody><row><entry><eng>x</eng></entry><entry><eng>y</eng></entry>"
                              "<entry><eng>The text of the test</eng></entry></row></tbody></tgroup></table></para>",
         {"h1", "h2", "Third", "x", "y", "The", "text", "of", "the", "test"}},
        // A declared width below one character.
        {"below a character", head + "<tgroup cols=2><colspec colwidth=120pt><colspec colwidth=6pt>"
                                     "<tbody><row><entry><eng>a</eng></entry><entry><eng>word</eng></entry></row>"
                                     "<row><entry><eng>b</eng></entry><entry><eng>Tt</eng></entry></row>"
                                     "</tbody></tgroup></table></para>",
         {"a", "word", "b", "Tt"}},
    };
    for (const Case& c : cases) {
        text = c.sgml;
        ASSERT_TRUE(table()) << c.name;
        const std::vector<RecordedLine> lines = tableLines(*para);
        std::string all;
        for (const RecordedLine& l : lines) {
            EXPECT_LE(l.chars.size(), 72u) << c.name << ": " << l.chars;
            all += l.chars + "|";
        }
        for (const std::string& w : c.words) {
            bool found = false;
            for (const RecordedLine& l : lines) found = found || l.chars.find(w) != std::string::npos;
            EXPECT_TRUE(found) << c.name << ": " << w << " in " << all;
        }
    }
}

TEST_F(TableElementsTest, TallEntriesGrowTheirRowAndKeepEveryWord) {
    // Words in a column of 24 points (2 characters), cut into pieces of two:
    // 41 words need far more than 32 row lines; 300 words are also longer
    // than the line an entry is first rendered on (640 cells).
    for (const int count : {41, 300}) {
        // Words w0 to w9 fill one line each and w10 to w40 two, "w1" and "0" for instance, which
        // makes 10 + 62 = 72 lines for the shorter text. With 300 words the text has 1390
        // characters, blanks included.
        std::string body;
        std::string chars;
        for (int i = 0; i < count; ++i) {
            body += "w" + std::to_string(i) + " ";
            chars += "w" + std::to_string(i);
        }
        text = "<para><title><eng>T</eng></title><table><tgroup cols=2><colspec colwidth=120pt>"
               "<colspec colwidth=24pt><tbody><row><entry><eng>a</eng></entry><entry><eng>" + body +
               "</eng></entry></row></tbody></tgroup></table></para>";
        ASSERT_TRUE(table());
        const std::vector<RecordedLine> lines = tableLines(*para);
        ASSERT_FALSE(lines.empty());
        // Located through the a of the first column rather than by a fixed indent, so the test
        // does not depend on the centring.
        const std::size_t column = lines[0].chars.find('a') + 12;  // widths 10 and 2, gap 2
        std::string got;
        for (const RecordedLine& l : lines) {
            if (l.chars.size() > column) got += l.chars.substr(column, 2);
        }
        // Blanks are removed on this side and chars has none, so the comparison fails when a piece
        // is lost, doubled or out of order, while the places where words were cut do not matter.
        got.erase(std::remove(got.begin(), got.end(), ' '), got.end());
        EXPECT_EQ(got, chars) << count;
        EXPECT_GT(lines.size(), 32u) << count;
        // The flat record holds the whole entry too.
        EventRecorder flat;
        para->flatOutputTo(0, &flat, nullptr);
        EXPECT_NE(flat.all.find(body.substr(0, body.size() - 1)), std::string::npos) << count;
    }
}

TEST_F(TableElementsTest, EntriesBreakAtTheLastBlankThatFitsTheirColumn) {
    // Each piece of an entry ends at the last blank that fits its column,
    // or is cut at the column's width when no blank does: words of many
    // lengths, some longer than a column, in columns narrow and wide.
    const auto pieces = [](const std::string& t, int room) {
        // States the breaking rule separately from the layout. Take lengths 2, 30, 3 and room 5:
        // the last blank that fits is at 2, giving "aa"; the 30 letters b have no blank and are
        // cut into six pieces of 5; "ccc" ends the list, 8 pieces in all.
        std::vector<std::string> out;
        const int last = static_cast<int>(t.size()) - 1;
        int p = 0;
        while (true) {
            while (p <= last && t[static_cast<std::size_t>(p)] == ' ') ++p;
            if (p > last) break;
            int end = last;
            if (last - p + 1 > room) {
                const int e = p + room - 1;
                end = e;
                // e is the last cell of the column. If it or the character after it is a blank, no
                // word is split here and nothing is moved back. e + 1 stays inside t, since this
                // branch is entered only with more than room characters left.
                if (t[static_cast<std::size_t>(e + 1)] != ' ' && t[static_cast<std::size_t>(e)] != ' ') {
                    // Stops above p, because the blanks at the start were already skipped; finding
                    // none leaves end at e, the hard cut.
                    for (int j = e - 1; j > p; --j)
                        if (t[static_cast<std::size_t>(j)] == ' ') {
                            end = j;
                            break;
                        }
                }
            }
            std::string piece = t.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p + 1));
            piece.erase(piece.find_last_not_of(' ') + 1);
            out.push_back(piece);
            p = end + 1;
        }
        return out;
    };
    const std::vector<std::vector<int>> texts = {
        {2, 30, 3},                  // a word longer than every column after a short one
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {17, 1, 16, 15, 14, 2, 40},  // blanks just past sixteen characters back
        {5, 9, 4, 12, 7, 3, 8, 6, 11, 2, 10},
        {3},
    };
    for (const int width : {5, 8, 12, 17, 19, 33}) {
        for (const std::vector<int>& lengths : texts) {
            std::string t;
            char c = 'a';
            for (const int n : lengths) {
                if (!t.empty()) t += ' ';
                t += std::string(static_cast<std::size_t>(n), c);
                c = c == 'z' ? 'a' : static_cast<char>(c + 1);
            }
            // Twelve points per character, so the declared width comes out as exactly width
            // characters.
            text = "<para><title><eng>T</eng></title><table><tgroup cols=1><colspec colwidth=" +
                   std::to_string(12 * width) + "pt><tbody><row><entry><eng>" + t +
                   "</eng></entry></row></tbody></tgroup></table></para>";
            ASSERT_TRUE(table());
            std::vector<std::string> got;
            for (const RecordedLine& l : tableLines(*para)) {
                // Strips the centring indent and the padding of rule lines. Both searches succeed,
                // because tableLines() passes on lines with at least one non-blank character.
                const std::size_t first = l.chars.find_first_not_of(' ');
                got.push_back(l.chars.substr(first, l.chars.find_last_not_of(' ') + 1 - first));
            }
            EXPECT_EQ(got, pieces(t, width)) << "width " << width << ": " << t;
        }
    }
}

TEST_F(TableElementsTest, ATableLaidOutAfterAWiderTallerOneShowsNothingOfIt) {
    // The row lines of one table are used again for the next: a narrow
    // table after a wide one with tall rows is laid out as on its own.
    std::string tall;
    for (int i = 0; i < 60; ++i) tall += "word" + std::to_string(i) + " ";
    // Columns of 20, 20 and 25 characters with sixty words each, against two columns of 3 in the
    // narrow table: stale text would stand beside its short cells or below its few lines.
    const std::string wide =
        "<para><title><eng>W</eng></title><table><tgroup cols=3><colspec colwidth=240pt><colspec colwidth=240pt>"
        "<colspec colwidth=300pt><tbody><row><entry><eng>" + tall + "</eng></entry><entry><eng>" + tall +
        "</eng></entry><entry><eng>" + tall + "</eng></entry></row></tbody></tgroup></table></para>";
    const std::string narrow =
        "<para><title><eng>N</eng></title><table><tgroup cols=2><colspec colwidth=36pt><colspec colwidth=36pt>"
        "<tbody><row><entry><eng>ab cd ef gh</eng></entry><entry><eng>x</eng></entry></row>"
        "<row><entry><eng>i</eng></entry><entry><eng>jk lm no pq rs</eng></entry></row></tbody></tgroup></table></para>";
    text = narrow;
    ASSERT_TRUE(table());
    const std::vector<RecordedLine> alone = tableLines(*para);
    ASSERT_FALSE(alone.empty());
    text = wide;
    ASSERT_TRUE(table());
    const std::vector<RecordedLine> wideLines = tableLines(*para);
    ASSERT_GT(wideLines.size(), 12u);
    text = narrow;
    ASSERT_TRUE(table());
    const std::vector<RecordedLine> after = tableLines(*para);
    ASSERT_EQ(after.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(after[i].chars, alone[i].chars) << i;
}

TEST_F(TableElementsTest, EntriesOfOneTextAreTakenAsTheFormatterLeavesThem) {
    // An entry whose run is one text is measured and laid out without the
    // formatter: what it takes must be what rendering it apart leaves, and
    // anything else goes through the formatter.
    struct Case {
        const char* name;
        std::string entry;  // inside <entry>
        bool direct;        // English taken without the formatter (nothing filtered)
    };
    // Exactly as long as the line an entry is first rendered on. It marks the boundary between the
    // case still taken directly and the next, which is longer and goes through the formatter.
    const std::string room(640, 'x');
    const std::vector<Case> cases = {
        {"plain", "<eng>steel studs</eng><fr>montants</fr>", true},
        {"blanks around", "<eng>   steel  studs   </eng><fr> a </fr>", true},
        {"new input line", "<eng>\nsteel\nstuds\n</eng><fr>\nmontants</fr>", true},
        {"entities", "<eng>20&deg;C &frac12; m&sup2;</eng><fr>fa&ccedil;ade &agrave;</fr>", true},
        {"hard blank", "<eng>10&nbsp;mm</eng>", true},
        {"the whole line", "<eng>" + room + "</eng>", true},
        {"past the line", "<eng>" + room + " more words</eng>", false},
        {"blank only", "<eng>   </eng><fr>x</fr>", true},
        {"two runs", "<eng>steel <sup>o</sup> studs</eng>", false},
        {"language twice", "<eng>steel</eng><eng>studs</eng>", false},
        {"reference", "<eng>to ASTM C 90 as shown</eng>", false},
        {"marked", "<eng privpub=private>steel</eng><fr>acier</fr>", true},
    };
    // The tree is read anew under each selection. With 0 nothing is filtered; with 2 the run
    // marked private is no longer expected to take the direct path.
    for (const int privacy : {0, 2}) {
        for (const Case& c : cases) {
            text = "<para><title><eng>T</eng></title><table><tgroup cols=1><tbody><row><entry>" + c.entry +
                   "</entry></row></tbody></tgroup></table></para>";
            para = readPara(text, privacy);
            ASSERT_TRUE(para) << c.name;
            TEntry* entry = firstEntry(*para);
            ASSERT_TRUE(entry) << c.name;
            for (const int language : {0, 1}) {
                const std::string label = std::string(c.name) + " privacy " + std::to_string(privacy) +
                                          " language " + std::to_string(language);
                formatter().reset();
                std::string_view chars;
                const bool direct = entry->renderedDirectly(language, chars);
                if (language == 0) {
                    // The table lists the answer for English only; French is checked through the
                    // comparison below whenever it is taken directly. The name is compared with a
                    // std::string because comparing two char pointers would compare addresses.
                    EXPECT_EQ(direct, privacy == 0 ? c.direct : c.direct && c.name != std::string("marked")) << label;
                }
                LineBuffer line(LineBuffer::kPrivateCells);
                renderApart(*entry, line, language, plainOptions());
                if (direct) {
                    EXPECT_EQ(std::string(chars), renderedChars(line)) << label;
                    EXPECT_EQ(static_cast<int>(chars.size()), line.used) << label;
                }
                // The width read is what each run of the language leaves.
                int width = 0;
                // entryWidth() is the sum over the runs of one language, so each is rendered into
                // a buffer of its own and added: "steel" and "studs" as two runs make 5 + 5 = 10.
                for (const auto& node : *entry->children()) {
                    auto* run = asTag(node.get());
                    if (!run || run->tagNumber() != (language == 0 ? tagnum::kEng : tagnum::kFr)) continue;
                    LineBuffer apart(LineBuffer::kPrivateCells);
                    renderApart(*run, apart, language, plainOptions());
                    width += apart.used;
                }
                EXPECT_EQ(entry->entryWidth(language), width) << label;
            }
            // Laid out through the same path (checked against the rendering by the golden conversions).
            tableLines(*para);
        }
    }
}

TEST_F(TableElementsTest, EntriesOfOneTextFollowThePrivacySelectionAtOutput) {
    // What an entry notes of its runs when read does not fix the privacy
    // selection: an entry read with everything selected and laid out with
    // another selection is taken directly only when nothing of it is marked
    // otherwise, as its runs would be asked then.
    struct Case {
        const char* name;
        std::string entry;  // attributes and content of <entry ...>
        bool directWhenPrivate;
        bool directWhenPublic;
    };
    const std::vector<Case> cases = {
        {"unmarked", "><eng>steel</eng><fr>acier</fr>", true, true},
        {"run private", "><eng privpub=private>steel</eng><fr>acier</fr>", true, false},
        {"other run public", "><eng>steel</eng><fr privpub=public>acier</fr>", false, true},
        {"entry private", " privpub=private><eng>steel</eng>", true, false},
    };
    for (const Case& c : cases) {
        text = "<para><title><eng>T</eng></title><table><tgroup cols=1><tbody><row><entry" + c.entry +
               "</entry></row></tbody></tgroup></table></para>";
        para = readPara(text, 0);
        ASSERT_TRUE(para) << c.name;
        TEntry* entry = firstEntry(*para);
        ASSERT_TRUE(entry) << c.name;
        for (const int selection : {0, Tag::kPrivate, Tag::kPublic}) {
            // Only the option changes; the tree stays the one read with 0. An answer fixed at
            // reading time would therefore fail for some of the cases.
            sgmlParser().options().privacy = selection;
            formatter().reset();
            std::string_view chars;
            // With nothing selected the entry is direct in all cases. A mark on the French run
            // counts even though English is asked for: under kPrivate the public one makes the
            // answer false.
            const bool expected = selection == 0 || (selection == Tag::kPrivate ? c.directWhenPrivate : c.directWhenPublic);
            EXPECT_EQ(entry->renderedDirectly(0, chars), expected) << c.name << " selection " << selection;
            if (expected) {
                EXPECT_EQ(chars, "steel") << c.name;
            }
            // The same answer as asking the runs themselves.
            std::string_view asked;
            EXPECT_EQ(EFText::runsRenderedDirectly(*entry, 0, asked), expected) << c.name << " selection " << selection;
        }
        // Put back for the next case. The ASSERTs stand before the loop that changes it, so no
        // early return skips this line.
        sgmlParser().options().privacy = 0;
    }
}

TEST_F(TableElementsTest, ColumnNotesAreMadeOnlyForALogThatKeepsThem) {
    // A log that keeps nothing is not handed the notes on column widths;
    // one that keeps them gets them as before.
    struct ClosedLog : RecordingLog {
        // The answer here decides whether the notes on column widths are handed over at all; open
        // lets the test switch it between two layouts of the same tree.
        bool logging() const override { return open; }
        bool open = false;
    } log;
    text = widthTable({"72pt", "48pt"}, {3, 3});
    ASSERT_TRUE(table());
    for (const bool open : {false, true}) {
        log.open = open;
        log.lines.clear();
        // log is a local of this test, so the writers get notes back directly after formatting and
        // keep no pointer to it beyond the test.
        outputWriters().setConversionLog(&log);
        const std::vector<RecordedLine> lines = tableLines(*para);
        outputWriters().setConversionLog(&notes);
        EXPECT_FALSE(lines.empty());
        const bool noted = std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
            return l.find("Table number") != std::string::npos;
        });
        EXPECT_EQ(noted, open);
    }
}

// ---------------------------------------------------------------- flat and SGML

TEST_F(TableElementsTest, FlatOutputGivesOneRecordPerEntry) {
    text = "<para><title><eng>T</eng></title><table><tblttl><eng>Sizes</eng><fr>Tailles</fr></tblttl><tgroup cols=2>"
           "<thead><row><entry><eng>h1</eng></entry><entry><eng>h2</eng></entry></row></thead>"
           "<tbody><row><entry><eng>a</eng></entry></row><row><entry><eng>b</eng></entry></row></tbody>"
           "</tgroup></table></para>";
    Table* t = table();
    ASSERT_TRUE(t);
    EventRecorder flat;
    // The language picks the recorder: English goes to the second argument, French to the third,
    // and the other may be null.
    t->flatOutputTo(0, &flat, nullptr);
    // One record marked 12 carries the title, then one marked 13 per entry gives part, row and
    // column. Rows are counted within their part, so the body starts at 1 again after the head.
    EXPECT_EQ(flat.all, "/[12]1.1Sizes/[13 HEAD 1:1]h1/[13 HEAD 1:2]h2/[13 BODY 1:1]a/[13 BODY 2:1]b//");

    text = "<para><title><eng>T</eng></title><table><tgroup cols=1>"
           "<tbody><row><entry><fr>a</fr></entry></row><row><entry><fr>b</fr></entry></row></tbody>"
           "<tbody><row><entry><fr>c</fr></entry></row></tbody></tgroup></table></para>";
    t = table();
    ASSERT_TRUE(t);
    EventRecorder french;
    t->flatOutputTo(1, nullptr, &french);
    // A table without a title still gives its 12 record. There is no thead, so the first row of
    // each tbody is marked HEAD, and the row numbers start again at 1 in the second.
    EXPECT_EQ(french.all, "/[12]1.1[13 HEAD 1:1]a/[13 BODY 2:1]b/[13 HEAD 1:1]c//");
}

TEST_F(TableElementsTest, SgmlReEmissionKeepsEveryAttributeAndTitle) {
    text = "<para><table tblwidth=full frame=all><tblttl><eng>Sizes</eng></tblttl>"
           "<tgroup cols=2><colspec colname=c1 colwidth=72pt><spanspec namest=c1 nameend=c2 spanname=s>"
           "<tbody><row rowsep=1><entry spanname=s><eng>a</eng></entry></row></tbody></tgroup></table></para>";
    Table* t = table();
    ASSERT_TRUE(t);
    EventRecorder sgml;
    t->writeSgmlTo(sgml, false);
    // Attributes come back in input order with quotes added, and elements are written by their tag
    // numbers: 47 is the table, 69 the group, 65 an entry.
    EXPECT_EQ(sgml.all,
              "<47 tblwidth=\"full\" frame=\"all\"><72><55>'Sizes'</55></72>"
              "<69 cols=\"2\"><67 colname=\"c1\" colwidth=\"72pt\"></67>"
              "<73 namest=\"c1\" nameend=\"c2\" spanname=\"s\"></73>"
              "<70><66 rowsep=\"1\"><65 spanname=\"s\"><55>'a'</55></65></66></70></69></47>");
}

TEST_F(TableElementsTest, TraceDumpShowsTheGroupsSpecificationsAndEntryWidths) {
    text = "<para><table><tgroup cols=2><colspec colname=c1 colwidth=120pt align=left>"
           "<spanspec namest=c1 nameend=c2 spanname=s align=center><tbody><row><entry><eng>four</eng>"
           "<fr>trois</fr></entry><entry><eng>abc</eng></entry></row></tbody></tgroup></table></para>";
    Table* t = table();
    ASSERT_TRUE(t);
    RecordingCallback out;
    formatter().reset();
    group(*t)->dumpTo(out, 0);
    // Joined with "|" after every line, so a check can include the end of a line: "COLSPEC
    // number:2|" shows that nothing follows the number of the made-up second column.
    std::string all;
    for (const RecordedLine& l : out.lines) all += l.chars + "|";
    // The literals before COLSPEC and COLS are split because C is a hexadecimal digit: written in
    // one piece, the escape \xCD would take it in. SPANSPEC needs no split. The widths read 4, 3
    // for "four" and "abc", and 5, 0 because only the first entry has French.
    for (const char* part : {"069   TGroup", "\xCD\xCD\xCDSPANSPEC name:'s'  from:'c1' to:'c2'  align:Center",
                             "\xCD\xCD\xCD" "COLSPEC number:1  name:'c1'  align:Left  colwid:120PT",
                             "\xCD\xCD\xCD" "COLSPEC number:2|", "\xCD\xCD\xCD" "COLS ENG #:02, wid: 4, 3",
                             "\xCD\xCD\xCD" "COLS FRN       wid: 5, 0", "TEntry", "ETextLength:4  FTextLength:5"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
}

// ---------------------------------------------------------------- statistics

TEST_F(TableElementsTest, ReferencesInTablesCountForTheParagraph) {
    text = "<para><title><eng>T</eng></title><table privpub=private><tgroup cols=1><tbody><row>"
           "<entry><eng>to <standref idref=ASTM>ASTM C90</standref></eng></entry></row></tbody></tgroup></table>"
           "<tgroup privpub=public cols=1><tbody><row><entry><eng>"
           "<sectref rid=S1>09 21 16</sectref></eng></entry></row></tbody></tgroup></para>";
    Table* t = table();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->privacy(), Tag::kNotCounted);
    const StatsKindRecord& s = para->stats();
    EXPECT_EQ(s[StatsKindRecord::kSums].standardRefCount, 1);
    EXPECT_EQ(s[StatsKindRecord::kSums].sectionRefCount, 1);
    // The table's own mark is not counted; a group met directly in the
    // paragraph counts with the tables.
    EXPECT_EQ(s[StatsKindRecord::kTables], (ElementCounts{0, 1, 0, 0, 0}));
    EXPECT_EQ(sections.english.count(), 1u);
}

// ---------------------------------------------------------------- limits

TEST_F(TableElementsTest, GroupsBeyondTheLimitsAreBoundedAndLogged) {
    // One colspec more than the 16 a group keeps, and 18 spanspecs. Without COLS the number of
    // columns is left to the colspecs.
    std::string seventeen = "<para><title><eng>T</eng></title><table><tgroup>";
    for (int i = 1; i <= 17; ++i) seventeen += "<colspec colname=c" + std::to_string(i) + ">";
    seventeen += "<spanspec spanname=s>";
    for (int i = 1; i <= 17; ++i) seventeen += "<spanspec spanname=s" + std::to_string(i) + ">";
    seventeen += "<tbody><row>";
    for (int i = 1; i <= 17; ++i) seventeen += "<entry><eng>e" + std::to_string(i) + "</eng></entry>";
    seventeen += "</row></tbody></tgroup></table></para>";

    std::string fifty = "<para><title><eng>T</eng></title><table><tgroup cols=17><tbody><row>";
    for (int i = 1; i <= 50; ++i) fifty += "<entry><eng>" + words('f', i) + "</eng></entry>";
    fifty += "</row></tbody></tgroup></table></para>";

    struct Case {
        std::string sgml;
        const char* note;
    };
    // Some notes show the arithmetic. Without a width the second column takes 10, so the running
    // total is 10 + 10 + 2 = 22. Thirty nines followed by a star are held at 999999, and sixteen
    // of these with fifteen gaps of 2 give 15999984 + 30 = 16000014.
    const Case cases[] = {
        {seventeen, "WARNING: TGroup::TGroup - More than 16 colspecs, the others are not used."},
        {fifty, "WARNING: TRow::TRow - More than 49 entries in a row, widths of entry 50 on not kept."},
        // A column without a width next to one with a width.
        {"<para><title><eng>T</eng></title><table><tgroup cols=2><colspec colwidth=120pt><colspec>"
         "<tbody><row><entry><eng>a</eng></entry><entry><eng>zero width</eng></entry></row></tbody>"
         "</tgroup></table></para>",
         "     Note - col_cnt=2 - no width declared: colwidth (10) + inter_col_space (2) = 22"},
        // A named column far beyond the 200 characters of a row line.
        {"<para><title><eng>T</eng></title><table><tgroup cols=16>" + [] {
             // The lambda is called on the spot, since a loop cannot stand inside the initialiser
             // list. 1200pt make 100 characters a column.
             std::string s;
             for (int i = 1; i <= 16; ++i) s += "<colspec colname=c" + std::to_string(i) + " colwidth=1200pt>";
             return s;
         }() + "<tbody><row><entry><eng>a</eng></entry></row><row><entry colname=c16><eng>far</eng></entry></row>"
               "</tbody></tgroup></table></para>",
         "WARNING: TGroup::layEntryLines - Entry at offset 1434 has no room in the row, left out."},
        {"<para><title><eng>T</eng></title><table><tgroup cols=40><tbody><row><entry><eng>a</eng></entry>"
         "</row></tbody></tgroup></table></para>",
         "WARNING: TGroup::TGroup - COLS=40 above 16, 16 columns laid out."},
        // Widths far beyond any line, declared and proportional.
        {"<para><title><eng>T</eng></title><table><tgroup cols=16>" + [] {
             std::string s;
             for (int i = 1; i <= 16; ++i)
                 s += "<colspec colname=c" + std::to_string(i) + " colwidth=" + std::string(30, '9') + "*>";
             return s;
         }() + "<spanspec namest=c1 nameend=c16 spanname=all><tbody><row><entry spanname=all><eng>a</eng></entry>"
               "</row></tbody></tgroup></table></para>",
         "     Note - col_cnt=16 - increment full_colwidth by: colwidth (999999) + inter_col_space (2) = 16000014"},
        {"<para><table><tgroup cols=1><tbody><row><entry colname=nowhere spanname=none>a</entry>"
         "<entry>b</entry></row></tbody></tgroup></table></para>",
         "WARNING: TGroup::placeEntry - Entry 2 beyond the 1 columns, left out."},
    };
    for (const Case& c : cases) {
        notes.lines.clear();
        notes.messages.clear();
        text = c.sgml;
        Table* t = table();
        ASSERT_TRUE(t) << c.note;
        format(*para, 0);
        format(*para, 1);
        EventRecorder events;
        t->flatOutputTo(0, &events, nullptr);
        t->writeSgmlTo(events, false);
        EXPECT_TRUE(notes.has(c.note)) << c.note;
        // Paragraph definitions pushed during layout have to be popped again, also when entries
        // are left out.
        EXPECT_EQ(formatter().paraDefDepth(), 0) << c.note;
        for (const RecordedLine& l : recorded) EXPECT_LE(l.length, 123 + 200) << c.note;
    }
}

}  // namespace

namespace {

// Adds nothing to the section fixture; the derived name puts these tests in a suite of their own,
// where a whole section is converted instead of a single paragraph.
class StructuredConversionTest : public sectiontest::SectionTest {};

TEST_F(StructuredConversionTest, TablesListsAndReferencesReachTheSectionText) {
    std::string master(sectiontest::kMaster);
    const std::string extra =
        "<para><title><eng>SCHEDULE</eng></title>"
        "<table><tblttl><eng>Board sizes</eng></tblttl><tgroup cols=2>"
        "<colspec colname=c1 colwidth=120pt><colspec colname=c2 colwidth=144pt>"
        "<thead><row><entry><eng>Size</eng></entry><entry><eng>Use</eng></entry></row></thead>"
        "<tbody><row><entry><eng>12.7 mm</eng></entry><entry><eng>walls to <standref idref=ASTM>ASTM C1396"
        "</standref></eng></entry></row></tbody></tgroup></table>"
        "<SubPara><text><eng>Install:<OL><LI><eng>board</eng></LI><LI><eng>trim</eng></LI></OL></eng></text></SubPara>"
        "</para>\n";
    // The fragment goes in just before the end tag of the products. That tag has to exist in the
    // master text: insert() throws std::out_of_range when find() gives npos.
    master.insert(master.find("</products>"), extra);
    const std::vector<std::string> l = sectiontest::lines(sectiontest::convert(master));
    std::vector<std::string> shown;
    for (const std::string& line : l) shown.push_back(sectiontest::indented(line));
    const auto find = [&](std::string_view text) {
        // Compares whole lines, indentation included, and returns the first match or -1, so the >=
        // checks below also test that something was found.
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == text) return static_cast<int>(i);
        return -1;
    };
    const std::string pad(37, ' ');
    const int head = find(pad + "Size        Use         ");
    ASSERT_GE(head, 0);
    // In the finished section the head's rule is a line of its own with 24 underscores, the
    // table's width of 10 + 2 + 12, where the formatter tests above see it as attributes of the
    // text line.
    EXPECT_EQ(shown[static_cast<std::size_t>(head) + 1], pad + std::string(24, '_'));
    // "walls to" has 8 characters; ASTM would make it 13, one more than the column's 12, so the
    // reference starts on the next line.
    EXPECT_GE(find(pad + "12.7 mm     walls to"), head);
    EXPECT_GE(find(std::string(26, ' ') + "Board sizes"), 0);
    EXPECT_GE(find("$LIST 1"), head);
    EXPECT_GE(find("$LISTEND 1"), head);
    EXPECT_GE(find("(2) trim"), head);
}

}  // namespace
