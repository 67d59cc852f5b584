#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HtmlPage.h"
#include "LineForm.h"
#include "MetaListBuilder.h"
#include "common/StdNoItemInstance.h"
#include "text/exports/DocExportMeta.h"
#include "text/exports/HTMLExport.h"

using Lines = std::vector<std::string>;
using namespace metalist;

namespace {

constexpr int kPart = ElementType::PartHeading;
constexpr int kArticle = ElementType::Article;
constexpr int kNote = ElementType::Unnumbered;
constexpr int kText = ElementType::Text;
constexpr int kBlank = ElementType::BlankLine;

const std::string kT(HTMLExport::kTableOpen);
const std::string kTdClose = "    </td>";
const std::string kTdEmpty = "    <td></td>";
const std::string kTrClose = "  </tr>";
const std::string kTrOpen = "  <tr>";
const std::string kLeft = "    <td width=170 valign=top>";
const std::string kLeftEmpty = "    <td width=170 valign=top></td>";
const std::string kRight = "    <td>";
const std::string kFull = "    <td valign=top>";
const std::string kTableClose = "</table>";
const std::string kHead1 = "<HTML><HEAD>";
const std::string kHead2 = "<TITLE>\n</TITLE></HEAD><BODY><PRE style=\"font-family: Courier New; font-size: 8pt\">";

Lines render(MyMetaList& list, int usePartners = 0) {
    HTMLExport page(&list);
    page.run(usePartners, 0);
    return page.outputList()->toStringList();
}

std::string join(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// Lines from the first one equal to `from`, `count` of them.
Lines slice(const Lines& lines, const std::string& from, std::size_t count) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == from) return Lines(lines.begin() + static_cast<long>(i),
                                           lines.begin() + static_cast<long>(std::min(lines.size(), i + count)));
    return {};
}

void expectClean(const HtmlPage& page) {
    EXPECT_TRUE(page.parsed());
    EXPECT_EQ(page.unexpectedErrors(), Lines{});
}

// The section of the line-form notes, in the side-heading layout.
std::string workedSection() {
    using namespace lineform;
    return englishRuler() + line(0, at(at("Velmoran Regional", 27, "SUBMITTAL PROCEDURES"), 57, "Section 01 33 00")) +
           line(0, at("Master Construction", 57, "Page 1")) + line(0, at("Specification", 57, "2024-05-01")) +
           attr('@', std::string(72, '_')) + line(0, "") + line(0, "PART 1 GENERAL") + attr('@', std::string(14, '_')) +
           line(0, "") + line(0, at("1.1  SUMMARY", 22, ".1   Section includes: submittal")) +
           line(0, blanks(26) + "procedures.") + line(1, ".2   Related requirements: Section 01 33 00.") +
           line(2, "continued at level-2 column.") + line(2, ".1   Sub-paragraph with [______] fill-in.") +
           attr('B', blanks(24) + "________") + line(1, "SPEC NOTE: Edit to suit project.") + attr('A', "_________") +
           line(0, "$TABLE") + line(0, "") + line(0, "PART 2 PRODUCTS") + attr('@', std::string(15, '_'));
}

Lines renderText(const std::string& text, int layout) {
    DocExportMeta parser(layout);
    parser.setInput(text);
    parser.newMetaList(layout);
    parser.parseSection(true);
    return render(*parser.metaList());
}

}  // namespace

TEST(HTMLExportCharacters, Table) {
    struct Case {
        std::uint8_t c;
        std::string want;
    };
    const Case cases[] = {
        {0x01, " "},        {0x00, " "},        {'"', "&quot;"},    {'&', "&amp;"},
        {'<', "&lt;"},      {'>', "&gt;"},      {'A', "A"},         {0x7F, "\x7F"},
        {'[', "<FONT COLOR=RED>[</FONT>"},      {']', "<FONT COLOR=RED>]</FONT>"},
        {0x80, "&Ccedil;"}, {0x82, "&eacute;"}, {0x9D, "&yen;"},    {0x9E, "\x9E"},
        {0xA0, "&aacute;"}, {0xA3, "&uacute;"}, {0xA4, "<sub>6</sub>"}, {0xAA, "<sub>0</sub>"},
        {0xAB, "&frac12;"}, {0xAC, "&frac14;"}, {0xAD, "<sub>9</sub>"}, {0xAE, "&laquo"},
        {0xAF, "&raquo"},   {0xB0, "&nbsp;"},   {0xFF, "&nbsp;"},   {0xE0, "<sup>0</sup>"},
        {0xE2, "<sup>-</sup>"}, {0xE3, "\xE3"}, {0xE4, "<sup>4</sup>"}, {0xE9, "<sup>9</sup>"},
        {0xF1, "&plusmn;"}, {0xF2, "\xF2"},     {0xF6, "&divide"},  {0xF8, "&deg;"},
        {0xFA, "&middot;"}, {0xFC, "<sup>3</sup>"}, {0xFD, "<sup>2</sup>"}, {0xC9, "\xC9"},
    };
    HTMLExport page(nullptr);
    for (const auto& c : cases) EXPECT_EQ(page.mapChar(c.c), c.want) << "byte " << int(c.c);
}

TEST(HTMLExportCharacters, EveryByteReadsBackAsText) {
    // Each byte in a paragraph of its own; the parser decodes what the
    // browser would show.
    MyMetaList list;
    title(list);
    std::string all;
    for (int c = 1; c < 256; ++c)
        if (c != '[' && c != ']' && c != ' ') all += static_cast<char>(c);
    add(list, 1, all, ".1");
    end(list);
    const HtmlPage page(join(render(list)));
    expectClean(page);
    const std::string text = page.shown("//td[2]");
    // Code page 437 letters come back as the letters they are.
    for (const char* want : {"\xC3\x87", "\xC3\xA9", "\xC2\xA5", "\xC3\xBA", "\xC2\xBD", "\xC2\xB1", "\xC2\xB0",
                             "\xC2\xB7", "\xC3\x89", "\xC5\x93", "<", ">", "&", "\""})
        EXPECT_NE(text.find(want), std::string::npos) << want;
    // Superscripts and subscripts are elements, not text (A9 is the oe).
    EXPECT_EQ(page.count("//td[2]//sub"), 7);
    EXPECT_EQ(page.count("//td[2]//sup"), 11);
    // Control bytes became blanks; nothing the section held became markup.
    EXPECT_EQ(page.count("//script|//td[2]//font|//td[2]//u|//td[2]//b"), 0);
}

TEST(HTMLExportCharacters, SectionTextIsEscapedUnlessLinked) {
    MyMetaList list;
    title(list, "<b>Title</b>");
    add(list, 1, "<U>a</U> <A><FONT COLOR=DARKBLUE><B>x</B></FONT></A> <script>y</script>", ".1");
    DocMeta& linked = add(list, 1, "See <A><FONT COLOR=DARKBLUE><B>ASTM A 36</B></FONT></A>.", ".2");
    linked.standardOccurrences = std::make_unique<SRItemInstanceList>();
    StdNoItemInstance occurrence;
    linked.standardOccurrences->add(&occurrence);
    end(list);
    const HtmlPage page(join(render(list)));
    expectClean(page);
    EXPECT_EQ(page.count("//script|//pre/b"), 0);
    EXPECT_NE(page.shown("//pre").find("<b>Title</b>"), std::string::npos);
    EXPECT_NE(page.shown("//td[2]").find("<U>a</U> <A><FONT COLOR=DARKBLUE><B>x</B></FONT></A> <script>y</script>"),
              std::string::npos);
    // The link markup the reference passes put in is markup.
    EXPECT_EQ(page.shown("//td[2]//a/font[@color='DARKBLUE']/b"), "ASTM A 36");
    linked.standardOccurrences->clear();
}

TEST(HTMLExportAttributes, TagsNest) {
    struct Case {
        int from, to;
        std::string want;
    };
    const Case cases[] = {
        {0, 0, ""},         {0, 1, "<B>"},          {0, 2, "<U>"},          {0, 3, "<U><B>"},
        {3, 0, "</B></U>"}, {1, 3, "</B><U><B>"},   {3, 1, "</B></U><B>"},  {2, 3, "<B>"},
        {3, 2, "</B>"},     {1, 2, "</B><U>"},      {2, 1, "</U><B>"},      {1, 0, "</B>"},
    };
    HTMLExport exporter(nullptr);
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(exporter.switchAttributes(out, c.from, c.to, 0), c.to);
        EXPECT_EQ(out, c.want) << c.from << "->" << c.to;
    }
    // Marks that change at every column still give a page without
    // misnested tags.
    MyMetaList list;
    add(list, ElementType::TitleBlock, "ABCDEFGHI", "", "*_%*%_ _%");
    add(list, 1, "ABCDEFGHI", ".1", "*_%*%_ _%");
    add(list, kNote, "ABCDEFGHI", "", "%%*");
    end(list);
    const HtmlPage page(join(render(list)));
    expectClean(page);
    EXPECT_NE(page.shown("//td[2]").find("ABCDEFGHI"), std::string::npos);
    EXPECT_EQ(page.shown("//td[2]/u[1]/b"), "C");
}

TEST(HTMLExportLayout, TableStates) {
    struct Case {
        int request, before;
        Lines lines;
        int after;
    };
    const Case cases[] = {
        {0, 1, {kTdClose, kTdEmpty, kTrClose, kTableClose}, 0},
        {0, 2, {kTdClose, kTrClose, kTableClose}, 0},
        {0, 3, {kTdClose, kTrClose, kTableClose}, 0},
        {0, 0, {}, 0},
        {1, 0, {kT, kTrOpen, kLeft}, 1},
        {1, 1, {kTdClose, kTdEmpty, kTrClose, kTrOpen, kLeft}, 1},
        {1, 2, {kTdClose, kTrClose, kTrOpen, kLeft}, 1},
        {1, 3, {kTdClose, kTrClose, kTableClose, kT, kTrOpen, kLeft}, 1},
        {1, -1, {}, 1},
        {2, 0, {kT, kTrOpen, kLeftEmpty, kRight}, 2},
        {2, 1, {kTdClose, kRight}, 2},
        {2, 3, {kTdClose, kTrClose, kTableClose, kT, kTrOpen, kLeftEmpty, kRight}, 2},
        {2, 2, {}, 2},
        {3, 0, {kT, kTrOpen, kFull}, 3},
        {3, 1, {kTdClose, kTdEmpty, kTrClose, kTableClose, kT, kTrOpen, kFull}, 3},
        {3, 2, {kTdClose, kTrClose, kTableClose, kT, kTrOpen, kFull}, 3},
        {3, 3, {}, 3},
        {4, 0, {kT, kTrOpen, kFull}, 0},
        {4, 2, {}, 0},
        {9, 0, {kTdClose, kTrClose, kTableClose}, -1},
        {9, 1, {kTdClose, kTdEmpty, kTrClose, kTableClose}, -1},
        {9, 2, {kTdClose, kTrClose, kTableClose}, -1},
        {9, 3, {kTdClose, kTrClose, kTableClose}, -1},
        {9, 7, {kTrClose, kTableClose}, -1},
        {6, 2, {}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("request " + std::to_string(c.request) + " in " + std::to_string(c.before));
        HTMLExport page(nullptr);
        page.layoutMode = c.before;
        page.suppressNextLine = 1;  // waits for the next content line
        page.setLayoutMode(c.request);
        const Lines got = page.outputList() ? page.outputList()->toStringList() : Lines{};
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(page.layoutMode, c.after);
        EXPECT_EQ(page.suppressNextLine, 1);
    }
}

TEST(HTMLExportLayout, Indentation) {
    struct Case {
        int layout, level, firstLine, spaces;
    };
    const Case cases[] = {
        {0, 1, 1, 0}, {0, 1, 0, 4}, {0, 2, 1, 4}, {0, 2, 0, 4}, {0, 3, 1, 9},  {0, 3, 0, 9},
        {0, 5, 1, 19}, {0, 10, 0, 44}, {1, 1, 1, 0}, {1, 1, 0, 4}, {1, 3, 0, 9}, {1, 10, 1, 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + "/" + std::to_string(c.level) + "/" + std::to_string(c.firstLine));
        MyMetaList list(c.layout);
        HTMLExport page(&list);
        page.beginParagraph(c.level, c.firstLine);
        std::string want;
        for (int i = 0; i < c.spaces; ++i) want += "&nbsp;";
        EXPECT_EQ(page.outputList()->toStringList(), Lines{want});
    }
    HTMLExport page(nullptr);
    page.beginParagraph(kBlank, 0);
    page.beginParagraph(ElementType::Filler, 1);
    page.beginParagraph(kNote, 1);
    page.beginParagraph(kArticle, 0);
    EXPECT_EQ(page.outputList()->toStringList(), (Lines{"&nbsp;<br>", "&nbsp;<br>"}));
}

TEST(HTMLExportPage, EmptyBodyIsACompletePage) {
    MyMetaList list;
    title(list, "SECTION 01 33 00<br>SUBMITTALS");
    end(list);
    EXPECT_EQ(render(list), (Lines{kHead1, kHead2, "SECTION 01 33 00", "SUBMITTALS", "</font></PRE>", kT, kTrOpen,
                                   kLeftEmpty, kRight, kTdClose, kTrClose, kTableClose, "</BODY></HTML>"}));
    MyMetaList flush(1);
    title(flush, "TITLE");
    end(flush);
    EXPECT_EQ(render(flush), (Lines{kHead1, kHead2, "TITLE", "</font></PRE>", kT, kTrOpen, kFull, kTdClose, kTrClose,
                                    kTableClose, "</BODY></HTML>"}));
}

TEST(HTMLExportPage, SectionWithoutTitleRowsStillClosesItsTitleBlock) {
    for (int layout : {0, 1}) {
        MyMetaList list(layout);
        title(list, "");
        add(list, kBlank, "");
        add(list, 1, "Text.", ".1");
        end(list);
        const Lines lines = render(list);
        const HtmlPage page(join(lines));
        expectClean(page);
        EXPECT_EQ(page.count("//pre//table|//pre//td"), 0);
        EXPECT_EQ(page.shown("//pre"), "");
        EXPECT_EQ(page.count("//table"), 1);
        EXPECT_EQ(page.count("//table//table"), 0);
        EXPECT_NE(page.shown("//table").find("Text."), std::string::npos);
    }
    // Without any element at all.
    MyMetaList none;
    const HtmlPage page(join(render(none)));
    expectClean(page);
    EXPECT_EQ(page.count("//table"), 1);
}

TEST(HTMLExportPage, WorkedSectionSideHeadings) {
    const Lines lines = renderText(workedSection(), 0);
    const HtmlPage page(join(lines));
    expectClean(page);
    // Title rows in the PRE block, the page number shown as page 1.
    const std::string pre = page.text("//pre");
    EXPECT_NE(pre.find("Velmoran Regional         SUBMITTAL PROCEDURES          Section 01 33 00"), std::string::npos);
    EXPECT_NE(pre.find("Page 1"), std::string::npos);
    EXPECT_EQ(page.count("//pre/u"), 1);
    // One table: a paragraph row after the title, then label rows.
    EXPECT_EQ(page.count("//table"), 1);
    EXPECT_EQ(page.count("//tr"), 4);
    EXPECT_EQ(page.count("//tr/td[1][@width='170']"), 4);
    EXPECT_EQ(page.shown("//tr[2]/td[1]/u"), "PART 1 GENERAL");
    EXPECT_EQ(page.shown("//tr[4]/td[1]/u"), "PART 2 PRODUCTS");
    EXPECT_EQ(page.shown("//tr[2]/td[2]"), "");
    EXPECT_NE(page.shown("//tr[3]/td[1]").find("1.1 SUMMARY"), std::string::npos);
    // Paragraphs beside the article, the note in blue, the fill-in in red.
    const std::string right = page.shown("//tr[3]/td[2]");
    for (const char* want : {".1 \xC2\xA0\xC2\xA0Section includes: submittal", "procedures.",
                             ".2 \xC2\xA0\xC2\xA0Related requirements", "continued at level-2 column."})
        EXPECT_NE(right.find(want), std::string::npos) << want;
    EXPECT_EQ(page.shown("//tr[3]/td[2]/font[@color='BLUE']/u"), "SPEC NOTE");
    EXPECT_EQ(page.shown("//tr[3]/td[2]/u/font[@color='RED']"), "[______]");
    EXPECT_EQ(right.find("$TABLE"), std::string::npos);
    // The element tail's break is dropped; the note's colour ends on a
    // line of its own.
    EXPECT_EQ(slice(lines, "<FONT COLOR=BLUE><U>SPEC NOTE</U>: Edit to suit project.<br>", 3),
              (Lines{"<FONT COLOR=BLUE><U>SPEC NOTE</U>: Edit to suit project.<br>", "</FONT>", "&nbsp;<br>"}));
}

TEST(HTMLExportPage, FlushLayoutIsOneCell) {
    using namespace lineform;
    const std::string text = line(0, "A-KVT013300++") + line(0, "SECTION 01 33 00") + line(0, "") +
                             line(0, "PART 1 GENERAL") + line(0, "") + line(0, "1.1  SUMMARY") +
                             attr('@', "____________") + line(1, ".1   Includes submittal procedures.") +
                             line(0, "          continued as a plain line") + line(0, "");
    const Lines lines = renderText(text, 1);
    const HtmlPage page(join(lines));
    expectClean(page);
    EXPECT_EQ(page.count("//table"), 1);
    EXPECT_EQ(page.count("//td"), 1);
    EXPECT_EQ(page.count("//td[@valign='top']"), 1);
    const std::string cell = page.shown("//td");
    EXPECT_NE(cell.find("PART 1 GENERAL"), std::string::npos);
    EXPECT_NE(cell.find("1.1 SUMMARY"), std::string::npos);
    EXPECT_NE(cell.find("continued\xC2\xA0" "as\xC2\xA0" "a\xC2\xA0plain\xC2\xA0line"), std::string::npos);
    EXPECT_EQ(slice(lines, "</font></PRE>", 4), (Lines{"</font></PRE>", kT, kTrOpen, kFull}));
}

TEST(HTMLExportPage, PartAfterArticleClosesTheRowWithAnEmptyCell) {
    MyMetaList list;
    title(list);
    add(list, kArticle, "SUMMARY", "1.1");
    add(list, kPart, "PART 2 PRODUCTS", "2");
    add(list, kText, "Plain text.");
    end(list);
    const Lines lines = render(list);
    EXPECT_EQ(slice(lines, "SUMMARY<br>", 6), (Lines{"SUMMARY<br>", kTdClose, kTdEmpty, kTrClose, kTrOpen, kLeft}));
    EXPECT_EQ(slice(lines, "<br>", 8),
              (Lines{"<br>", kTdClose, kTdEmpty, kTrClose, kTableClose, kT, kTrOpen, kFull}));
    const HtmlPage page(join(lines));
    expectClean(page);
    EXPECT_EQ(page.count("//table"), 2);
    EXPECT_EQ(page.shown("//table[2]//td"), "Plain\xC2\xA0text.");
}

TEST(HTMLExportPage, ParagraphLabels) {
    MyMetaList list;
    title(list);
    add(list, 1, "Short.", ".1");
    add(list, 2, "Long.", ".10a");
    add(list, 3, "Longer.<br>Second line.", ".100b");
    end(list);
    const Lines lines = render(list);
    EXPECT_EQ(slice(lines, ".1", 2), (Lines{".1", "&nbsp;&nbsp;Short.<br>"}));
    EXPECT_EQ(slice(lines, ".10a", 2), (Lines{".10a", "Long.<br>"}));
    EXPECT_EQ(slice(lines, ".100b", 4),
              (Lines{".100b", "Longer.<br>", "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;",
                     "Second line.<br>"}));
}

TEST(HTMLExportPage, LoneBracketsAreRed) {
    MyMetaList list;
    title(list);
    add(list, 1, "Use [option] or [____].", ".1");
    end(list);
    const HtmlPage page(join(render(list)));
    expectClean(page);
    EXPECT_EQ(page.count("//td[2]/font[@color='RED']"), 4);
    EXPECT_NE(page.shown("//td[2]").find("Use [option] or [____]."), std::string::npos);
}

TEST(HTMLExportPage, ComparisonColours) {
    MyMetaList list;
    title(list);
    add(list, kPart, "PART 1 GENERAL", "1", "", 4);
    add(list, kArticle, "OLD TITLE", "1.1", "", 5);
    add(list, 1, "Removed text.", ".1", "", 5);
    add(list, kBlank, "", "", "", 5);
    add(list, 1, "New text.", ".1", "", 4);
    add(list, kNote, "SPEC NOTE: Kept.", "", "", 1);
    add(list, kText, "Moved text.", "", "", 3);
    end(list);
    const Lines lines = render(list);
    const HtmlPage page(join(lines));
    expectClean(page);
    EXPECT_EQ(page.shownTexts("//strike/font[@color='#800080']"), (Lines{"1.1 OLD TITLE", ".1 \xC2\xA0\xC2\xA0Removed text."}));
    const Lines added = page.shownTexts("//font[@color='#006600']/strong/em");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_NE(added[0].find("PART 1 GENERAL"), std::string::npos);
    EXPECT_NE(added[1].find("New text."), std::string::npos);
    EXPECT_EQ(page.count("//strike//font[@color='BLUE']|//em//font[@color='BLUE']"), 0);
    EXPECT_EQ(page.count("//font[@color='BLUE']"), 1);
    // The markers stand on lines of their own around the element.
    EXPECT_EQ(slice(lines, "1.1", 3), (Lines{"1.1", "OLD TITLE<br>", "</font></strike>"}));
    EXPECT_EQ(slice(lines, ".1", 3), (Lines{".1", "&nbsp;&nbsp;Removed text.<br>", "</font></strike>"}));
}

TEST(HTMLExportPage, DamagedListsGiveParsablePages) {
    // Orders the parser never makes, texts with every kind of junk.
    MyMetaList list;
    add(list, ElementType::EndOfSection, "");
    add(list, 12, std::string("\x00\x01<br><br>\xFF", 9), ".x", std::string(400, '%'));
    add(list, kArticle, "<br><br>", "", "");
    add(list, kPart, "PART 3<br>extra", "3", "_<br>*");
    title(list, "late title");
    add(list, 1, std::string(1000, 'w'), ".1", "*");
    add(list, ElementType::ImportedNote, "imported");
    add(list, -20, "layout state");
    add(list, kText, "$page");
    for (int layout : {0, 1}) {
        list.layout = layout;
        const Lines lines = render(list);
        const HtmlPage page(join(lines));
        EXPECT_TRUE(page.parsed());
        EXPECT_EQ(lines.back(), "</BODY></HTML>");
        EXPECT_EQ(page.count("//table//table"), 0);
    }
}
