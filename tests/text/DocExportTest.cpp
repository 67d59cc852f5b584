/*
 * Checks the export side from both ends. The first tests call single steps of the exporter by
 * hand: the group stack, line output, attribute codes, headings and title rows. The driver tests
 * build a text of coded lines, run it through exportDocument, and compare the recorder's trace and
 * the element stack with what is expected. The input is handed over as a pointer and a length, so
 * the string behind it has to stay in place for the whole run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineForm.h"
#include "RecordingExport.h"
#include "text/exports/DocExport.h"

using namespace lineform;
using Lines = std::vector<std::string>;

namespace {

// Runs the line-driven driver over a text; the text must outlive it.
struct Driven {
    // Declared before the exporter, which gets a pointer into this string. Members are built in
    // this order and destroyed in reverse, so the characters exist for as long as the exporter
    // does. Copying a Driven would leave the copy's exporter pointing at the old string.
    std::string text;
    RecordingExport exporter;
    int result;
    explicit Driven(std::string t, int layout = 0) : text(std::move(t)), exporter(layout) {
        exporter.setInput(text.data(), text.size(), 0, "01 33 00", 0);
        // Has to come before the run for tests that look at elementStack() afterwards, since the
        // contexts are gathered while the export goes on. The export itself also runs without it,
        // as NoLineAtAll shows.
        exporter.createElementStack();
        result = exporter.exportDocument(1);
    }
};

}  // namespace

TEST(DocExportGroups, StackIsBoundedAndPopsMatchPushes) {
    DocExport e;
    // Values 0 to 15 fill the 16 places. 16 and 17 find no room and are merely counted in
    // groupOverflow, so that their pops can be matched later.
    for (int i = 0; i < 18; ++i) e.pushGroup(static_cast<std::uint8_t>(i));
    EXPECT_EQ(e.groupDepth, 16);
    EXPECT_EQ(e.groupOverflow, 2);
    // The two pushes that found no room are popped first, as "none".
    EXPECT_EQ(e.popGroup(), 255);
    EXPECT_EQ(e.popGroup(), 255);
    for (int i = 15; i >= 0; --i) EXPECT_EQ(e.popGroup(), i);
    // Popping an empty stack also answers 255 and must not take the depth below 0, or the push of
    // 7 below would land in the wrong place.
    EXPECT_EQ(e.popGroup(), 255);
    EXPECT_EQ(e.groupDepth, 0);
    e.pushGroup(7);
    EXPECT_EQ(e.popGroup(), 7);
}

TEST(DocExportLines, SuppressedLineIsDroppedOnceAndContextsCollectAccepted) {
    DocExport e;
    e.createElementStack();
    e.pushElement(ElementType::PartHeading, 1);
    e.pushElement(3, 2);  // the PART context got no line: dropped
    EXPECT_EQ(e.currentType, 3);
    ASSERT_EQ(e.elementStack()->size(), 1u);
    EXPECT_EQ(e.emitLine("a"), 1);
    // The flag is used up by one call: "b" returns 0 and reaches neither the output list nor the
    // context, while "c" passes again. The line count of 2 below leaves "b" out as well.
    e.suppressNextLine = 1;
    EXPECT_EQ(e.emitLine("b"), 0);
    EXPECT_EQ(e.emitLine("c"), 1);
    EXPECT_EQ(e.outputList()->toStringList(), (Lines{"a", "c"}));
    EXPECT_EQ(e.currentContext()->lines, (Lines{"a", "c"}));
    EXPECT_EQ(e.outputLineCount, 2);
    // Types that are no element kind of their own leave the current one.
    e.pushElement(ElementType::BlankLine, 4);
    EXPECT_EQ(e.currentType, 3);
}

// The marks run beside the text, one per character: '_' gives {2}, '*' gives {1} and '%' gives
// {3}. Where the marks stop before the text does, {0} goes back to plain, so "ABCD" with "*"
// becomes {1}A{0}BCD. Marks that reach past the text pad it, but just when a pad character is
// given. A fill-in of six underscores is tagged, one of four is left as it is.
TEST(DocExportCharacters, PaddingAttributesAndFillIns) {
    struct Case {
        const char* name;
        std::string text, marks;
        char pad;
        bool header;
        std::string want;
    };
    const Case cases[] = {
        // An underlined run of blanks keeps its length through a hard space.
        {"marks longer", "AB", "____", ' ', false, "{2}AB ^{/}"},
        {"marks longer, header", "AB", "____", ' ', true, "{2}AB \t~{/}"},
        {"no pad character", "AB", "____", '\0', false, "{2}AB{/}"},
        {"text longer", "ABCD", "*", ' ', false, "{1}A{0}BCD"},
        {"both", "AB", "%", ' ', false, "{3}A{0}B"},
        {"fill-in", "a [______] b", "", ' ', false, "a <H-4>[______]</H-4> b"},
        {"short fill-in", "a [____] b", "", ' ', false, "a [____] b"},
        {"fill-in at the end", "x[______]", "", ' ', false, "x<H-4>[______]</H-4>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingExport e;
        // Header mode changes how the padded end is written: "\t~" after the blank instead of "^".
        e.paragraphGroupingMode = c.header ? 1 : 0;
        std::string out;
        e.emitCharacters(c.text, c.marks, out, 1, c.pad, nullptr);
        // The finished line has already gone to the recorder and the work string is empty again.
        // This differs from emitTextLine, where the caller still has to emit what is left.
        EXPECT_TRUE(out.empty());
        ASSERT_EQ(e.lines().size(), 1u);
        EXPECT_EQ(e.lines()[0], c.want + "|");
    }
}

// A heading may be spread over several calls. The first gives the label "1.1" and the text
// "SUMMARY", the second is joined on with one blank. The element must be pushed first, because the
// text goes to the context that is current at the time of the call.
TEST(DocExportCharacters, HeadingGoesToTheElementContext) {
    RecordingExport e;
    e.createElementStack();
    e.pushElement(ElementType::Article, 1);
    std::string out;
    e.emitCharacters("1.1  SUMMARY", "", out, 0, ' ', nullptr);
    e.emitCharacters("OF WORK", "", out, 0, ' ', nullptr);
    EXPECT_EQ(e.currentContext()->headingLabel, "1.1");
    EXPECT_EQ(e.currentContext()->headingText, "SUMMARY OF WORK");
}

// The word is found in upper or lower case and needs a blank and then a digit after it, so "PAGES
// 1" and "PAGE X" stay as they are. Just one digit gives way to #1. In header mode the row is
// split there: "PAGE 12" leaves "2" for the next line, and "Page 3" leaves an empty one.
TEST(DocExportTitleRows, PageNumberCodeReplacesOneDigit) {
    struct Case {
        std::string row;
        bool header;
        Lines want;
    };
    const Case cases[] = {
        {"Section 01 33 00   Page 3", true, {"Section 01 33 00   Page #1", ""}},
        {"PAGE 12", true, {"PAGE #1", "2"}},
        {"page   7 of 9", true, {"page   #1", " of 9"}},
        {"PAGE X", true, {"PAGE X"}},
        {"PAGES 1", true, {"PAGES 1"}},
        // Outside header mode the rest of the row is dropped.
        {"PAGE 12", false, {"PAGE #1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        RecordingExport e;
        e.paragraphGroupingMode = c.header ? 1 : 0;
        std::string out;
        e.emitTextLine(out, c.row, "", 0);
        // Sends what the row left in the string. Without this call the part after the page code
        // would be missing from the recorded lines.
        e.emitLine(out);
        EXPECT_EQ(e.lines(), c.want);
    }
}

TEST(DocExportTitleRows, RuleUnderARowIsPaddedToItsLength) {
    RecordingExport e;
    std::string out;
    // The text has two characters and the rule four, so the end is padded and closed with "~" to
    // keep the rule at its full length.
    e.emitTextLine(out, "AB", "____", 1);
    e.emitLine(out);
    EXPECT_EQ(e.lines(), (Lines{"{2}AB ~"}));
    RecordingExport plain;
    // A fresh exporter behaves as in header mode here, so the mode has to be set to 0 to get "^"
    // in place of "~".
    plain.paragraphGroupingMode = 0;
    // The string is used again and must start empty, or the second row could carry text of the
    // first.
    out.clear();
    plain.emitTextLine(out, "AB", "____", 1);
    plain.emitLine(out);
    EXPECT_EQ(plain.lines(), (Lines{"{2}AB ^"}));
}

TEST(DocExportDriver, HeaderRowsOnly) {
    // An attribute row belongs to the text row before it. Its ten underscores cover the ten
    // letters of SUBMITTALS, so the line gets {2} at the front and needs no {0}.
    Driven d(englishRuler() + line(0, "SECTION 01 33 00") + line(0, "SUBMITTALS") + attr('@', "__________"));
    EXPECT_EQ(d.result, 1);
    // Picks the named kinds of entries out of the trace and keeps their order, so the comparison
    // also fixes the sequence of the calls.
    EXPECT_EQ(d.exporter.only({"beginDocument", "line:", "beginTrailer", "emptyParagraph", "endDocument"}),
              (Lines{"beginDocument", "line:SECTION 01 33 00", "line:{2}SUBMITTALS", "line:", "beginTrailer",
                     "line:", "endDocument"}));
    // The closing line became the trailer's text element.
    const auto* stack = d.exporter.elementStack();
    // These two stop the test at once, since back() on a null or empty stack would be undefined.
    ASSERT_NE(stack, nullptr);
    ASSERT_FALSE(stack->empty());
    EXPECT_EQ(stack->back()->type, ElementType::EndOfSection);
}

TEST(DocExportDriver, NoLineAtAll) {
    Driven d("");
    // The first read gets the reader's closing line; a second text is none.
    EXPECT_EQ(d.result, 1);
    // The driver is set up by hand because exportDocument has to be called twice on one exporter:
    // 1 for the text that was written, then 0 when nothing is left to read.
    RecordingExport e;
    std::string none;
    e.setInput(none.data(), 0, 0, "", 0);
    ASSERT_EQ(e.exportDocument(1), 1);
    EXPECT_EQ(e.exportDocument(1), 0);
}

TEST(DocExportDriver, BlankLinesCommandsAndText) {
    // The empty line that ends the header block is the body's first blank.
    Driven d(englishRuler() + line(0, "TITLE") + line(0, "") + line(0, "") + line(0, "") + line(0, "$end") +
             line(0, "$ending") + line(0, " $end") + line(0, "Running text."));
    // A command has to start in the first column: "$end" and "$ending" leave no output, while "
    // $end" with a blank before it is printed as text. The three blank lines give three empty
    // paragraphs, and the first "line:" after TITLE closes the header block.
    EXPECT_EQ(d.exporter.only({"emptyParagraph", "line:"}),
              (Lines{"line:TITLE", "line:", "emptyParagraph", "emptyParagraph", "emptyParagraph", "line: $end",
                     "line:Running text.", "line:"}));
}

TEST(DocExportDriver, SwallowedBlankLines) {
    std::string text = englishRuler() + line(0, "TITLE") + line(0, "") + line(0, "") + line(0, "") + line(0, "x") +
                       line(0, "") + line(0, "");
    RecordingExport e;
    e.setInput(text.data(), text.size(), 0, "", 0);
    // Must be set before the run. Driven exports in its constructor and would be too late for
    // this. Three blanks come before "x" and two after it; with one swallowed, four empty
    // paragraphs remain.
    e.blankLinesToSwallow = 1;
    e.exportDocument(1);
    // One swallowed; the text line stops the swallowing for later blanks.
    EXPECT_EQ(e.only({"emptyParagraph"}).size(), 4u);
    EXPECT_EQ(e.blankLinesToSwallow, 0);
}

TEST(DocExportDriver, SideHeadingBesideParagraph) {
    // Layout 0: the heading's two lines, then the paragraph text from
    // column 22 of both lines.
    Driven d(englishRuler() + line(0, "TITLE") + line(0, "") +
             line(0, at("1.1  SUMMARY", 22, ".1   Section includes: submittal")) +
             line(0, at("     OF WORK", 22, "     procedures.")) + line(0, ""));
    // The rows hold heading and paragraph side by side, but the output has them one after the
    // other: layout(1) takes both heading rows, then layout(2) takes both paragraph rows. The text
    // of column 22 therefore has to be kept back until the heading is complete. The paragraph's
    // second row loses its indent and gets no number of its own.
    EXPECT_EQ(d.exporter.only({"layout(", "para(", "line:", "lineBreak", "tab("}),
              (Lines{"line:TITLE", "line:", "para(-2,0)", "layout(1)", "para(-6,0)", "line:1.1  SUMMARY|",
                     "lineBreak", "line:", "line:     OF WORK|", "lineBreak", "line:", "layout(2)", "para(1,1)",
                     "line:.1", "tab(2)", "line:\tSection includes: submittal|", "line:procedures.|",
                     // A blank inside a layout mode is a filler; the trailer resets the mode.
                     "para(-3,0)", "layout(0)", "para(-2,0)", "line:"}));
    const auto* stack = d.exporter.elementStack();
    std::vector<int> types;
    for (const auto& c : *stack) types.push_back(c->type);
    // Blank elements wrote no line here, so their contexts were dropped.
    EXPECT_EQ(types, (std::vector<int>{ElementType::TitleBlock, ElementType::Article, 1, ElementType::EndOfSection}));
    EXPECT_EQ((*stack)[1]->headingLabel, "1.1");
    // The label is cut from the first row, and the five blanks before "OF WORK" shrink to one. The
    // "|" at the end of each emitted row is part of the collected text.
    EXPECT_EQ((*stack)[1]->headingText, "SUMMARY| OF WORK|");
    EXPECT_EQ((*stack)[2]->headingLabel, ".1");
}

TEST(DocExportDriver, PartHeadingsAndFormattedParagraphs) {
    // The number given to line() sets the paragraph level: 1 leads to para(1,1) and 2 to
    // para(2,1). "continued." has level 2 but no number, so it carries on the open paragraph
    // instead of starting one. The six underscores cover just "PART 1", which is why {0} stands
    // before " GENERAL".
    Driven d(englishRuler() + line(0, "TITLE") + line(0, "") + line(0, "PART 1 GENERAL") + attr('@', "______") +
             line(1, ".1   First.") + line(2, "continued.") + line(2, ".1   Sub [______] one.") + line(1, ".1") +
             line(1, "SPEC NOTE: Edit."));
    EXPECT_EQ(d.exporter.only({"layout(", "para(", "line:", "partLabel", "tab("}),
              (Lines{"line:TITLE", "line:", "para(-2,0)", "layout(1)", "para(-5,0)", "partLabel", "line:",
                     "line:{2}PART 1{0} GENERAL", "line:|", "layout(2)", "para(1,1)", "line:.1", "tab(2)",
                     "line:\tFirst.|", "line:continued.|", "layout(2)", "para(2,1)", "line:.1", "tab(2)",
                     "line:\tSub <H-4>[______]</H-4> one.|",
                     // A mark without a blank after it is text, not a number.
                     "layout(2)", "para(1,1)", "line:", "tab(0)", "line:\t.1|", "layout(2)", "para(-1,1)",
                     "line:<H-1>SPEC NOTE: Edit.|", "line:</H-1>", "layout(0)", "para(-2,0)", "line:"}));
}

TEST(DocExportDriver, FlushLayoutArticleIsItsWholeLine) {
    Driven d(englishRuler() + line(0, "TITLE") + line(0, "") + line(0, "1.1  SUMMARY") + line(1, ".1   Text."),
             1);
    // "layout(" is asked for although none is expected, so the comparison fails if layout 1 ever
    // opens a side column.
    EXPECT_EQ(d.exporter.only({"layout(", "para(", "line:"}),
              (Lines{"line:TITLE", "line:", "para(-2,0)", "para(-6,0)", "line:1.1  SUMMARY|", "line:", "para(1,1)",
                     "line:.1", "line:\tText.|", "para(-2,0)", "line:"}));
}

TEST(DocExportDriver, DamagedTextsEndCleanly) {
    // Strings with a zero byte are built with an explicit length, as a plain literal would end at
    // the first zero. The other texts have overlong rows, columns without a heading beside them,
    // and levels 11 and 15.
    const std::string texts[] = {
        std::string("\x00\x03", 2),
        line(0, "TITLE") + "\x05" + std::string(300, '.') + "\r\n",
        line(0, "TITLE") + line(0, "") + line(0, at("1.1", 22, ".1")) + line(0, at("x", 22, "")),
        line(0, "T") + line(0, "") + line(0, std::string(21, ' ') + ".9 " + std::string(150, 'x')),
        std::string(1, '\0') + std::string(500, '\0'),
        line(0, "T") + line(0, "") + line(11, ".1 x") + line(0, "") + line(15, "junk"),
    };
    for (const auto& t : texts) {
        Driven d(t);
        EXPECT_EQ(d.result, 1);
        // A run that ends properly has endDocument as its last entry. An overflow count of 0 shows
        // that no push beyond the 16 places is still waiting for its pop.
        EXPECT_EQ(d.exporter.trace.back(), "endDocument");
        EXPECT_EQ(d.exporter.groupOverflow, 0);
    }
}
