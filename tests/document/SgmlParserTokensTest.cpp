// Token delivery: empty elements, push-back, pending text and attributes,
// input selection, and malformed input that must neither crash nor hang.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ParserTestSupport.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputWriters.h"
#include "document/output/SgmlWriterSink.h"
#include "document/parser/SGMLParser.h"

namespace {

using parsertest::ParserTest;

// Every token as "S38|text" or "E38|text" (the pending text when it came).
std::vector<std::string> tokens(std::size_t max = 100000) {
    // Drains the input that the caller has already opened. Each entry pairs a tag with the text
    // pending when nextTag returned it.
    SGMLParser& p = sgmlParser();
    std::vector<std::string> out;
    int start = 0;
    int number = 0;
    while (p.nextTag(start, number)) {
        // Built piece by piece: GCC 12 warns wrongly on a chain of string sums.
        std::string token(start ? "S" : "E");
        token += std::to_string(number);
        token += '|';
        token += p.pending().text();
        out.push_back(std::move(token));
        // Empties the pending text and attributes before the next call, so that each entry holds
        // just what was gathered for its own token.
        p.clearText();
        // Turns an endless token stream into a test failure: with the default limit the loop gives
        // up at entry 100001.
        if (out.size() > max) {
            ADD_FAILURE() << "no end of tokens";
            break;
        }
    }
    return out;
}

class TokenTest : public ParserTest {};

TEST_F(TokenTest, EmptyElementsComeWithAnEndTagOfTheirOwn) {
    // Seven tags are written and nine tokens come out: the exact </loc> is swallowed, leaving six,
    // and each of the three empty elements (loc twice, graphic once) adds an end of its own.
    open("<p>a<loc>b</loc>c<loc></LOC>d<graphic>e</p>");
    const std::vector<std::string> expected = {
        "S64|", "S45|a", "E45|",
        "S45|bc",  // the end tag written exactly as the start is swallowed, its text kept
        "E45|",
        "E45|",    // written in another case: an ordinary end tag
        "S63|d", "E63|", "E64|e",
    };
    EXPECT_EQ(tokens(), expected);
}

TEST_F(TokenTest, PushedBackTokenComesAgainWithTextAndAttributesKept) {
    open(R"(<para id="P1">one<text>two</text></para>)");
    SGMLParser& p = sgmlParser();
    // Starts at -1, a value no token has, so the checks below prove that nextTag wrote both
    // results.
    int start = -1;
    int number = -1;
    ASSERT_EQ(p.nextTag(start, number), 1);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(number, tagnum::kPara);
    EXPECT_EQ(p.pending().attributeCount(), 1);

    p.pushBackTag();
    p.clearText();  // nothing is cleared while a token is pushed back
    EXPECT_EQ(p.pending().attributeCount(), 1);
    ASSERT_EQ(p.nextTag(start, number), 1);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(number, tagnum::kPara);
    EXPECT_FALSE(p.tagPushedBack());
    // The token has been delivered again, so clearing takes effect from here on and the attribute
    // count drops to 0.
    p.clearText();
    EXPECT_EQ(p.pending().attributeCount(), 0);

    ASSERT_EQ(p.nextTag(start, number), 1);
    EXPECT_EQ(number, tagnum::kText);
    EXPECT_EQ(p.pending().text(), "one");
    p.pushBackTag();
    ASSERT_EQ(p.nextTag(start, number), 1);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(number, tagnum::kText);
    EXPECT_EQ(p.pending().text(), "one");  // not read twice
    p.clearText();

    // Only the rest of the input is left. "one" was cleared above, so the end of text carries
    // "two" alone.
    EXPECT_EQ(tokens(), (std::vector<std::string>{"E46|two", "E38|"}));
    EXPECT_EQ(p.nextTag(start, number), 0);
    // Asking again after the end must keep answering 0, not restart or fail.
    EXPECT_EQ(p.nextTag(start, number), 0);
}

TEST_F(TokenTest, CommentsGoAndTheirLeadingTextStays) {
    open("<p>a&eacute;<!-- note -->b&amp;c</p>");
    // The literal is split after \x82 because "b" is a hex digit too and would otherwise be read
    // as part of the escape.
    EXPECT_EQ(tokens(), (std::vector<std::string>{"S64|", "E64|a\x82" "b&c"}));
}

TEST_F(TokenTest, UnknownNamesGiveTagZeroAndTheirContentStillArrives) {
    open("<foo><para>x</para></foo>");
    EXPECT_EQ(tokens(), (std::vector<std::string>{"S0|", "S38|", "E38|x", "E0|"}));
    EXPECT_TRUE(log.contains("WARNING: Tag 'foo' not found in the tag array."));
}

TEST_F(TokenTest, PendingTextGrowsAndAttributesAreBounded) {
    SGMLParser& p = sgmlParser();
    // Text gathered over comments is kept whole, however long.
    std::string text = "<p>";
    // Four runs of 9000 characters, each followed by a comment, make 36000 characters that reach
    // the parser in pieces but must arrive with the one </p> token.
    for (int i = 0; i < 4; ++i) text += std::string(9000, static_cast<char>('a' + i)) + "<!-- -->";
    text += "</p>";
    open(text);
    int start = 0;
    int number = 0;
    ASSERT_EQ(p.nextTag(start, number), 1);
    ASSERT_EQ(p.nextTag(start, number), 1);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(p.pending().length(), 36000u);
    // The run of "b" covers offsets 9000 to 17999, so the 20 characters from 17990 straddle the
    // seam between the second and third runs and show that nothing is lost or doubled there.
    EXPECT_EQ(p.pending().text().substr(17990, 20), std::string(10, 'b') + std::string(10, 'c'));
    EXPECT_EQ(p.pending().text().substr(35990), std::string(10, 'd'));
    EXPECT_FALSE(log.contains("dropped"));

    // Attributes of start tags that nobody took over pile up to 40.
    std::string tags;
    // Offers 50 attributes, a00 to a49, ten on each of five start tags.
    for (int t = 0; t < 5; ++t) {
        tags += "<p";
        for (int a = 0; a < 10; ++a) tags += " a" + std::to_string(t) + std::to_string(a) + "=v";
        tags += ">";
    }
    open(tags);
    // No clearText between the calls: that is what lets the attributes of successive tags add up.
    for (int t = 0; t < 5; ++t) ASSERT_EQ(p.nextTag(start, number), 1);
    EXPECT_EQ(p.pending().attributeCount(), static_cast<int>(PendingText::kMaxAttributes));
    std::string name;
    std::string value;
    // Positions count from 1, so 40 is the last one kept. It is a39, the tenth attribute of the
    // fourth tag: the earliest 40 stay and the fifth tag's are left out.
    getAttribute(40, p.pending().attributes(), name, value);
    EXPECT_EQ(name, "a39");
}

TEST_F(TokenTest, SelectingAnInputStartsClean) {
    SGMLParser& p = sgmlParser();
    open("<p a=1><loc>");
    int start = 0;
    int number = 0;
    ASSERT_EQ(p.nextTag(start, number), 1);
    ASSERT_EQ(p.nextTag(start, number), 1);  // loc: its end is now pending
    // Together with the lines below this leaves something behind in each place that the next input
    // has to reset: a pushed-back token, an attribute, the header, the options and the filter.
    p.pushBackTag();
    p.header().number = "09 21 16";
    p.options().privacy = 2;
    ASSERT_TRUE(p.addSectionFilter({}));

    p.setInputBuffer("<para>x</para>");
    EXPECT_TRUE(p.bufferInput());
    EXPECT_FALSE(p.fileInput());
    EXPECT_FALSE(p.tagPushedBack());
    EXPECT_EQ(p.pending().attributeCount(), 0);
    EXPECT_EQ(p.pending().length(), 0u);
    EXPECT_TRUE(p.header().number.empty());
    EXPECT_EQ(p.options().privacy, 0);
    EXPECT_EQ(p.filterCount(), 0);
    EXPECT_EQ(p.pools().nameAreaUsed(), 0u);
    ASSERT_EQ(p.openInput(), 1);
    // A leftover loc token, pushed back or still owed as an end, would show up here ahead of S38.
    EXPECT_EQ(tokens(), (std::vector<std::string>{"S38|", "E38|x"}));

    // The mode stays: the same text can be read again.
    ASSERT_EQ(p.openInput(), 1);
    EXPECT_EQ(tokens().size(), 2u);
    p.closeInput();
}

TEST_F(TokenTest, FileInputIsReadFromItsPath) {
    const std::string path = ::testing::TempDir() + "parser-token-test.sgm";
    {
        // Binary mode keeps the \r\n pairs exactly as written on every platform.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("<sect id=\"S1\">\r\n<no>01 10 00</no>\r\n</sect>\r\n", f);
        std::fclose(f);
    }
    SGMLParser& p = sgmlParser();
    p.setInputFile(path);
    EXPECT_TRUE(p.fileInput());
    ASSERT_EQ(p.openInput(), 1);
    const auto all = tokens();
    ASSERT_EQ(all.size(), 4u);
    // The line break between <sect> and <no> must not count as text. The end of no is checked more
    // loosely below, by its tag and the number it contains.
    EXPECT_EQ(all[1], "S36|");
    EXPECT_EQ(all[2].substr(0, 4), "E36|");
    EXPECT_NE(all[2].find("01 10 00"), std::string::npos);
    // Closed before the removal, since some platforms refuse to delete an open file.
    p.closeInput();
    std::remove(path.c_str());

    p.setInputFile(path);  // gone now: nothing to read
    // Selecting a missing file reports nothing by itself; the failure shows when it is opened, and
    // reading after that simply yields no tokens.
    EXPECT_EQ(p.openInput(), 0);
    int start = 0;
    int number = 0;
    EXPECT_EQ(p.nextTag(start, number), 0);
}

// ---------------------------------------------------------------- malformed input

class MalformedInputTest : public ParserTest {
protected:
    // Reads every top-level element as a tree and sends it to the trace and
    // SGML outputs; the number of elements read.
    int readAll(std::string_view text) {
        open(text);
        int elements = 0;
        while (auto tree = nextElement()) {
            ++elements;
            recorder.lines.clear();
            tree->dumpTo(recorder, 0);
            // The SGML goes to a buffer that is dropped again: the writer is exercised, but its
            // output is not examined.
            outputWriters().target().startBuffer();
            tree->writeSgmlTo(sgmlWriterSink(), false);
            outputWriters().target().dropBuffer();
            if (elements > 200000) {
                ADD_FAILURE() << "no end of elements";
                break;
            }
        }
        // Reached after the break as well, so the input is closed before the next text is opened.
        sgmlParser().closeInput();
        return elements;
    }

    // Keeps one empty string per formatted line, enough to tell whether a dump produced anything;
    // the cells are ignored.
    struct Recorder : OutputCallback {
        int formattedLine(int, std::span<const Cell>, int, int, int) override {
            lines.emplace_back();
            return 1;
        }
        std::vector<std::string> lines;
    } recorder;
};

TEST_F(MalformedInputTest, BrokenMarkupIsReadToTheEnd) {
    // The zero byte is added as a std::string because a plain literal would end there when
    // converted.
    const std::vector<std::string> inputs = {
        "",
        "<",
        "<<<<",
        "</",
        "</>",
        "<>",
        "<p",
        "<p a=",
        "<p a=\"unterminated>",
        "<p a b c d>",
        "&",
        "&&&&;;;;",
        "&;",
        "<!--",
        "<!-- never ends",
        ">>>",
        "<p><loc></p></loc></loc></loc>",
        "<p>" + std::string(1, '\0') + "x</p>",
        "<!DOCTYPE kvt [",
        "<!ENTITY x SYSTEM \"/etc/passwd\">&x;",
        "<p>&s0100;</p>",
        "</p></p></p><p>",
        "<p>\r\r\r\n\n\n</p>",
        std::string(5000, '<'),
        "<p>" + std::string(50000, '&') + "</p>",
        "<p>" + std::string(100000, 'x') + "</p>",
        "<" + std::string(300, 'a') + ">",
    };
    // Nothing is asserted about the trees: an input passes when reading and writing it comes to an
    // end. The trace shows 40 characters at most, as some inputs are very long.
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 40));
        readAll(input);
    }
}

TEST_F(MalformedInputTest, DeepNestingIsCutAndReadToTheEnd) {
    std::string deep;
    for (int i = 0; i < 3000; ++i) deep += "<p>";
    deep += "x";
    for (int i = 0; i < 3000; ++i) deep += "</p>";
    open(deep);
    auto tree = nextElement();
    ASSERT_TRUE(tree);
    int depth = 0;
    // Follows the first child downwards and counts the levels that have children.
    for (const Tag* t = tree.get(); t && t->children(); ++depth) t = parsertest::tagAt(*t, 0);
    EXPECT_LE(depth, SGMLParser::kMaxNesting + 1);
    // Guards the other side: the limit must not flatten the tree to almost nothing.
    EXPECT_GT(depth, 100);
    EXPECT_TRUE(log.contains("nested deeper than 200"));
    // The count must be back at 0, or the next element would start part of the way to the limit.
    EXPECT_EQ(sgmlParser().nestingDepth(), 0);
    recorder.lines.clear();
    tree->dumpTo(recorder, 0);
    EXPECT_FALSE(recorder.lines.empty());
    // What the cut left unread must still run out; the test would hang here otherwise.
    while (nextElement()) {
    }
}

TEST_F(MalformedInputTest, RandomBytesNeverStopTheReader) {
    // A fixed seed, with plain remainders instead of library distributions, gives the same texts
    // on every run and platform.
    std::mt19937 random(20070331);
    const std::string alphabet = "<<>>/!-&;=\" \r\nabcpPtxLOC\xB0\x82";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) {
            // About one character in eight is an arbitrary byte, zero included; the others come
            // from the alphabet, where "<" and ">" stand twice to make markup more frequent.
            text.push_back(random() % 8 == 0 ? static_cast<char>(random() % 256)
                                             : alphabet[random() % alphabet.size()]);
        }
        // Known names now and then, so that elements nest.
        if (round % 3 == 0) text = "<sect><para><text>" + text + "</para>";
        // Names the failing round. The generator runs on from round to round, so repeating one
        // means running those before it too.
        SCOPED_TRACE(round);
        readAll(text);
    }
}

}  // namespace
