#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "LineForm.h"
#include "MetaListBuilder.h"
#include "platform/ResultCodes.h"
#include "text/exports/DocExportMeta.h"
#include "text/exports/KVTEditExport.h"

using namespace lineform;
using namespace std::string_literals;

namespace {

struct Edits {
    TitleEditRange number;
    TitleEditRange title;
    TitleEditRange article;
};

// Parses the text keeping its identification line, as the re-emission
// does, and writes it back.
std::string reEmit(const std::string& text, int layout, const Edits& edits = {}) {
    DocExportMeta parser(layout);
    parser.setInput(text);
    parser.newMetaList(layout);
    EXPECT_EQ(parser.parseSection(false), 1);
    KVTEditExport e(parser.metaList());
    e.numberEdit = edits.number;
    e.titleEdit = edits.title;
    e.articleEdit = edits.article;
    EXPECT_EQ(e.run(0, 1), 1);
    std::string out;
    EXPECT_EQ(e.toSectionText(out), rc::OK);
    return out;
}

// Shows the bytes below 0x20 so that a failing comparison can be read.
std::string shown(const std::string& s) {
    std::string r;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') r += "\\n\n";
        else if (u < 0x20) r += "\\x" + std::string(1, "0123456789ABCDEF"[u >> 4]) + "0123456789ABCDEF"[u & 15];
        else r += c;
    }
    return r;
}

#define EXPECT_BYTES(a, b) EXPECT_EQ(shown(a), shown(b))

const std::string kRow1 = at(at("Velmoran Regional", 27, "SUBMITTAL PROCEDURES"), 57, "Section 01330");
const std::string kRow2 = at("Master Construction", 57, "Page 1");
const std::string kRow3 = at("Specification", 57, "2024-05-01");

// A section already in the form the re-emission writes: it comes back
// byte for byte, the ruler's trailing blanks and single marks included.
std::string canonicalLayout0() {
    return englishRuler() + line(0, kRow1) + line(0, kRow2) + line(0, kRow3) + attr('@', std::string(72, '_')) +
           line(0, "") + line(0, "PART 1 GENERAL") + attr('@', std::string(14, '_')) + line(0, "") +
           line(0, at("1.1  SUMMARY", 22, ".1   Section includes: submittal")) +
           attr('@', "     _______" + blanks(26) + "_") +
           line(0, at("     PROCEDURES", 27, "procedures.")) +
           line(1, ".2   Related requirements: Section 01 33 00.") + line(2, "continued at level-2 column.") +
           line(2, ".1   Sub-paragraph with [______] fill-in.") + attr('B', blanks(24) + "________") +
           line(1, ".3   Use type X cement.") + attr('A', blanks(14) + "*") +
           line(1, "SPEC NOTE: Edit to suit project.") + attr('A', "_________") + line(0, "$TABLE 3") +
           line(0, "") + line(0, "PART 2 PRODUCTS") + attr('@', std::string(15, '_'));
}

}  // namespace

TEST(KVTEditExport, CanonicalSectionComesBackByteForByte) {
    const std::string text = canonicalLayout0();
    EXPECT_BYTES(reEmit(text, 0), text);
}

// What a hand-edited section turns into, and that the result is stable.
TEST(KVTEditExport, ReEmissionNormalisesOnceAndThenChangesNothing) {
    const std::string head = line(0, "A-KVT01330++") + attr('@', std::string(72, '_')) + line(0, kRow1) + line(0, "");
    const std::string body =
        line(1, ".1 Text") + attr('A', "   _") +      // one mark, moved with its character
        line(1, ".10 Text") +
        line(0, blanks(21) + ".1 Plain paragraph.") +  // plain line at the level-1 column
        line(0, "") +
        line(0, blanks(23) + "indented text") +      // a text block line beyond level 1
        line(0, blanks(20) + "text left of level 1") + line(0, "") +
        // a side heading of two lines beside a level-1 paragraph of three
        line(0, at("1.2  QUALITY", 22, ".1   First line")) + line(0, at("     ASSURANCE", 27, "second line")) +
        line(2, "third line") + line(0, "");
    const std::string want =
        head + line(1, ".1   Text") + attr('A', "     _") + line(1, ".10  Text") +
        line(1, ".1   Plain paragraph.") + line(0, "") + line(1, "  indented text") +
        line(0, blanks(20) + "text left of level 1") + line(0, "") +
        line(0, at("1.2  QUALITY", 22, ".1   First line")) + line(0, at("     ASSURANCE", 27, "second line")) +
        line(2, "third line") + line(0, "");
    const std::string once = reEmit(head + body, 0);
    EXPECT_BYTES(once, want);
    EXPECT_BYTES(reEmit(once, 0), once);
}

TEST(KVTEditExport, ParagraphLinesGoBesideTheSideHeading) {
    // An article of two heading lines (no attribute lines) and a level-1
    // paragraph of three lines, the first with an underlined word.
    MyMetaList list(0);
    metalist::title(list, "A-KVT01330++");
    metalist::add(list, ElementType::BlankLine, "");
    DocMeta& article = metalist::add(list, ElementType::Article, "QUALITY<br>     ASSURANCE", "1.2");
    article.headingGap = 2;
    metalist::add(list, 1, "First line<br>second line<br>third line", ".1", "      ____");
    metalist::add(list, ElementType::BlankLine, "");
    metalist::end(list);
    KVTEditExport e(&list);
    ASSERT_EQ(e.run(0, 1), 1);
    std::string out;
    ASSERT_EQ(e.toSectionText(out), rc::OK);
    // First line from column 22, its marks in a new level-1 attribute line;
    // second line from the level-2 column; the third on its own at level 2.
    // The blank after the paragraph is still written.
    const std::string want = line(0, "A-KVT01330++") + line(0, "") +
                             line(0, at("1.2  QUALITY", 22, ".1   First line")) + attr('A', blanks(11) + "____") +
                             line(0, at("     ASSURANCE", 27, "second line")) + line(2, "third line") +
                             line(0, "");
    EXPECT_BYTES(out, want);
    EXPECT_BYTES(reEmit(out, 0), out);
}

TEST(KVTEditExport, FlushLayoutSection) {
    // Formatted lines come back as they are; a plain paragraph line gets
    // its level's format byte.
    const std::string kept = line(0, "A-KVT013300++") + attr('@', std::string(72, '_')) +
                             line(0, "SECTION 01 33 00") + line(0, "SUBMITTAL PROCEDURES") +
                             attr('@', std::string(20, '_')) + line(0, "") + line(0, "PART 1 GENERAL") + line(0, "") +
                             line(0, "1.1  SUMMARY") + attr('@', std::string(12, '_')) +
                             line(1, ".1   Section includes submittal procedures.") +
                             line(1, ".2   Second paragraph.") + attr('A', "     ______") +
                             line(2, ".1   Sub-paragraph.") + line(0, "");
    const std::string plain = ".3   Plain paragraph whose mark stands at column 6.";
    const std::string once = reEmit(kept + line(0, blanks(5) + plain) + line(0, ""), 1);
    EXPECT_BYTES(once, kept + line(1, plain) + line(0, ""));
    EXPECT_BYTES(reEmit(once, 1), once);
}

TEST(KVTEditExport, SectionNumberReplacement) {
    struct Case {
        std::string line;
        std::string number;
        int left, right;
        int result;
        std::string after;
    };
    const std::string tail = "  - SUBMITTALS";
    const Case cases[] = {
        {"SECTION    01330", "01 33 00", 1, 16, -1, "SECTION 01 33 00"},
        {"SECTION   01330", "01 33 00", 1, 15, 1, "SECTION   01330"},
        {"SECTION 01330", "01 33 00", 1, 13, 3, "SECTION 01330"},
        {"SECTION    01330", "01330", 1, 16, -1, "SECTION    01330"},
        {"Nothing here", "01 33 00", 1, 12, 0, "Nothing here"},
        {"Section 0133", "01 33 00", 1, 12, -1, "Section 0133"},
        // Room right of the number inside the range, past the line's end.
        {at("Specification", 57, "Section 01330"), "01 33 00", 57, 72, -1,
         at("Specification", 57, "Section 01 33 00")},
        // Text right of the range stays where it was.
        {"SECTION    01330" + tail, "01 33 00", 1, 16, -1, "SECTION 01 33 00" + tail},
        {"SECTION 01330     - SUBMITTALS", "01 33 00", 1, 30, -1, "SECTION 01 33 00  - SUBMITTALS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MetaData m;
        m.lineBuffer() = c.line;
        EXPECT_EQ(m.replaceSectionNumber(c.number, c.left, c.right), c.result);
        EXPECT_EQ(m.lineBuffer(), c.after);
    }
}

TEST(KVTEditExport, TitleEditsApplyToTheirLinesAndColumns) {
    // Lines 1-2: marker line and its rule; 3-5 the header rows.
    const std::string row2 = at("Master \x82t\x8a", 57, "Page 1");
    const std::string text = line(0, "A-KVT01330++") + attr('@', std::string(72, '_')) + line(0, kRow1) +
                             line(0, row2) + line(0, kRow3) + line(0, "") + line(0, "PART 1 GENERAL") + line(0, "") +
                             line(0, at("1.1  Summary", 22, ".1   Section includes submittal procedures."));
    Edits edits;
    edits.title = {0, 5, 3, 60, 4, 1, std::nullopt};
    const std::string upper = reEmit(text, 0, edits);
    const std::string row1Upper = at(at("VelmORAN REGIONAL", 27, "SUBMITTAL PROCEDURES"), 57, "SECTion 01330");
    const std::string row2Upper = at("MastER \x90T\x45", 57, "PAGE 1");
    EXPECT_BYTES(upper, line(0, "A-KVT01330++") + attr('@', std::string(72, '_')) + line(0, row1Upper) +
                            line(0, row2Upper) + line(0, kRow3) + line(0, "") + line(0, "PART 1 GENERAL") +
                            line(0, "") +
                            line(0, at("1.1  Summary", 22, ".1   Section includes submittal procedures.")));

    // Number and title replaced in their rectangles; article titles in
    // capitals; nothing of the body's paragraph text changes.
    Edits renumber;
    renumber.number = {0, 57, 3, 72, 3, 0, std::string("01 33 00")};
    renumber.title = {0, 27, 3, 55, 4, 0, std::string("SUBMITTAL PROCEDURES AND SHOP DRAWINGS FOR PROJECT")};
    renumber.article.upperCase = 1;
    const std::string out = reEmit(text, 0, renumber);
    EXPECT_BYTES(out, line(0, "A-KVT01330++") + attr('@', std::string(72, '_')) +
                          line(0, at(at("Velmoran Regional", 27, "SUBMITTAL PROCEDURES AND SHOP"), 57,
                                     "Section 01 33 00")) +
                          line(0, at(at("Master \x82t\x8a", 27, "DRAWINGS FOR PROJECT"), 57, "Page 1")) +
                          line(0, kRow3) + line(0, "") + line(0, "PART 1 GENERAL") + line(0, "") +
                          line(0, at("1.1  SUMMARY", 22, ".1   Section includes submittal procedures.")));
}

// Lines whose form the parse reads in more than one way still come back
// unchanged from the first re-emission on.
TEST(KVTEditExport, UnusualLinesAreStableFromTheFirstReEmission) {
    const std::string head = line(0, "A-KVT01330++") + line(0, kRow1) + line(0, "");
    const std::string cases[] = {
        line(1, ".12345 Long mark."),                               // mark of five or more
        line(1, ".1    Text with a blank of its own."),             // text kept indented
        line(0, at("1.1  SUMMARY", 22, ".1" + blanks(9) + "Text at column 33.")),
        line(0, at("1.1  SUMMARY", 22, ".1Glued mark.")),
        line(0, at("1.1  SUMMARY", 22, ".1   Marks under the gap.")) + attr('@', "____"),
        line(1, ".1   Paragraph.") + line(0, blanks(23) + "plain text right after it"),
        line(1, ".1") + line(1, ".2   Mark without text above."),
        "\x00" "Damaged \x00 line\r\n"s + line(0, ""),                 // NUL inside a line
        "\x00\r\n"s,                                               // empty first line
    };
    for (const std::string& body : cases) {
        SCOPED_TRACE(shown(body));
        const std::string text = body == "\x00\r\n"s ? body : head + body;
        const std::string once = reEmit(text, 0);
        EXPECT_BYTES(reEmit(once, 0), once);
    }
    // What the damaged line became: a hard space holds the NUL's column.
    EXPECT_NE(reEmit(head + "\x00" "Damaged \x00 line\r\n"s, 0).find("Damaged \xB0 line"), std::string::npos);
    EXPECT_EQ(reEmit("\x00\r\n"s, 0), "\x00\r\n"s);
}
