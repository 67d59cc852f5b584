/*
 * Checks the parser that turns the line form of a section into a list of typed elements, and the
 * small helpers around it. Most tests build a text from line and attribute rows, parse it through
 * Parse and compare the whole list with expectElements, so an extra or missing element fails as
 * surely as a wrong one. A parse that succeeds yields a title element first and an end element
 * last; an empty text gives result 0. The remaining tests cover walking an element line by line,
 * copying elements, and the word functions used on headings.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LineForm.h"
#include "text/exports/DocExport.h"
#include "text/exports/DocExportMeta.h"
#include "text/lineform/SectionWords.h"

using namespace lineform;

namespace {

// Lines inside text and attribute are joined with <br>. The fields with defaults are compared too,
// so leaving one out claims that it is empty or zero.
struct Expected {
    int type;
    std::string label;
    std::string text;
    std::string attribute = "";
    int headingGap = 0;
    std::string labelAttribute = "";
};

constexpr int kTitle = ElementType::TitleBlock;
constexpr int kEnd = ElementType::EndOfSection;
constexpr int kText = ElementType::Text;
constexpr int kArticle = ElementType::Article;
constexpr int kPart = ElementType::PartHeading;
constexpr int kFiller = ElementType::Filler;
constexpr int kBlank = ElementType::BlankLine;
constexpr int kNote = ElementType::Unnumbered;

// Parses from an exact-size copy so that reading past the end shows.
struct Parse {
    // The parser is handed a pointer into this buffer. Declared before the parser, the buffer is
    // also destroyed after it.
    std::unique_ptr<char[]> bytes;
    DocExportMeta parser;
    int result;
    Parse(const std::string& text, int layout, bool skipFirst, std::uint8_t french = 0)
        : bytes(new char[text.size()]), parser(layout, french) {
        std::memcpy(bytes.get(), text.data(), text.size());
        parser.setInput(bytes.get(), text.size());
        parser.newMetaList(layout);
        result = parser.parseSection(skipFirst);
    }
    const MyMetaList& list() const { return *parser.metaList(); }
};

void expectElements(const MyMetaList& list, const std::vector<Expected>& want) {
    // A wrong size ends the helper here, before the loop could index past the end of want.
    ASSERT_EQ(list.size(), want.size());
    std::size_t i = 0;
    for (const auto& e : list) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        const Expected& w = want[i++];
        EXPECT_EQ(e->type, w.type);
        EXPECT_EQ(e->kindIndex, DocMeta::kindIndexOf(w.type));
        EXPECT_EQ(e->label, w.label);
        EXPECT_EQ(e->text, w.text);
        EXPECT_EQ(e->attribute, w.attribute);
        EXPECT_EQ(e->headingGap, w.headingGap);
        EXPECT_EQ(e->labelAttribute, w.labelAttribute);
    }
}

const std::string kRow1 = at(at("Velmoran Regional", 27, "SUBMITTAL PROCEDURES"), 57, "Section 01 33 00");
const std::string kRow2 = at("Master Construction", 57, "Page 1");
const std::string kRow3 = at("Specification", 57, "2024-05-01");

// A section with side headings: header block, PART headings, an article
// beside its first paragraph, formatted paragraphs, a note and a command.
std::string layout0Section() {
    // An attr row carries the marks for the line before it. The fill-in row shows the effect of
    // taking the mark off: it has 24 blanks, ".1" and its three blanks use five columns, and the
    // 19 left over match the length of "Sub-paragraph with ".
    return englishRuler() + line(0, kRow1) + line(0, kRow2) + line(0, kRow3) + attr('@', std::string(72, '_')) +
           line(0, "") + line(0, "PART 1 GENERAL") + attr('@', std::string(14, '_')) + line(0, "") +
           line(0, at("1.1  SUMMARY", 22, ".1   Section includes: submittal")) +
           line(0, blanks(21) + "     procedures.") +
           line(1, ".2   Related requirements: Section 01 33 00.") + line(2, "continued at level-2 column.") +
           line(2, ".1   Sub-paragraph with [______] fill-in.") + attr('B', blanks(24) + "________") +
           line(1, "SPEC NOTE: Edit to suit project.") + attr('A', "_________") + line(0, "$TABLE") +
           line(0, "") + line(0, "PART 2 PRODUCTS") + attr('@', std::string(15, '_'));
}

TEST(DocExportMetaTest, SideHeadingLayoutSection) {
    Parse p(layout0Section(), 0, true);
    ASSERT_EQ(p.result, 1);
    EXPECT_EQ(p.list().layout, 0);
    // One source line can feed two elements: the row with 1.1 gives the article its left side and
    // the first paragraph its right side. The next row has nothing on the left, so the article
    // gains only an empty second line, "SUMMARY<br>", while the paragraph gains "procedures.". The
    // heading gap of 2 counts the blanks between "1.1" and "SUMMARY".
    expectElements(p.list(),
                   {
                       {kTitle, "", kRow1 + "<br>" + kRow2 + "<br>" + kRow3, "<br><br>" + std::string(72, '_')},
                       {kBlank, "", ""},
                       {kPart, "1", "PART 1 GENERAL", std::string(14, '_')},
                       {kBlank, "", ""},
                       {kArticle, "1.1", "SUMMARY<br>", "<br>", 2},
                       {1, ".1", "Section includes: submittal<br>procedures.", "<br>"},
                       {1, ".2", "Related requirements: Section 01 33 00.<br>continued at level-2 column.", "<br>"},
                       {2, ".1", "Sub-paragraph with [______] fill-in.", blanks(19) + "________"},
                       {kNote, "", "SPEC NOTE: Edit to suit project.", "_________"},
                       {kText, "", "$TABLE"},
                       {kBlank, "", ""},
                       {kPart, "2", "PART 2 PRODUCTS", std::string(15, '_')},
                       {kEnd, "", ""},
                   });
    // The ruler line travels with the list byte for byte.
    EXPECT_EQ(p.list().rulerLine, englishRuler());
}

TEST(DocExportMetaTest, KeepingTheIdentificationLine) {
    Parse p(layout0Section(), 0, false);
    ASSERT_EQ(p.result, 1);
    const DocMeta& title = *p.list().elements.front();
    EXPECT_EQ(title.type, kTitle);
    // The title takes the ruler without its leading byte and cut to its 30 visible characters,
    // while rulerLine keeps all 48 bytes. The count stays at 13 because the ruler joins the title
    // block and makes no element of its own.
    const std::string trimmedRuler = englishRuler().substr(1, 30);
    EXPECT_EQ(title.text, trimmedRuler + "<br>" + kRow1 + "<br>" + kRow2 + "<br>" + kRow3);
    EXPECT_EQ(p.list().size(), 13u);
    EXPECT_EQ(p.list().rulerLine.size(), 48u);
}

TEST(DocExportMetaTest, FlushLayoutSection) {
    // The 72 marks belong to the skipped first line and vanish with it, so the title has only the
    // 20 under its second line. In this layout an article keeps its number in the text and has an
    // empty label, and a plain mark counts as level 1 at column 6, not at column 22 as with side
    // headings. A plain line without a mark does not continue a formatted paragraph; it starts a
    // text element.
    const std::string text =
        line(0, "A-KVT013300++") + attr('@', std::string(72, '_')) + line(0, "SECTION 01 33 00") +
        line(0, "SUBMITTAL PROCEDURES") + attr('@', std::string(20, '_')) + line(0, "") + line(0, "PART 1 GENERAL") +
        line(0, "") + line(0, "1.1  SUMMARY") + attr('@', std::string(12, '_')) +
        line(1, ".1   Section includes submittal procedures.") +
        line(0, blanks(10) + "continued as a plain line at column 11") +
        line(0, blanks(5) + ".2   Plain paragraph whose mark stands at column 6.") + line(0, "");
    Parse p(text, 1, true);
    ASSERT_EQ(p.result, 1);
    EXPECT_EQ(p.list().layout, 1);
    EXPECT_TRUE(p.list().rulerLine.empty());
    expectElements(p.list(), {
                                 {kTitle, "", "SECTION 01 33 00<br>SUBMITTAL PROCEDURES", "<br>" + std::string(20, '_')},
                                 {kBlank, "", ""},
                                 {kPart, "1", "PART 1 GENERAL"},
                                 {kBlank, "", ""},
                                 {kArticle, "", "1.1  SUMMARY", std::string(12, '_')},
                                 {1, ".1", "Section includes submittal procedures."},
                                 {kText, "", blanks(10) + "continued as a plain line at column 11"},
                                 {1, ".2", "Plain paragraph whose mark stands at column 6."},
                                 {kBlank, "", ""},
                                 {kEnd, "", ""},
                             });
}

// Bodies after a one-line title block and its closing empty line.
std::string body(const std::string& lines) { return line(0, "TITLE") + line(0, "") + lines; }

// The test adds the title, the blank after it and the end element itself, so a case lists only
// what its own lines produce.
struct BodyCase {
    const char* name;
    std::string lines;
    std::vector<Expected> elements;  // between the leading blank and the end
    int layout = 0;
};

TEST(DocExportMetaTest, BodyStructures) {
    // A heading with more lines than the paragraph beside it is balanced by one filler per extra
    // line: three heading lines against one give two. Plain marks at columns 22 and 27 are levels
    // 1 and 2, but column 62 is level 7, so levels cannot be worked out in steps of five. A mark
    // takes five columns: in ".1        Wide" the ten columns before the word leave five blanks in
    // the text. A mark with nothing after it is text, not a label.
    const std::vector<BodyCase> cases = {
        {"side heading over two lines beside a paragraph",
         line(0, at("1.1  SUMMARY", 22, ".1 Text one")) + line(0, at("     OF WORK", 22, "continued")) + line(0, ""),
         {{kArticle, "1.1", "SUMMARY<br>     OF WORK", "<br>", 2},
          {1, ".1", "Text one<br>continued", "<br>"},
          {kBlank, "", ""}}},
        {"side heading longer than its paragraph makes fillers",
         line(0, at("1.2  LONG", 22, ".1 Para")) + line(0, "     HEADING") + line(0, "     TEXT") + line(0, ""),
         {{kArticle, "1.2", "LONG<br>     HEADING<br>     TEXT", "<br><br>", 2},
          {1, ".1", "Para"},
          {kFiller, "", ""},
          {kFiller, "", ""},
          {kBlank, "", ""}}},
        {"side heading as the last line, no line end",
         std::string("\x00", 1) + at("1.3  END", 22, ".1 Last"),
         {{kArticle, "1.3", "END", "", 2}, {1, ".1", "Last"}}},
        {"side heading holding only its number",
         line(0, at("1.4", 22, ".1 Body")),
         {{kArticle, "1.4", ""}, {1, ".1", "Body"}}},
        {"plain mark at column 62 is level 7", line(0, blanks(61) + ".1 Deep"), {{7, ".1", "Deep"}}},
        {"plain marks at levels 1 and 2", line(0, blanks(21) + ".1 One") + line(0, blanks(26) + ".1 Two"),
         {{1, ".1", "One"}, {2, ".1", "Two"}}},
        {"blanks beyond the next level stay", line(1, ".1        Wide"), {{1, ".1", "     Wide"}}},
        {"mark only", line(1, ".1"), {{1, "", ".1"}}},
        {"mark with marks", line(1, ".1   Under") + attr('A', "__   _____"), {{1, ".1", "Under", "_____", 0, "__"}}},
        {"command ends a paragraph run and starts a text block",
         line(1, ".1 Text") + line(0, "$table") + line(0, "more text") + line(0, ""),
         {{1, ".1", "Text"}, {kText, "", "$table<br>more text", "<br>"}, {kBlank, "", ""}}},
        {"plain line after a formatted run is text",
         line(1, ".1 Text") + line(0, blanks(30) + "plain") ,
         {{1, ".1", "Text"}, {kText, "", blanks(30) + "plain"}}},
        {"formatted unnumbered line continues", line(1, ".1 Text") + line(2, "more"),
         {{1, ".1", "Text<br>more", "<br>"}}},
        {"formatted numbered line ends a plain run", line(0, blanks(21) + ".1 A") + line(1, ".2 B"),
         {{1, ".1", "A"}, {1, ".2", "B"}}},
        {"note keywords", line(1, "REDACTEUR: x") + line(0, blanks(21) + "R\xC9" "DACTEUR: y"),
         {{kNote, "", "REDACTEUR: x"}, {kNote, "", "R\xC9" "DACTEUR: y"}}},
        {"PART 4 and Part 1 are text, PARTIE  2 is a heading",
         line(0, "PART 4 - X") + line(0, "Part 1") + line(0, "PARTIE  2 PRODUITS"),
         {{kText, "", "PART 4 - X<br>Part 1", "<br>"}, {kPart, "2", "PARTIE  2 PRODUITS"}}},
        {"blank runs", line(0, "") + line(0, "   ") + line(3, ""),
         {{kBlank, "", ""}, {kBlank, "", ""}, {kBlank, "", ""}}},
        {"text block ends at a numbered line", line(0, "Running text") + line(1, ".1 X"),
         {{kText, "", "Running text"}, {1, ".1", "X"}}},
        {"text block ends at a PART heading", line(0, "Running text") + line(0, "PART 3 EXECUTION"),
         {{kText, "", "Running text"}, {kPart, "3", "PART 3 EXECUTION"}}},
        {"article number in the flush layout", line(0, "2.10 TITLE") + line(0, "next") + line(0, ""),
         {{kArticle, "", "2.10 TITLE<br>next", "<br>"}, {kBlank, "", ""}},
         1},
        {"flush text block ends at an article", line(0, "Some text") + line(0, "1.2 NEXT"),
         {{kText, "", "Some text"}, {kArticle, "", "1.2 NEXT"}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first line is kept because it is the title here; skipping it would leave the title
        // block empty.
        Parse p(body(c.lines), c.layout, false);
        ASSERT_EQ(p.result, 1);
        std::vector<Expected> want = {{kTitle, "", "TITLE"}, {kBlank, "", ""}};
        want.insert(want.end(), c.elements.begin(), c.elements.end());
        want.push_back({kEnd, "", ""});
        expectElements(p.list(), want);
    }
}

// The language flag must not decide which word is looked for. partNumberAfter accepts only the
// word its flag selects, and still both "PART 1" and "PARTIE 2" have to give their number under
// either setting.
TEST(DocExportMetaTest, PartLabelFollowsTheHeadingsOwnWord) {
    for (std::uint8_t french : {0, 1}) {
        Parse p(body(line(0, "PART 1 GENERAL") + line(0, "") + line(0, "PARTIE 2 PRODUITS")), 0, false, french);
        std::vector<std::string> labels;
        for (const auto& e : p.list())
            if (e->type == kPart) labels.push_back(e->label);
        EXPECT_EQ(labels, (std::vector<std::string>{"1", "2"})) << int(french);
    }
}

// An empty text gives no parse at all, but a single line is enough for a title and an end. Without
// an empty line to close the header block, every line goes into the title.
TEST(DocExportMetaTest, ShortTexts) {
    {
        Parse p("", 0, true);
        EXPECT_EQ(p.result, 0);
    }
    {
        SCOPED_TRACE("only the identification line, skipped");
        Parse p(englishRuler(), 0, true);
        ASSERT_EQ(p.result, 1);
        expectElements(p.list(), {{kTitle, "", ""}, {kEnd, "", ""}});
    }
    {
        SCOPED_TRACE("only the identification line, kept");
        Parse p(line(0, "A-KVT013300++"), 0, false);
        ASSERT_EQ(p.result, 1);
        expectElements(p.list(), {{kTitle, "", "A-KVT013300++"}, {kEnd, "", ""}});
    }
    {
        SCOPED_TRACE("no end to the header block");
        Parse p(line(0, "A") + line(0, "B"), 0, false);
        expectElements(p.list(), {{kTitle, "", "A<br>B", "<br>"}, {kEnd, "", ""}});
    }
}

// Damaged texts: every parse ends, every element list ends in the end
// element, and nothing is read past the buffer.
TEST(DocExportMetaTest, DamagedTextsParseToTheEnd) {
    const std::string whole = layout0Section();
    // Cuts the section after each possible byte, including none and all of them, so that lines,
    // attribute rows and marks each get broken off at every point. The exact-size copy in Parse
    // matters most here.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        Parse p(whole.substr(0, n), 0, true);
        if (p.result == 0) continue;
        ASSERT_FALSE(p.list().empty()) << n;
        EXPECT_EQ(p.list().elements.back()->type, kEnd) << n;
    }
    // The fixed seed makes each run try the same texts, so a failure can be repeated. Unsigned
    // arithmetic wraps around by definition, and the shift leaves values from 0 to 255; doubled,
    // they give lengths of up to 510.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    // Blank and \x0A are listed more than once to make them come up more often than the other
    // bytes.
    const char alphabet[] = {'\0', '\x01', '\x02', '\x0B', '\x0D', '\x0A', '\x0A', ' ', ' ', ' ',
                             '.',  '1',    'S',    '@',    'A',    '_',    '$',    'P', '\xB0', '\xFF'};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const std::size_t len = next() * 2;
        for (std::size_t i = 0; i < len; ++i) text += alphabet[next() % sizeof alphabet];
        for (int layout : {0, 1}) {
            Parse p(text, layout, round % 2 == 0);
            if (p.result == 0) continue;
            EXPECT_EQ(p.list().elements.back()->type, kEnd);
        }
    }
}

TEST(DocExportMetaTest, NextLineWalksTheBreaks) {
    DocMeta e(1, DocMeta::Numbered);
    // The text has three pieces, the middle one empty, and the walker must stop at it without
    // ending. The single mark belongs to the first piece. The last piece is longer than the line
    // buffer: 320 of its 400 characters are kept, and the rest does not return as a fourth piece.
    e.text = "one<br><br>" + std::string(400, 'x');
    e.attribute = "_";
    MetaData walker;
    walker.setCurrentElement(&e);
    std::vector<std::pair<std::string, std::string>> pieces;
    while (walker.nextLine()) pieces.emplace_back(walker.lineBuffer(), walker.attributeBuffer());
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], (std::pair<std::string, std::string>{"one", "_"}));
    EXPECT_EQ(pieces[1], (std::pair<std::string, std::string>{"", ""}));
    EXPECT_EQ(pieces[2].first, std::string(320, 'x'));

    // An element with no text gives no piece at all, unlike the empty piece between two breaks,
    // and so does a null element. Setting an element starts the walk afresh, so one walker can be
    // used again.
    DocMeta empty(kPart, DocMeta::WholeLine);
    walker.setCurrentElement(&empty);
    EXPECT_EQ(walker.nextLine(), 0);
    walker.setCurrentElement(nullptr);
    EXPECT_EQ(walker.nextLine(), 0);
}

TEST(DocExportMetaTest, ElementKindsAndCopies) {
    // Positive types all share kind 28, even 99. The negative types from -24 up that are listed
    // here give the type plus 27, so -7 gives 20. The others fall back to 1: for -25 the sum would
    // be 2, and for 0 it would be 27.
    const std::pair<int, int> kinds[] = {{-24, 3}, {-11, 16}, {-9, 18}, {-8, 19}, {-7, 20}, {-6, 21},
                                         {-5, 22}, {-3, 24},  {-2, 25}, {-1, 26}, {1, 28},  {10, 28},
                                         {-26, 1}, {-25, 1},  {0, 1},   {99, 28}};
    for (auto [type, kind] : kinds) EXPECT_EQ(DocMeta::kindIndexOf(type), kind) << type;

    DocMeta a(2, DocMeta::Numbered, ".1", "__");
    a.text = "x";
    a.matchState = 3;
    // The occurrence list is held by a unique_ptr and stays with its element; copyFrom leaves the
    // copy without one. The kind is brought in line with the copied type, from -2 to 2 and so to
    // 28.
    a.referenceOccurrences = std::make_unique<SRItemInstanceList>();
    DocMeta b(-2, 0);
    b.copyFrom(a);
    EXPECT_EQ(b.type, 2);
    EXPECT_EQ(b.kindIndex, 28);
    EXPECT_EQ(b.label, ".1");
    EXPECT_EQ(b.labelAttribute, "__");
    EXPECT_EQ(b.text, "x");
    EXPECT_EQ(b.matchState, 3);
    EXPECT_EQ(b.referenceOccurrences, nullptr);
}

TEST(SectionWordsTest, WordsAndNormalisation) {
    std::string w;
    // The result is the offset just past the number, with 0 for no match: "PARTIE   3" is ten
    // characters long and gives 10. The word and the flag have to agree.
    EXPECT_EQ(partNumberAfter(w, "PART 1 GENERAL", false), 6u);
    EXPECT_EQ(w, "1");
    EXPECT_EQ(partNumberAfter(w, "PARTIE   3", true), 10u);
    EXPECT_EQ(w, "3");
    EXPECT_EQ(partNumberAfter(w, "PART 1", true), 0u);
    EXPECT_EQ(partNumberAfter(w, "Section", false), 0u);
    EXPECT_EQ(firstWord(w, "  1.1  SUMMARY"), 5u);
    EXPECT_EQ(w, "1.1");
    // Skips the blanks after the word as well, so it returns 7 where firstWord returns 5: two
    // leading blanks, three characters, two more blanks.
    EXPECT_EQ(firstWordAndGap(w, "  1.1  SUMMARY"), 7u);
    EXPECT_EQ(firstWord(w, ""), 0u);
    EXPECT_EQ(normaliseText("W&nbsp;X<br> Y<br>Z "), "WX Y Z");
    // A break becomes one blank and takes one following blank with it. Between a and b that makes
    // two blanks out of break, blank, break. Blanks at both ends go, and &nbsp; disappears without
    // leaving one.
    EXPECT_EQ(normaliseText("  <br>a<br> <br>b  "), "a  b");
}

}  // namespace
