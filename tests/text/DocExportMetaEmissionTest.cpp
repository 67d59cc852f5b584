/*
 * Checks what an export writes when it walks a list of section elements. Each test fills a list by
 * hand, attaches it to a recording exporter, runs it and compares the recorded hook calls and
 * lines, so both the order of calls and their arguments count. The raw mode is checked through the
 * records that accompany the written lines, and the last test covers that record type alone: its
 * packed byte form and the merging of two records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaListBuilder.h"
#include "RecordingExport.h"
#include "text/lineform/KVTDataLinePair.h"

using Lines = std::vector<std::string>;
using namespace metalist;

namespace {

constexpr int kPart = ElementType::PartHeading;
constexpr int kArticle = ElementType::Article;
constexpr int kNote = ElementType::Unnumbered;
constexpr int kText = ElementType::Text;

// The exporter is given a pointer to the list beside it. The list is declared first and so is
// destroyed last, and a copied Emission must go through run again before its exporter refers to
// its own list.
struct Emission {
    MyMetaList list;
    RecordingExport exporter;
    explicit Emission(int layout = 0) : list(layout), exporter(layout) {}
    int run(int usePartners = 0, int raw = 0) {
        exporter.setMetaList(&list, true);
        return exporter.run(usePartners, raw);
    }
};

// Keeps the record each written line came with.
class RecordKeeper : public RecordingExport {
public:
    using RecordingExport::RecordingExport;
    std::vector<KVTDataLinePair> records;
    // Stores a copy, so later changes to the caller's record do not reach the kept one. A null
    // record is skipped, but the line still goes on to the base class and its trace.
    int writeLine(const std::string& line, const std::string& marks, KVTDataLinePair* record) override {
        if (record) records.push_back(*record);
        return RecordingExport::writeLine(line, marks, record);
    }
};

}  // namespace

// With no list attached, run returns 0 and not even beginDocument is called, yet the output list
// exists and is empty.
TEST(DocExportMetaEmission, WithoutListNothingIsWritten) {
    RecordingExport e;
    EXPECT_EQ(e.run(0, 0), 0);
    ASSERT_NE(e.outputList(), nullptr);
    EXPECT_TRUE(e.outputList()->empty());
    EXPECT_TRUE(e.trace.empty());
}

TEST(DocExportMetaEmission, EachKindDrivesItsHooks) {
    Emission m;
    title(m.list, "SECTION 01 33 00<br>SUBMITTALS");
    // The six marks cover the six characters of "PART 1", which is why the expected line switches
    // to {2} before them and back to {0} ahead of " GENERAL".
    add(m.list, kPart, "PART 1 GENERAL", "1", "______");
    DocMeta& article = add(m.list, kArticle, "SUMMARY<br>OF WORK", "1.1");
    // The gap is written as blanks after the label: "1.1" with a gap of 2 becomes "1.1  ", five
    // characters.
    article.headingGap = 2;
    add(m.list, 1, "Section includes.<br>continued.", ".1");
    add(m.list, 2, "Sub.", ".10a");
    add(m.list, kNote, "SPEC NOTE: Edit.");
    add(m.list, kText, "Plain text.<br>$TABLE 3<br>  indented");
    add(m.list, ElementType::Filler, "");
    add(m.list, ElementType::BlankLine, "");
    end(m.list);
    m.exporter.paragraphGroupingMode = 0;
    ASSERT_EQ(m.run(), 1);
    EXPECT_EQ(m.exporter.only({"beginDocument", "endDocument", "title", "part", "article", "paragraph", "text(",
                               "para(", "layout(", "endTitleBlock", "line:", "beginElement", "endElement",
                               "partLabel", "articleLabel", "tab(", "emptyParagraph"}),
              (Lines{"beginDocument",
                     "title", "line:SECTION 01 33 00", "line:SUBMITTALS", "endTitleBlock", "line:",
                     "part", "layout(1)", "beginElement", "para(-5,0)", "partLabel", "line:",
                     "line:{2}PART 1{0} GENERAL", "line:|", "endElement",
                     // The title keeps its column: label, heading gap, text.
                     "article", "layout(1)", "beginElement", "para(-6,0)", "articleLabel", "line:1.1  ",
                     "line:SUMMARY|", "line:", "line:OF WORK|", "line:", "endElement",
                     "paragraph(1)", "layout(2)", "beginElement", "para(1,1)", "line:.1", "tab(2)",
                     "line:\tSection includes.|", "para(1,0)", "line:continued.|", "endElement",
                     "paragraph(2)", "layout(2)", "beginElement", "para(2,1)", "line:.10a", "tab(4)",
                     "line:\tSub.|", "endElement",
                     "paragraph(-1)", "layout(2)", "beginElement", "para(-1,1)",
                     "line:<H-1>SPEC NOTE: Edit.|", "line:</H-1>", "endElement",
                     // Text lines keep their blanks as hard spaces; commands
                     // are left out.
                     "text(-7)", "layout(3)", "beginElement", "line:Plain~text.|", "endElement",
                     "text(-7)", "layout(3)", "beginElement", "line:~~indented|", "endElement",
                     "para(-3,0)", "emptyParagraph", "para(-2,0)", "emptyParagraph", "endDocument"}));
}

TEST(DocExportMetaEmission, ElementsWithoutTextWriteNothing) {
    for (int type : {ElementType::TitleBlock, kPart, kArticle, 1, kNote, kText}) {
        SCOPED_TRACE(type);
        Emission m;
        // Articles and numbered paragraphs still get a label here, which shows that a label
        // without text is not enough to open an element.
        add(m.list, type, "", type == kArticle ? "1.1" : (type == 1 ? ".1" : ""));
        m.run();
        EXPECT_EQ(m.exporter.trace, (Lines{"beginDocument", "endDocument"}));
    }
}

// The same kinds of element ask for a layout( call each when the layout is 0; with layout 1 there
// must be none. The article carries its number in the text here, not in a label.
TEST(DocExportMetaEmission, FlushLayoutRequestsNoTables) {
    Emission m(1);
    add(m.list, kPart, "PART 1", "1");
    add(m.list, kArticle, "1.1 SUMMARY");
    add(m.list, 1, "x", ".1");
    add(m.list, kText, "t");
    m.run();
    EXPECT_TRUE(m.exporter.only({"layout("}).empty());
}

TEST(DocExportMetaEmission, PartnersStandInForTheirElements) {
    Emission m;
    MyMetaList third;
    // The partner belongs to the third list and is only pointed at, so that list has to outlive
    // the run. Its level and label are used along with its text: the level 1 element ".2" comes
    // out as paragraph(2) with ".1". An element without a partner is written as itself.
    DocMeta& partner = add(third, 2, "Texte.", ".1");
    add(m.list, 1, "Text.", ".2").partner = &partner;
    add(m.list, 1, "Alone.", ".3");
    m.run(1, 0);
    EXPECT_EQ(m.exporter.only({"paragraph", "line:"}),
              (Lines{"paragraph(2)", "line:.1", "line:\tTexte.|", "paragraph(1)", "line:.3", "line:\tAlone.|"}));
    Emission plain;
    add(plain.list, 1, "Text.", ".2").partner = &partner;
    plain.run(0, 0);
    EXPECT_EQ(plain.exporter.only({"paragraph"}), (Lines{"paragraph(1)"}));
}

TEST(DocExportMetaEmission, RawTextLinesAreRelevelledIntoRecords) {
    MyMetaList list(0);
    // Level 1 starts after 21 blanks. The first line has 23, so it becomes format 1 and keeps two
    // blanks before the x; its marks lose the same 21. The second has only 20, one too few, and
    // stays at format 0 with all its blanks. The attribute code follows the level: 'A' for 1, '@'
    // for 0. The command line, which the formatted run leaves out, gets a record here.
    add(list, kText, std::string(23, ' ') + "x<br>" + std::string(20, ' ') + "y<br>$TABLE 3",
        "", std::string(21, ' ') + "__<br><br>");
    add(list, ElementType::ImportedNote, "   note", "", "   ___");
    RecordKeeper e(0);
    e.setMetaList(&list, true);
    e.run(0, 1);
    ASSERT_EQ(e.records.size(), 4u);
    EXPECT_EQ(e.records[0].format, 1);
    EXPECT_EQ(e.records[0].text, "  x");
    EXPECT_EQ(e.records[0].attributeCode, 'A');
    EXPECT_EQ(e.records[0].marks, "__");
    EXPECT_EQ(e.records[1].format, 0);
    EXPECT_EQ(e.records[1].text, std::string(20, ' ') + "y");
    EXPECT_EQ(e.records[1].attributeCode, '@');
    EXPECT_EQ(e.records[2].text, "$TABLE 3");
    // A Word-import note keeps its blanks and counts as level 1.
    EXPECT_EQ(e.records[3].format, 1);
    EXPECT_EQ(e.records[3].text, "   note");
}

TEST(KVTDataLinePair, PackAndMerge) {
    KVTDataLinePair a;
    a.reserved = 0x01020304;
    a.format = 3;
    a.setText(std::string("A\0B", 3));
    a.attributeCode = 'C';
    a.setMarks("_*");
    const std::string packed = a.pack();
    // Byte 4 holds the text length, byte 5 the marks length and byte 6 the format; here the first
    // and last are both 3. The text starts at byte 7, the attribute code stands at 168 and the
    // marks follow from 169. Because lengths are stored, the zero byte inside the text survives
    // the round trip.
    ASSERT_EQ(packed.size(), 332u);
    EXPECT_EQ(packed[4], 3);
    EXPECT_EQ(packed[5], 2);
    EXPECT_EQ(packed[6], 3);
    EXPECT_EQ(packed.substr(7, 4), std::string("A\0B\0", 4));
    EXPECT_EQ(packed[168], 'C');
    EXPECT_EQ(packed.substr(169, 3), std::string("_*\0", 3));
    const KVTDataLinePair back(packed);
    EXPECT_EQ(back.text, std::string("A\0B", 3));
    EXPECT_EQ(back.marks, "_*");
    EXPECT_EQ(back.format, 3);
    EXPECT_EQ(back.attributeCode, 'C');
    EXPECT_EQ(back.reserved, 0x01020304u);
    EXPECT_EQ(back.pack(), packed);

    // Lengths above 160 and short records read as far as they can.
    std::string damaged = packed;
    damaged[4] = static_cast<char>(250);
    EXPECT_EQ(KVTDataLinePair(damaged).text.size(), 160u);
    // Nine bytes are seven of header and two of text, so only "A" and the zero byte come back
    // although the stored length says 3.
    EXPECT_EQ(KVTDataLinePair(packed.substr(0, 9)).text, std::string("A\0", 2));

    KVTDataLinePair longer;
    longer.attributeCode = 'B';
    // One place is left before the limit of 160, so merging "AB" adds the A and drops the B. The
    // format is taken from the merged record, while the higher attribute code of the two stays.
    longer.setText(std::string(159, 'x'));
    KVTDataLinePair ab;
    ab.attributeCode = '@';
    ab.setText("AB");
    ab.format = 2;
    longer.merge(ab);
    EXPECT_EQ(longer.text, std::string(159, 'x') + "A");
    EXPECT_EQ(longer.attributeCode, 'B');
    EXPECT_EQ(longer.format, 2);

    KVTDataLinePair bare;
    // Merging turns a bare level into its letter by counting from '@', so 2 becomes 'B'. That
    // beats '@' but not 'D'.
    bare.attributeCode = 2;  // a level number, not a code
    KVTDataLinePair at;
    at.attributeCode = '@';
    at.merge(bare);
    EXPECT_EQ(at.attributeCode, 'B');
    KVTDataLinePair high;
    high.attributeCode = 'D';
    high.merge(bare);
    EXPECT_EQ(high.attributeCode, 'D');
}
