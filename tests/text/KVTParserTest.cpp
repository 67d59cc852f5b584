/*
 * Feeds hand-built byte buffers to KVTParser and checks the lines, attribute marks, ruler bytes
 * and counters that come out. Reader owns the buffer and drains the parser with readLine(),
 * copying each line's state before the next call. An attribute line is attached to the text line
 * before it instead of being returned by itself. After the last text line the parser delivers one
 * empty closing line, and only then does readLine() return false.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LineForm.h"
#include "text/lineform/KVTParser.h"

using namespace lineform;

namespace {

struct Read {
    int format;
    std::string indented;
    bool hasAttribute;
    std::string indentedMarks;
};

// Reads the text from a heap copy of exactly its length, so that any read
// past the end shows under the address sanitizer.
struct Reader {
    // Declared before the parser, so the buffer is built first and destroyed last. It has no
    // terminating NUL; the parser has to go by the length passed to setInput().
    std::unique_ptr<char[]> bytes;
    KVTParser parser;
    Reader(const std::string& text, int layout) : bytes(new char[text.size()]), parser(layout) {
        std::memcpy(bytes.get(), text.data(), text.size());
        parser.setInput(bytes.get(), text.size());
    }
    std::vector<Read> all() {
        std::vector<Read> out;
        while (parser.readLine()) {
            KVTLine& l = parser.line();
            out.push_back({l.formatByte(), l.indentedTextPeek(), l.hasAttribute(),
                           l.indentedAttributePeek()});
            // Ends the loop if the parser keeps returning lines, so that such an error shows as a
            // wrong count and not as a hang.
            if (out.size() > 1000) break;
        }
        return out;
    }
};

struct Case {
    const char* name;
    std::string text;
    int layout;
    std::vector<Read> lines;  // the closing empty line included
    // Counts lines in the buffer, attribute lines included, but not the closing line. Three text
    // lines with one attribute line give 4, although three text lines and the closing one are
    // returned.
    int lineCount;
};

const Read kClosing{0, "", false, ""};

TEST(KVTParserTest, ReadsLinesAndAttributeLines) {
    const std::string s21(21, ' ');
    // Formats 1 to 11 choose the indentation: 1 gives 21 blanks in layout 0 and 2 gives 9 in
    // layout 1. Code '@' leaves the marks unindented, while 'A' moves them to the column of the
    // text. Literals with a NUL inside need an explicit length, and "\x00" is split from a
    // following a or b, which would otherwise extend the hex escape.
    const std::vector<Case> cases = {
        {"empty buffer", "", 0, {kClosing}, 0},
        {"level 1 in layout 0", line(1, ".1 Text"), 0, {{1, s21 + ".1 Text", false, ""}, kClosing}, 1},
        {"marks unindented", line(1, ".1 Text") + attr('@', "__"), 0,
         {{1, s21 + ".1 Text", true, "__"}, kClosing}, 2},
        {"marks at level 1", line(1, ".1 Text") + attr('A', "__"), 0,
         {{1, s21 + ".1 Text", true, s21 + "__"}, kClosing}, 2},
        {"marks longer than text", line(0, "ab") + attr('@', "_____   "), 0,
         {{0, "ab", true, "_____"}, kClosing}, 2},
        {"layout 1", line(2, "x"), 1, {{2, std::string(9, ' ') + "x", false, ""}, kClosing}, 1},
        {"line-end column", line(11, "x"), 0, {{11, std::string(71, ' ') + "x", false, ""}, kClosing}, 1},
        {"outside the form reads plain", line(0x21, "x"), 0, {{0, "x", false, ""}, kClosing}, 1},
        {"high byte starts no attribute", line(0, "abc") + "\x80xyz\r\n", 0,
         {{0, "abc", false, ""}, {0, "xyz", false, ""}, kClosing}, 2},
        {"format byte starts no attribute", line(0, "abc") + line(3, "x"), 0,
         {{0, "abc", false, ""}, {3, std::string(31, ' ') + "x", false, ""}, kClosing}, 2},
        {"no final line end", line(0, "abc") + std::string("\x00last", 5), 0,
         {{0, "abc", false, ""}, {0, "last", false, ""}, kClosing}, 2},
        {"LF only", std::string("\x00" "a\n\x00" "b\n", 6), 0,
         {{0, "a", false, ""}, {0, "b", false, ""}, kClosing}, 2},
        {"inner CR is text", std::string("\x00" "a\rb\r\n", 6), 0, {{0, "a\rb", false, ""}, kClosing}, 1},
        {"stray CR at the end", std::string("\x00" "ab\r", 4), 0, {{0, "ab", false, ""}, kClosing}, 1},
        {"trailing blanks go", line(0, "abc   \t"), 0, {{0, "abc", false, ""}, kClosing}, 1},
        {"truncated mid-line", line(0, "abc") + std::string("\x01.1 Tex"), 0,
         {{0, "abc", false, ""}, {1, s21 + ".1 Tex", false, ""}, kClosing}, 2},
        {"truncated after the format byte", line(0, "abc") + std::string("\x01"), 0,
         {{0, "abc", false, ""}, {1, s21, false, ""}, kClosing}, 2},
        {"truncated after the attribute code", line(0, "abc") + "@", 0,
         {{0, "abc", true, ""}, kClosing}, 2},
        {"three lines, one marked", line(0, "a") + attr('@', "_") + line(0, "b") + line(0, "c"), 0,
         {{0, "a", true, "_"}, {0, "b", false, ""}, {0, "c", false, ""}, kClosing}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(c.text, c.layout);
        const auto got = r.all();
        // Has to stop the test on a mismatch, since the loop below indexes both vectors with the
        // same i.
        ASSERT_EQ(got.size(), c.lines.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].format, c.lines[i].format);
            EXPECT_EQ(got[i].indented, c.lines[i].indented);
            EXPECT_EQ(got[i].hasAttribute, c.lines[i].hasAttribute);
            EXPECT_EQ(got[i].indentedMarks, c.lines[i].indentedMarks);
        }
        EXPECT_EQ(r.parser.lineCount(), c.lineCount);
        EXPECT_EQ(r.parser.endState(), KVTParser::Exhausted);
        // Once exhausted, the parser keeps returning false and does not deliver the closing line
        // again.
        EXPECT_FALSE(r.parser.readLine());
    }
}

TEST(KVTParserTest, NoInputReadsNothingAndAFinishedReaderTakesNoOtherBuffer) {
    KVTParser p(0);
    // A false result before the first setInput() is not final: the same parser then reads a. The
    // false after the closing line is final, and b is ignored.
    EXPECT_FALSE(p.readLine());

    const std::string a = line(0, "a");
    p.setInput(a);
    EXPECT_TRUE(p.readLine());
    EXPECT_TRUE(p.readLine());  // closing line
    EXPECT_FALSE(p.readLine());
    const std::string b = line(0, "b");
    p.setInput(b);
    EXPECT_FALSE(p.readLine());
}

TEST(KVTParserTest, OverlongLineKeepsItsFirst160Characters) {
    // The 40 characters beyond 160 are dropped, not carried into a line of their own, so "next" is
    // still the second line.
    Reader r(line(0, std::string(200, 'x')) + line(0, "next"), 0);
    const auto got = r.all();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].indented, std::string(160, 'x'));
    EXPECT_EQ(got[1].indented, "next");
}

// A NUL stops the line-end search.  The first line (long ruler, whose font
// name ends in a NUL) and a line with more than 160 bytes behind it look
// once more past the NUL; otherwise the line runs to the buffer's end.
TEST(KVTParserTest, NulBytes) {
    {
        SCOPED_TRACE("NUL near the end swallows the rest");
        Reader r(line(0, "first") + line(0, std::string("a\0b", 3)) + line(0, "c"), 0);
        const auto got = r.all();
        ASSERT_EQ(got.size(), 3u);
        // Line two stops at its NUL with too few bytes behind it for a second look, so it takes in
        // the next line's CR LF, format byte and text. Only the final CR LF is removed, which
        // leaves 7 characters.
        EXPECT_EQ(got[1].indented, std::string("a\0b\r\n\0c", 7));
    }
    {
        SCOPED_TRACE("NUL with a long tail: the line ends at its own LF");
        Reader r(line(0, std::string("a\0b", 3)) + line(0, "c") + line(0, std::string(170, 'z')), 0);
        r.parser.readLine();  // a first line may always look past a NUL
        const auto got = r.all();
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].indented, "c");
        // Here the NUL is in the second line, so the extra look depends on the tail. The 170
        // characters that follow exceed 160, and the line ends at its own LF.
        Reader r2(line(0, "x") + line(0, std::string("a\0b", 3)) + line(0, std::string(170, 'z')), 0);
        const auto got2 = r2.all();
        ASSERT_EQ(got2.size(), 4u);
        EXPECT_EQ(got2[1].indented, std::string("a\0b", 3));
        EXPECT_EQ(got2[2].indented, std::string(160, 'z'));
    }
    {
        SCOPED_TRACE("NUL as the very last byte, no line end");
        Reader r(line(0, "x") + std::string("\x00" "ab\0", 4), 0);
        const auto got = r.all();
        ASSERT_EQ(got.size(), 3u);
        // The NUL at the end stays in the text; trimming takes blanks and line ends, not NULs.
        EXPECT_EQ(got[1].indented, std::string("ab\0", 3));
    }
    {
        SCOPED_TRACE("only NULs");
        Reader r(std::string(7, '\0'), 0);
        const auto got = r.all();
        ASSERT_EQ(got.size(), 2u);
        // The first NUL is the format byte and the other six are text, followed by the closing
        // line.
        EXPECT_EQ(got[0].indented, std::string(6, '\0'));
    }
}

TEST(KVTParserTest, RulerLinesKeepTheirRawBytes) {
    {
        SCOPED_TRACE("short English ruler");
        const std::string ruler = englishRuler();
        ASSERT_EQ(ruler.size(), 48u);
        Reader r(ruler + line(0, "Header"), 0);
        const auto got = r.all();
        ASSERT_EQ(got.size(), 3u);
        // The line's text leaves out the format byte, the trailing blanks and CR LF: 48 - 1 - 15 -
        // 2 = 30. rulerLine() still returns all 48 bytes.
        EXPECT_EQ(got[0].indented.size(), 30u);  // 15 blanks trimmed
        EXPECT_EQ(got[1].indented, "Header");
        EXPECT_EQ(r.parser.rulerLine(), ruler);
    }
    {
        SCOPED_TRACE("long ruler with a font name");
        // Cutting at 46 removes the CR LF of the short ruler before the longer tail is added. The
        // result has 46 + 1 + 14 + 1 + 11 + 3 = 76 bytes.
        std::string ruler = englishRuler().substr(0, 46) + "!" + blanks(14) + "+" + "Courier New";
        ruler += std::string("\0\r\n", 3);
        Reader r(ruler + line(0, "Header"), 0);
        const auto got = r.all();
        ASSERT_EQ(got.size(), 3u);
        // Skips the format byte and leaves out CR LF, so 73 of the 76 bytes remain, the NUL among
        // them. As this is the first line, the NUL does not stop it from ending at its own LF.
        EXPECT_EQ(got[0].indented, ruler.substr(1, ruler.size() - 3));
        EXPECT_EQ(got[1].indented, "Header");
        EXPECT_EQ(r.parser.rulerLine(), ruler);
    }
    {
        SCOPED_TRACE("marker line is no ruler");
        // Being the first line is not enough to be kept as a ruler.
        Reader r(line(0, "A-KVT013300++"), 0);
        r.all();
        EXPECT_TRUE(r.parser.rulerLine().empty());
    }
}

TEST(KVTParserTest, RewindReturnsToTheMarkedLine) {
    const std::string text = line(0, "one") + line(0, "two") + attr('@', "___") + line(0, "three");
    Reader r(text, 0);
    KVTParser& p = r.parser;
    ASSERT_TRUE(p.readLine());
    ASSERT_TRUE(p.readLine());
    EXPECT_EQ(p.lineCount(), 3);
    // The point is the start of the line just read, not the position after it. Rewinding therefore
    // delivers "two" once more, and lineCount() drops from 3 to 1 because its attribute line is
    // taken back as well.
    p.markRewindPoint();
    while (p.readLine()) {
    }
    EXPECT_EQ(p.endState(), KVTParser::Exhausted);
    ASSERT_TRUE(p.rewind());
    // Rewinding also lifts the exhausted state; without that, readLine() would go on returning
    // false.
    EXPECT_EQ(p.endState(), KVTParser::Reading);
    EXPECT_EQ(p.lineCount(), 1);
    ASSERT_TRUE(p.readLine());
    EXPECT_EQ(p.line().text(), "two");
    EXPECT_TRUE(p.line().hasAttribute());
    EXPECT_EQ(p.lineCount(), 3);
    EXPECT_FALSE(p.rewind());  // the point is used up

    // advance() reuses a pushed-back line once.
    p.setPushBack(true);
    ASSERT_TRUE(p.advance());
    EXPECT_EQ(p.line().text(), "two");
    ASSERT_TRUE(p.advance());
    EXPECT_EQ(p.line().text(), "three");
}

}  // namespace
