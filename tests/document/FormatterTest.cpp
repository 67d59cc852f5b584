/*
 * Checks how a formatter lays out text runs as output lines, and how its line buffers, title
 * clean-up and stacked lines behave. A formatter test sets fields of the current PARADEF, feeds
 * runs, ends the paragraph and then compares the lines a recording callback caught. The running
 * line is held back until it wraps or the paragraph ends, so the end must come before the lines
 * are read. Unindented text starts at column 51 and a full line has 72 cells, so an indent of n
 * starts at 51 - n. The last tests write through a sink into a memory buffer and compare the
 * bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/formatter/Formatter.h"
#include "document/formatter/RenderApart.h"
#include "document/output/OutputWriters.h"
#include "document/output/TextBufferSink.h"
#include "tests/document/RecordingOutput.h"

namespace {

using namespace std::string_literals;

// Shared set-up for the layout tests. GoogleTest builds a new fixture for each test, but a test
// that loops over cases shares one formatter and one recorder, so such loops reset the first and
// clear the second themselves.
class FormatterTest : public ::testing::Test {
protected:
    // The constructor body runs after the members are built, so log already exists here although
    // it is declared after f.
    FormatterTest() { f.setLog(&log); }

    // Feeds a run in the attribute now on top of the attribute stack; tests that need another
    // attribute call beginTextRun directly.
    void run(const std::string& text) { f.beginTextRun(text, f.textAttr(), nullptr, 0, out); }
    // Hands over the line still being held. Without it a short run stays in the formatter and
    // out.lines remains empty.
    void end() { f.endParagraph(out); }

    // The text of each recorded line.
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& l : out.lines) t.push_back(l.chars);
        return t;
    }

    Formatter f;
    RecordingLog log;
    RecordingCallback out;
};

// One seam between two runs: line goes in first with lineAttr, next follows in the base attribute,
// and joined is the single line expected.
struct JoinCase {
    const char* name;
    std::string line;
    std::uint8_t lineAttr;
    std::string next;
    std::string joined;
};

TEST_F(FormatterTest, RunsJoinAtTheSeamByTheirFirstAndLastCharacters) {
    // A blank is put between two letters, but not before a comma or after a blank or apostrophe. A
    // leading \xB7 asks for a blank and yields to a comma; \xB6 at the seam suppresses the blank
    // and vanishes unless underlined. Literals are split after \xB6 because d, e and f are hex
    // digits and would lengthen the escape.
    const JoinCase cases[] = {
        {"letters", "abc", 0x10, "def", "abc def"},
        {"comma", "abc", 0x10, ",def", "abc,def"},
        {"after blank", "abc ", 0x10, "def", "abc def"},
        {"after apostrophe", "l'", 0x10, "eau", "l'eau"},
        {"mark after blank", "abc ", 0x10, "\xB7x", "abc x"},
        {"mark after letter", "abc", 0x10, "\xB7x", "abc x"},
        {"mark before comma", "abc", 0x10, "\xB7,x", "abc,x"},
        {"mark alone", "abc", 0x10, "\xB7", "abc"},
        {"filler removed", "abc\xB6", 0x10, "def", "abcdef"},
        {"underlined filler kept", "abc\xB6", 0x80, "def", "abc\xB6" "def"},
        {"run starting with filler", "abc", 0x10, "\xB6" "def", "abcdef"},
    };
    for (const auto& c : cases) {
        f.reset();
        // Resetting the formatter does not touch the recorder, so the lines of the previous case
        // have to be dropped here.
        out.lines.clear();
        f.beginTextRun(c.line, c.lineAttr, nullptr, 0, out);
        run(c.next);
        end();
        // ASSERT leaves the test at once, which keeps the indexing below from reading an absent
        // line.
        ASSERT_EQ(out.lines.size(), 1u) << c.name;
        EXPECT_EQ(out.lines[0].chars, c.joined) << c.name;
        EXPECT_EQ(out.lines[0].start, 51) << c.name;
    }
}

TEST_F(FormatterTest, ARunThatFillsTheLineExactlyStaysOnItAndOneCharacterMoreWraps) {
    struct FitCase {
        const char* name;
        std::string line;  // empty: the run starts the line
        std::string next;
        std::vector<std::string> lines;
    };
    const std::string x67(67, 'x');
    // 68 is what remains of 72 cells after "abc" and the seam blank. With "abc y " before it even
    // 67 makes 73, so the word wraps. "abc,," and 68 letters form one word of 73 cells from the
    // line start, so it is cut and one x spills over.
    const std::string x68(68, 'x');
    const std::string x72(72, 'x');
    const FitCase cases[] = {
        {"after a seam blank", "abc", x68, {"abc " + x68}},
        {"one more", "abc", "y " + x67, {"abc y", x67}},
        {"joined without a blank", "abc,", "," + x68, {"abc,," + x68.substr(1), "x"}},
        {"leading blanks on an empty line", "", "   " + x72, {x72}},
        {"after a filler", "abc\xB6", x68 + "z", {"abc" + x68 + "z"}},
    };
    for (const auto& c : cases) {
        f.reset();
        out.lines.clear();
        if (!c.line.empty()) run(c.line);
        run(c.next);
        end();
        EXPECT_EQ(texts(), c.lines) << c.name;
    }
}

// The blank the formatter adds itself gets 0x10, while the blank made from \xB7 belongs to its
// run. So "abc def" gives seven cells of 0x10, and the blank with "xyz" gives four of 0x90.
TEST_F(FormatterTest, InsertedBlankIsBaseTextAndAMarkTurnedBlankKeepsTheRunAttribute) {
    run("abc");
    run("def");
    f.beginTextRun("\xB7xyz", 0x90, nullptr, 0, out);
    end();
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0].chars, "abc def xyz");
    EXPECT_EQ(out.lines[0].attrs, "\x10\x10\x10\x10\x10\x10\x10\x90\x90\x90\x90"s);
}

TEST_F(FormatterTest, FirstAndLaterLineIndentsSetTheStartColumn) {
    f.paraDef().firstIndent = 5;
    f.paraDef().laterIndent = 0;
    std::string text;
    // 100 characters, more than the 67 cells left beside the first indent of 5, so the text needs
    // a second line.
    for (int i = 0; i < 20; ++i) text += "word ";
    run(text);
    end();
    ASSERT_EQ(out.lines.size(), 2u);
    // 51 - 5 = 46. The indent is part of the recorded characters as five leading blanks, so the
    // text itself still begins at column 51.
    EXPECT_EQ(out.lines[0].start, 46);
    EXPECT_EQ(out.lines[0].chars.substr(0, 10), "     word ");
    // endFlag tells a wrapped line (0) from the last line of its paragraph (1).
    EXPECT_EQ(out.lines[0].endFlag, 0);
    EXPECT_EQ(out.lines[1].start, 51);
    EXPECT_EQ(out.lines[1].chars.substr(0, 5), "word ");
    EXPECT_EQ(out.lines[1].endFlag, 1);
}

TEST_F(FormatterTest, CentredLinesGiveTheOddBlankToTheRight) {
    struct Case {
        int length;
        int start;
    };
    // The left side gets (72 - length) / 2 rounded down. For 21 letters, 51 blanks are left over:
    // 25 go left, so the line starts at 51 - 25 = 26, and 26 stay on the right.
    for (const Case c : {Case{21, 26}, Case{20, 25}, Case{71, 51}, Case{72, 51}, Case{1, 16}}) {
        f.reset();
        out.lines.clear();
        // A first indent of -1 means centred. It is set again in each round because reset() brings
        // back a fresh PARADEF.
        f.paraDef().firstIndent = -1;
        run(std::string(static_cast<std::size_t>(c.length), 'x'));
        end();
        ASSERT_EQ(out.lines.size(), 1u);
        EXPECT_EQ(out.lines[0].start, c.start) << c.length;
        EXPECT_EQ(out.lines[0].chars, std::string(static_cast<std::size_t>(51 - c.start), ' ') +
                                          std::string(static_cast<std::size_t>(c.length), 'x'));
    }
}

TEST_F(FormatterTest, ALongWordIsCutOnlyOnALineLessThanSixtyPercentFull) {
    const std::string word(80, 'w');
    struct Case {
        int before;  // letters already on the line, then the inserted blank
        std::vector<std::string> lines;
    };
    // Sixty percent of 72 is 43.2, so 43 used cells still allow a cut and 44 do not. In the cut
    // case 72 - 43 = 29 letters fit and 80 - 29 = 51 follow. In the other case the inserted blank
    // is dropped from the line end, and the word is cut only because it exceeds a whole line.
    const Case cases[] = {
        {0, {std::string(72, 'w'), std::string(8, 'w')}},
        {42, {std::string(42, 'x') + " " + std::string(29, 'w'), std::string(51, 'w')}},  // 43 used: cut
        {43, {std::string(43, 'x'), std::string(72, 'w'), std::string(8, 'w')}},          // 44 used: moves
    };
    for (const auto& c : cases) {
        f.reset();
        out.lines.clear();
        if (c.before) run(std::string(static_cast<std::size_t>(c.before), 'x'));
        run(word);
        end();
        EXPECT_EQ(texts(), c.lines) << c.before;
    }
}

// "tail" is already in the running line when the second run shows that the word goes on. 61 cells
// plus the 14 of "tail,continued" make 75, so the earlier run's part must be taken back from the
// first line and moved too.
TEST_F(FormatterTest, AWordSplitAcrossRunsMovesWholeWithoutLeavingACopyBehind) {
    run(std::string(60, 'x') + " tail");
    run(",continued text");  // joins without a blank, too long for the rest of the line
    end();
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0].chars, std::string(60, 'x'));
    EXPECT_EQ(out.lines[1].chars, "tail,continued text");
}

TEST_F(FormatterTest, LeaderFillsTheLineEndAfterOneBlank) {
    f.paraDef().firstFill = '.';
    run("Item");
    end();
    ASSERT_EQ(out.lines.size(), 1u);
    // Four letters and one blank leave 72 - 5 = 67 cells for the leader, which takes the base
    // attribute.
    EXPECT_EQ(out.lines[0].chars, "Item " + std::string(67, '.'));
    EXPECT_EQ(out.lines[0].attrs.substr(5), std::string(67, '\x10'));
}

TEST_F(FormatterTest, TabColumnPutsTheBodyBesideTheNumberAndLaterLinesAtTheIndent) {
    PARADEF& p = f.paraDef();
    p.numberText = ".1";
    p.headingPending = 1;
    // A negative gap is a tab position, not a distance: the body starts at cell 14 of the line,
    // however long the number is.
    p.runInGap = -14;
    // -1 keeps the body on the heading line; with the default the body would begin on a line of
    // its own.
    p.blankAfterHeading = -1;
    p.blankBeforeText = -1;
    p.firstIndent = 14;
    p.laterIndent = 14;
    std::string text;
    for (int i = 0; i < 14; ++i) text += "body ";
    run(text);
    end();
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0].start, 51);
    // Two cells of number and twelve of gap bring the body to cell 14. The heading line itself is
    // not indented, so it starts at 51, while the next line starts at 51 - 14 = 37.
    EXPECT_EQ(out.lines[0].chars.substr(0, 19), ".1            body ");
    // The gap has two attributes: its first blank is 0x10 and the other eleven are 0x70.
    EXPECT_EQ(out.lines[0].attrs.substr(2, 12), std::string("\x10") + std::string(11, '\x70'));
    EXPECT_EQ(out.lines[1].start, 37);
    EXPECT_EQ(out.lines[1].chars.substr(0, 18), std::string(14, ' ') + "body");
}

TEST_F(FormatterTest, UnderlineLinesZeroMarksOnlyTheFirstHeadingLine) {
    PARADEF& p = f.paraDef();
    std::string title;
    // 100 characters of title do not fit in 72 cells, so the heading takes two lines and the
    // run-in text "R" lands at the end of the second.
    for (int i = 0; i < 20; ++i) title += "Word ";
    p.titleText = title;
    p.runInText = "R";
    p.titleAttr = p.headingAttr = 0x80;
    // Zero still leaves the underline on the first heading line; the second comes out with 0x60 in
    // place of 0x80.
    p.underlineLines = 0;
    p.headingPending = 1;
    run("body");
    end();
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[0].attrs.substr(0, 4), "\x80\x80\x80\x80"s);
    EXPECT_EQ(out.lines[1].attrs.substr(0, 4), "\x60\x60\x60\x60"s);  // never underlined
    EXPECT_EQ(out.lines[1].chars.substr(out.lines[1].chars.size() - 1), "R");
    EXPECT_EQ(out.lines[2].chars, "body");
}

TEST_F(FormatterTest, HeadingBeyondTheHeaderBufferIsLoggedAndKeptToAWordBoundary) {
    std::string number;
    // 120 words of five characters make 600, more than the header takes. The cut falls after 113
    // whole words: 113 * 5 = 565.
    for (int i = 0; i < 120; ++i) number += "abcd ";
    f.paraDef().numberText = number;
    f.paraDef().headingPending = 1;
    // Builds the heading without any body text. The heading then stays in the header through
    // endParagraph and is written out with the next paragraph.
    f.flushParagraph(out);
    f.endParagraph(out);
    EXPECT_EQ(f.header().line.used, 565);
    EXPECT_TRUE(log.has("buildHeaderBuffer: Header buffer overflow!"));
    // The log line carries the complete number text, not the shortened part.
    EXPECT_TRUE(log.has("        data from: " + number + "<end>"));
    run("body");
    end();
    // Counts the words in the written lines, to show that wrapping the long heading neither loses
    // nor repeats one of the 113 that were kept.
    int words = 0;
    for (const auto& l : out.lines) {
        for (std::size_t at = l.chars.find("abcd"); at != std::string::npos; at = l.chars.find("abcd", at + 1)) ++words;
    }
    EXPECT_EQ(words, 113);
}

TEST_F(FormatterTest, StacksClampAtTheirLimitsAndPopsMatchTheirPushes) {
    // 19 pushes reach the deepest level and the other six are logged and leave the depth at 19.
    for (int i = 0; i < 25; ++i) f.pushParaDef();
    EXPECT_EQ(f.paraDefDepth(), 19);
    EXPECT_EQ(log.messages.size(), 6u);
    EXPECT_EQ(log.messages[0], "PARADEF OVERFLOW!");
    // The six overflowing pushes are still counted, so 25 pops bring the depth back to 0 without
    // an underflow. Only the extra pop below has no partner and is logged.
    for (int i = 0; i < 25; ++i) f.popParaDef();
    EXPECT_EQ(f.paraDefDepth(), 0);
    EXPECT_TRUE(log.lines.empty());
    f.popParaDef();
    EXPECT_EQ(f.paraDefDepth(), 0);
    EXPECT_TRUE(log.has("PARADEF UNDERFLOW!"));

    for (int i = 0; i < 19; ++i) f.pushTextAttr(0);
    f.pushTextAttr(0x80);  // the top entry is reused
    EXPECT_EQ(f.textAttrDepth(), 19);
    // The new bits are combined with those below: 0x10 and 0x80 give 0x90, even though the push
    // found no free entry.
    EXPECT_EQ(f.textAttr(), 0x90);
    EXPECT_TRUE(log.has("TEXTATR OVERFLOW!"));
    // 19 normal pushes and the one that reused the top entry need 20 pops to return to the base
    // attribute.
    for (int i = 0; i < 20; ++i) f.popTextAttr();
    EXPECT_EQ(f.textAttr(), 0x10);
}

// The indent set on the outer level must not leak into the new one: firstIndent is back at 0 and
// underlineLines at its default of 1.
TEST_F(FormatterTest, PushInheritsMarginsAndLineCodesOnly) {
    f.paraDef().leftMargin = 3;
    f.paraDef().firstLineCode = 7;
    f.paraDef().firstIndent = 9;
    f.pushParaDef();
    EXPECT_EQ(f.paraDef().leftMargin, 3);
    EXPECT_EQ(f.paraDef().firstLineCode, 7);
    EXPECT_EQ(f.paraDef().firstIndent, 0);
    EXPECT_EQ(f.paraDef().underlineLines, 1);
}

TEST_F(FormatterTest, BlankLinesOwedBeforeTheTextComeAsEmptyLines) {
    run("one");
    end();
    f.paraDef().blankBeforeText = 2;
    run("two");
    end();
    run("three");  // every paragraph start owes them again
    // Ends the paragraph like end() and adds one empty line, which is the last "" in the expected
    // list.
    f.separateParagraph(out);
    EXPECT_EQ(texts(), (std::vector<std::string>{"one", "", "", "two", "", "", "three", ""}));
    EXPECT_EQ(out.lines[1].length, 0);
    EXPECT_EQ(out.lines[1].endFlag, 1);
}

TEST_F(FormatterTest, TextRunWhilePaymentIsOwedLogsErrorOne) {
    run("one");
    // Set by hand while "one" is still on the running line, a state in which the next run must
    // report the error.
    f.state().pendingBlankLines = 1;
    run("two");
    EXPECT_TRUE(log.has("******** ERROR 1 ********"));
}

TEST_F(FormatterTest, StackedLinesGoAboveAndBelowTheRunningLine) {
    auto term = std::make_shared<LineBuffer>(LineBuffer::kPrivateCells);
    // packCells writes cells without touching used, so the length has to be set separately.
    term->used = 3;
    packCells(term->cells.data(), "a/b", 0x10, 3);
    term->extra.count = 2;
    // Of the two stacked lines one is above. The below lines come first in the array and the above
    // lines after them, hence index 0 for 'v' and 1 for '^'.
    term->extra.above = 1;
    term->extra.blankLine(0);
    term->extra.blankLine(1);
    term->extra.lines[0][1] = 'v';  // below
    term->extra.lines[1][1] = '^';  // above
    f.paraDef().runInCells = term;
    f.paraDef().headingPending = 1;
    f.paraDef().blankAfterHeading = -1;
    run("text");
    end();
    ASSERT_EQ(out.lines.size(), 3u);
    // The upper line is written first. Both marks sit in cell 1, over and under the slash, and
    // blanks after them are not handed over.
    EXPECT_EQ(texts(), (std::vector<std::string>{" ^", "a/b text", " v"}));
    EXPECT_EQ(out.lines[0].attrs, "\x10\x10"s);
}

// Private lines are reused; emptying one blanks only its used cells, so a
// line given back must come back wholly blank.
TEST(LineBufferTest, EmptiedAndReusedLinesAreBlank) {
    const auto allBlank = [](const LineBuffer& line) {
        for (const Cell& c : line.cells)
            if (!(c == Cell{})) return false;
        return true;
    };
    {
        // This line goes out of scope full of text, so that the line of the same size built next
        // may get its cells.
        LineBuffer given(LineBuffer::kPrivateCells);
        packCells(given.cells.data(), "cells in use", 0x90, 12);
        // Needed for the emptying: cells beyond used are taken to be blank already and would keep
        // their text.
        given.used = 12;
    }
    LineBuffer line(LineBuffer::kPrivateCells);
    EXPECT_TRUE(allBlank(line));
    packCells(line.cells.data(), "more", 0x10, 4);
    line.used = 4;
    line.extra.count = 1;
    line.clearUsed();
    EXPECT_EQ(line.used, 0);
    EXPECT_EQ(line.extra.count, 0);
    EXPECT_TRUE(allBlank(line));

    // Emptied eight cells a step: also lines of any width, used to the end.
    for (int capacity = 1; capacity <= 20; ++capacity) {
        for (int used = 0; used <= capacity; ++used) {
            LineBuffer small(capacity);
            fillCells(small.cells.data(), 'x', 0x10, used);
            small.used = used;
            small.clearUsed();
            EXPECT_TRUE(allBlank(small)) << capacity << "/" << used;
            EXPECT_EQ(small.capacity(), capacity);
        }
    }
}

TEST(TitleTextTest, BlanksCollapseToOneAndNoneLeadOrTrail) {
    struct Case {
        std::string_view chars;
        std::string_view title;
    };
    // The view with the NUL is given its length of 5, since a view made from the plain literal
    // would stop at the NUL. The blanks on either side of the NUL are not neighbours, so both
    // stay.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"Steel", "Steel"},
        {"  Steel  studs  ", "Steel studs"},
        {"Steel studs ", "Steel studs"},
        {" a  b   c    d", "a b c d"},
        {std::string_view("x \0 y", 5), std::string_view("x \0 y", 5)},  // only blanks collapse
        {"\xB6 Steel", "\xB6 Steel"},
    };
    for (const Case& c : cases) EXPECT_EQ(titleText(c.chars), c.title) << '[' << c.chars << ']';
}

// Stacked lines are stored from the lowest upwards: first those below, ending with the one nearest
// the running line, then those above. Merging therefore has to align them at the running line and
// not at index 0.
TEST(MergeExtraLines, CopiesNearestToNearestAtTheColumnAndStopsAtThirtyTwoLines) {
    ExtraLines source;
    source.count = 3;
    source.above = 1;
    for (int i = 0; i < 3; ++i) {
        source.blankLine(i);
        source.lines[static_cast<std::size_t>(i)][0] = static_cast<std::uint8_t>('0' + i);
    }
    ExtraLines target;
    target.count = 1;
    target.above = 0;
    target.blankLine(0);
    target.lines[0][0] = 'T';
    // The source has two lines below and the target one, so 'T' moves from index 0 to 1 to stay
    // nearest. The source goes in at column 5, and 0 says that nothing was lost.
    EXPECT_EQ(mergeExtraLines(source, 1, 1, target, 5), 0);
    ASSERT_EQ(target.count, 3);
    EXPECT_EQ(target.above, 1);
    EXPECT_EQ(target.lines[0][5], '0');
    EXPECT_EQ(target.lines[1][5], '1');  // just below the running line, beside the old one
    EXPECT_EQ(target.lines[1][0], 'T');
    EXPECT_EQ(target.lines[2][5], '2');

    ExtraLines full;
    full.count = 30;
    full.above = 30;
    ExtraLines many;
    many.count = 32;
    many.above = 4;
    EXPECT_GT(mergeExtraLines(many, 72, 1, full, 10), 0);  // 28 below do not fit, and 62 columns
    // The 30 lines above are kept, which leaves two of the 32 places for lines below.
    EXPECT_EQ(full.count, 32);
    EXPECT_EQ(full.above, 30);
}

// Interrupts a half-filled line on purpose: "outer" must survive the private rendering and then
// join "text" as if nothing had happened.
TEST_F(FormatterTest, RenderApartFormatsOnOneLongLineAndRestoresTheFormatter) {
    run("outer");
    LineBuffer apart(LineBuffer::kPrivateCells);
    RecordingCallback dropped;
    f.renderApart(apart, dropped, [&] {
        f.beginTextRun(std::string(80, 'a'), f.textAttr(), nullptr, 0, dropped);
        f.beginTextRun("bc", f.textAttr(), nullptr, 0, dropped);  // no blank past 72 cells
        f.beginTextRun("de", f.textAttr(), nullptr, 0, dropped);
    });
    EXPECT_TRUE(dropped.lines.empty());
    // 80 + 2 + 2 cells, all on one line, so the usual wrap at 72 does not apply while rendering
    // apart.
    EXPECT_EQ(apart.used, 84);
    std::string chars;
    cellsToString(chars, apart.cells.data(), apart.used);
    EXPECT_EQ(chars, std::string(80, 'a') + "bcde");
    EXPECT_EQ(f.state().lineWidth, 72);
    EXPECT_EQ(f.paraDefDepth(), 0);
    run("text");
    end();
    EXPECT_EQ(texts(), std::vector<std::string>{"outer text"});
}

TEST_F(FormatterTest, ResetStartsEveryDocumentClean) {
    // Leaves something behind in each place reset() must clear: both stacks, an indent and a
    // half-filled line. A surviving indent of 30 would show as a start of 21 instead of 51.
    f.pushParaDef();
    f.paraDef().firstIndent = 30;
    f.pushTextAttr(0x80);
    run("half a line");
    f.reset();
    EXPECT_EQ(f.paraDefDepth(), 0);
    EXPECT_EQ(f.textAttr(), 0x10);
    EXPECT_EQ(f.line().used, 0);
    run("fresh");
    end();
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0].chars, "fresh");
    EXPECT_EQ(out.lines[0].start, 51);
}

// Limit cases: each must end, write nothing out of bounds and hand over
// lines that lie inside the output line (the recording callback checks).
TEST_F(FormatterTest, LimitCasesNeitherCrashNorHang) {
    // The 100 letters exceed a full line, so the forced cut is exercised together with normal
    // wrapping in each case.
    const std::string text = "some words that wrap around " + std::string(100, 'z') + " end";
    struct Case {
        const char* name;
        void (*setUp)(Formatter&);
    };
    const Case cases[] = {
        {"indent past the line", [](Formatter& f) { f.paraDef().firstIndent = 90; f.paraDef().laterIndent = 98; }},
        {"margins past the line", [](Formatter& f) { f.paraDef().leftMargin = 60; f.paraDef().rightMargin = 40; }},
        {"negative margins", [](Formatter& f) { f.paraDef().leftMargin = -100; f.paraDef().laterRightMargin = -50; }},
        {"tab column past the line",
         [](Formatter& f) {
             f.paraDef().numberText = "1.";
             f.paraDef().headingPending = 1;
             f.paraDef().runInGap = -200;
             f.paraDef().firstIndent = 300;
         }},
        {"heading indent past the width",
         [](Formatter& f) {
             f.paraDef().titleText = "Heading";
             f.paraDef().headingPending = 1;
             f.paraDef().headingIndent = 80;
             f.paraDef().headingFill = '.';
         }},
        {"centred heading with fill",
         [](Formatter& f) {
             f.paraDef().titleText = std::string(70, 'H');
             f.paraDef().headingPending = 1;
             f.paraDef().headingIndent = -1;
             f.paraDef().headingFill = 0xCD;
             f.paraDef().runInGap = -100;
         }},
        {"leader with a huge indent", [](Formatter& f) { f.paraDef().firstFill = '.'; f.paraDef().firstIndent = 70; }},
        {"zero width", [](Formatter& f) { f.state().lineWidth = 0; }},
        {"underline to the end of a wide tab", [](Formatter& f) {
             f.paraDef().titleText = "T";
             f.paraDef().runInText = "R";
             f.paraDef().titleAttr = f.paraDef().headingAttr = 0x80;
             f.paraDef().underlineToEnd = 1;
             f.paraDef().runInGap = -500;
             f.paraDef().headingPending = 1;
         }},
    };
    for (const auto& c : cases) {
        f.reset();
        out.lines.clear();
        // Comes after reset(), which would otherwise wipe out the settings of the case.
        c.setUp(f);
        run(text);
        // A lone \xB7 between two runs adds a seam that has no text of its own.
        run("\xB7");
        run(text);
        f.separateParagraph(out);
        // The paragraph is already ended by separateParagraph, so this also checks that a second
        // end does no harm.
        end();
        EXPECT_FALSE(out.lines.empty()) << c.name;
    }
}

TEST_F(FormatterTest, APrivateLineWiderThanTheOutputLineKeepsItsLeaderInside) {
    LineBuffer apart(LineBuffer::kPrivateCells);
    f.renderApart(apart, out, [&] {
        f.state().paragraphMode = 1;
        f.paraDef().firstFill = '.';
        f.beginTextRun("x", f.textAttr(), nullptr, 0, out);
        f.flushLines(out, 1);
    });
    ASSERT_EQ(out.lines.size(), 1u);
    // 51 + 72 = 123 is the right edge of the output line. The leader has to stop there although
    // the private line has more cells, and something is logged.
    EXPECT_EQ(out.lines[0].start + out.lines[0].length, 123);
    EXPECT_FALSE(log.lines.empty());
}

// The article heading of a structured section with one subparagraph, and
// without one, as the legacy writer puts them (bytes worked by hand).
class ArticleHeadingTest : public ::testing::Test {
protected:
    // sink is built on writers, so writers must stay declared before it.
    ArticleHeadingTest() : sink(writers) {
        // Must come before flushParagraph, so that whatever the sink writes from then on is
        // collected in the buffer the tests compare.
        writers.target().startBuffer();
        f.setLog(&log);
        PARADEF& p = f.paraDef();
        p.titleText = "1.1";
        p.titleGap = 1;
        p.runInText = "Scope";
        // Tab at cell 19. Together with underlineToEnd it carries the underline past the nine
        // cells of "1.1 Scope" to the tab, which gives the 19 underscores expected in both tests.
        p.runInGap = -19;
        p.numberAttr = p.titleAttr = p.headingAttr = 0x80;
        p.underlineToEnd = 1;
        p.underlineLines = 2;
        p.headingPending = 1;
        p.headingIndent = 0;
        p.blankBeforeHeading = 3;
        p.blankAfterHeading = -1;
        p.blankBeforeText = -1;
        p.firstIndent = 21;
        p.laterIndent = 26;
        // Leaves the heading waiting in the header. Each test then decides what brings it out:
        // more text or blank lines.
        f.flushParagraph(sink);
    }

    Formatter f;
    RecordingLog log;
    OutputWriters writers;
    TextBufferSink sink;
};

// The heading fills nine cells and the body starts at its indent of 21, hence the 12 blanks
// between them. The underline follows as a line of its own, starting with "@".
TEST_F(ArticleHeadingTest, SubparagraphContinuesOnTheHeadingLine) {
    f.endParagraph(sink);
    f.pushParaDef();
    f.paraDef().firstIndent = 21;
    f.paraDef().laterIndent = 26;
    f.beginTextRun(".1   ", 0x10, nullptr, 0, sink);
    f.beginTextRun("Work includes supply.", 0x10, nullptr, 0, sink);
    f.endParagraph(sink);
    f.popParaDef();
    // The s suffix keeps the NUL bytes in the string. "\x00" stands apart from "1.1" because the
    // digit would otherwise be read as part of the hex escape.
    const std::string expected = "\x00\r\n\x00\r\n\x00\r\n"s + "\x00" "1.1 Scope"s + std::string(12, ' ') +
                                 ".1   Work includes supply.\r\n" + "@" + std::string(19, '_') + "\r\n";
    EXPECT_EQ(writers.target().buffer(), expected);
}

// With no body text, each call for a blank line brings out a part of the waiting heading, so the
// loop runs until the header is empty. The heading then ends without the padding up to the body.
TEST_F(ArticleHeadingTest, HeadingAloneIsLaidOutByBlankLines) {
    while (f.header().line.used > 0) f.emitBlankLines(1, sink);
    const std::string expected = "\x00\r\n\x00\r\n\x00\r\n"s + "\x00" "1.1 Scope\r\n"s + "@" + std::string(19, '_') + "\r\n";
    EXPECT_EQ(writers.target().buffer(), expected);
}

// The indent is not written as blanks but as one byte before the text: 21 gives \x01, 26 gives
// \x02 and the empty line has \x00.
TEST(FormattedLegacyText, ParagraphLinesGetTheirLevelBytes) {
    Formatter f;
    OutputWriters writers;
    writers.target().startBuffer();
    TextBufferSink sink(writers);
    f.paraDef().firstIndent = 21;
    f.paraDef().laterIndent = 26;
    std::string text;
    // Seven words of nine letters. Beside an indent of 21 there are 51 cells: five words take 49
    // and a sixth would need 59, so two go to the next line.
    for (int i = 0; i < 7; ++i) text += (i ? " " : "") + std::string(9, 'a');
    f.beginTextRun(text, f.textAttr(), nullptr, 0, sink);
    f.separateParagraph(sink);
    const std::string nine(9, 'a');
    const std::string expected = "\x01" + nine + " " + nine + " " + nine + " " + nine + " " + nine + "\r\n" +
                                 "\x02" + nine + " " + nine + "\r\n" + "\x00\r\n"s;
    EXPECT_EQ(writers.target().buffer(), expected);
}

}  // namespace
