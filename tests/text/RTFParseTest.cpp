/*
 * Checks RTFParse at two levels. The token tests pull one token after another from nextToken until
 * kEnd and compare code and text; the header tests run parseDocument and read back the lines
 * gathered from the header group. Both helpers build a fresh parser for the input they are given,
 * so no parser state passes between cases. Complaints about truncated input are read from a
 * RecordingMessageSink that is set up before the parser runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingMessageSink.h"
#include "text/imports/RTFParse.h"

namespace {
struct Tok {
    int code;
    std::string text;
};

std::vector<Tok> tokens(std::string_view rtf) {
    RTFParse p(rtf, 8);
    std::vector<Tok> out;
    // The bound of 100 ends the loop even if nextToken never returned kEnd. The end token is
    // recorded before the break, which is why the expected lists close with code 13 and an empty
    // text.
    for (int i = 0; i < 100; ++i) {
        int t = p.nextToken();
        out.push_back({t, std::string(p.tokenText())});
        if (t == RTFParse::kEnd) break;
    }
    return out;
}

std::vector<std::string> header(std::string_view rtf, int* count = nullptr) {
    RTFParse p(rtf, 8);
    p.parseDocument();
    if (count) *count = p.headerLineCount;
    std::vector<std::string> lines;
    // headerLineCount goes on counting after the line slots are full: twelve header lines give a
    // count of 12 but eight stored lines. Taking the smaller number keeps the index inside
    // lines().
    for (int k = 0; k < std::min(p.headerLineCount, 8); ++k) lines.push_back(p.lines()[static_cast<std::size_t>(k)]);
    return lines;
}
}  // namespace

// Inside a text run \tab turns into four blanks, while at the start of the input it is a token of
// its own. For "\bin4 {}\x}" the four bytes "{}\x" after the delimiting blank are passed over, so
// only the last brace is left to read; a length of 999 simply stops at the end of the input.
TEST(RTFParseTest, ControlWordsAreMatchedWhole) {
    struct Case {
        const char* rtf;
        std::vector<Tok> want;
    } cases[] = {
        {"{}", {{0, "{"}, {1, "}"}, {13, ""}}},
        {";", {{3, ";"}, {13, ""}}},
        {"\\tab x", {{5, "\\tab"}, {4, "x"}, {13, ""}}},
        {"\\ul Title", {{6, "\\ul"}, {4, "Title"}, {13, ""}}},
        // a current word processor's marks: no paragraph, no underline
        {"\\ulnone Title", {{2, "\\ulnone"}, {4, "Title"}, {13, ""}}},
        {"\\pararsid12345 A", {{2, "\\pararsid"}, {4, "A"}, {13, ""}}},
        {"\\pardplain A", {{2, "\\pardplain"}, {4, "A"}, {13, ""}}},
        {"\\pard\\par A", {{9, "\\pard"}, {10, "\\par"}, {4, "A"}, {13, ""}}},
        {"\\fs-24 B", {{2, "\\fs"}, {4, "B"}, {13, ""}}},
        {"\\~\\*", {{7, "\\~"}, {11, "\\*"}, {13, ""}}},
        {"\\'e9 x", {{8, "\xe9"}, {4, " x"}, {13, ""}}},
        {"a\r\nb", {{4, "a"}, {12, ""}, {4, "b"}, {13, ""}}},
        {"\\{x}", {{4, "\\{x"}, {1, "}"}, {13, ""}}},
        {"A\\tab B\\\\C\\b D", {{4, "A    B\\\\C"}, {2, "\\b"}, {4, "D"}, {13, ""}}},
        {"x\\lquote y", {{4, "x\\lquote y"}, {13, ""}}},
        // cut off inside a hexadecimal escape: nothing more to read
        {"A\\'4", {{4, "A"}, {13, ""}}},
        {"A\\'", {{4, "A"}, {13, ""}}},
        {"\\", {{13, ""}}},
        // binary data is skipped whole, braces and all
        {"\\bin4 {}\\x}", {{2, "\\bin"}, {1, "}"}, {13, ""}}},
        {"\\bin999 ab", {{2, "\\bin"}, {13, ""}}},
    };
    for (const auto& c : cases) {
        auto got = tokens(c.rtf);
        ASSERT_EQ(got.size(), c.want.size()) << c.rtf;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].code, c.want[i].code) << c.rtf << " token " << i;
            EXPECT_EQ(got[i].text, c.want[i].text) << c.rtf << " token " << i;
        }
    }
    RTFParse none(std::string_view(), 8);
    EXPECT_EQ(none.nextToken(), RTFParse::kNoBuffer);
}

TEST(RTFParseTest, HeaderLinesAndSkippedTables) {
    RecordingMessageSink sink;
    int count = 0;
    auto lines = header(
        "{\\rtf1{\\fonttbl{\\f0 Times;}}{\\colortbl;\\red0;}{\\stylesheet{\\s1 Heading;}}"
        "{\\info{\\title Secret}}{\\header SECTION 01 33 00\\par Submittal Procedures\\par}body\\par}",
        &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"SECTION 01 33 00", "Submittal Procedures"}));

    // B is not followed by \par before its group closes, so it is neither counted nor returned.
    lines = header("{\\rtf1{\\header A\\par B}}", &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(lines, std::vector<std::string>{"A"});

    // nested groups and the marks of a current word processor
    lines = header("{\\rtf1{\\header\\pard\\plain\\pararsid77 {\\ulnone\\insrsid5 SECTION 09}\\tab X\\'e9"
                   "{\\par}{\\*\\bkmkstart h}Title\\par}}", &count);
    // The blanks between 09 and X come from a \tab that follows a closed group and so stands as
    // its own token; it adds two blanks, not the four of a tab inside a text run. A \par in braces
    // of its own still ends the line.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"SECTION 09  X\xe9", "Title"}));

    // a repeated header group stands for itself, not run onto the first
    lines = header("{\\rtf1{\\sectd{\\header A\\par B\\par}}{\\sectd{\\header A\\par B\\par}}}", &count);
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));

    header("{\\rtf1 no header\\par}", &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(sink.messages.empty());
}

// Characters given by their Unicode number, as LibreOffice writes accents
// when the font names no character set, arrive as their 1252 bytes; the
// fallback after each (\ucN characters, one by default) is not text.
TEST(RTFParseTest, UnicodeCharactersInTheHeader) {
    const struct {
        const char* rtf;
        // Some literals are split in two because a C++ hexadecimal escape takes in as many hex
        // digits as follow: "\xe9but" would swallow the b. In the third case -4064 stands for
        // 65536 - 4064 = 61472, which comes out as a question mark.
        const char* line;
    } cases[] = {
        {"Charpente m\\u233\\'3ftallique \\u224\\'3f ossature", "Charpente m\xe9tallique \xe0 ossature"},
        {"\\uc2 D\\u233??but \\uc0\\u339 uvre", "D\xe9" "but \x9cuvre"},
        {"\\u8364?5 \\u-4064?x \\u937 ?", "\x80" "5 ?x ?"},  // past 32767 negative; no 1252 byte
        {"cut \\u233", "cut \xe9"},
    };
    for (const auto& c : cases) {
        int count = 0;
        auto lines = header(std::string("{\\rtf1{\\header ") + c.rtf + "\\par}}", &count);
        EXPECT_EQ(count, 1) << c.rtf;
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.rtf;
    }
}

TEST(RTFParseTest, DocumentsCutOff) {
    RecordingMessageSink sink;
    int count = 0;
    // outside any nested group: nothing and no message
    auto lines = header("{\\rtf1{\\header A\\par B\\par", &count);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(sink.messages.empty());

    // inside a nested group: both passes say so, the lines so far remain
    header("{\\rtf1{\\header A\\par {B", &count);
    ASSERT_EQ(sink.messages.size(), 3u);
    EXPECT_EQ(sink.messages[0].text, "RTFParse::parseHeader: End-of-file encountered.");
    EXPECT_EQ(sink.messages[1].text, "RTFParse::parseHeader: End-of-file encountered.");
    EXPECT_EQ(sink.messages[2].text, "RTFParse::parseDocument: Error processing header text.");
    // The slots are read straight from a parser here, as header() returns only as many lines as
    // headerLineCount allows. B lies in its slot although no \par followed it.
    RTFParse p("{\\rtf1{\\header A\\par {B", 8);
    p.parseDocument();
    EXPECT_EQ(p.lines()[0], "A");
    EXPECT_EQ(p.lines()[1], "B");

    // Parsing p has added messages of its own, so they are dropped before the next count.
    sink.messages.clear();
    header("{\\rtf1{\\fonttbl{\\f0 x;}", &count);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "RTFParse::parseFontTbl: End-of-file encountered.");
}

TEST(RTFParseTest, DeepNestingAndLongHeadersStayInBounds) {
    RecordingMessageSink sink;
    std::string deep = "{\\rtf1{\\header ";
    for (int i = 0; i < 20000; ++i) deep += "{";
    deep += "deep";
    for (int i = 0; i < 20000; ++i) deep += "}";
    deep += "\\par}}";
    int count = 0;
    auto lines = header(deep, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(lines, std::vector<std::string>{"deep"});

    std::string many = "{\\rtf1{\\header ";
    for (int i = 1; i <= 12; ++i) many += "L" + std::to_string(i) + "\\par ";
    many += "}}";
    RTFParse p(many, 8);
    p.parseDocument();
    EXPECT_EQ(p.headerLineCount, 12);
    ASSERT_EQ(p.lines().size(), 8u);
    // The last slot holds L8: later lines are counted but do not overwrite earlier ones.
    EXPECT_EQ(p.lines()[7], "L8");
}
