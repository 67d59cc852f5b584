/*
 * Checks how standard designations in character data come out of the lexer as if standref tags
 * stood around them: a start token whose idref is the prefix of the designation, then an end token
 * that carries the designation itself. Expected tokens are strings: S or E for start or end, the
 * name, the attributes in brackets and, after the bar, the text read before that token. Texts go
 * in through lexMemory, or through lexFile where an entity file is involved. A test that looks at
 * the log attaches its RecordingLog to a lexer first and passes that lexer along.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LexerTestSupport.h"

using lexertest::lexFile;
using lexertest::lexMemory;
using lexertest::RecordingLog;
using lexertest::TempFolder;
using Tokens = std::vector<std::string>;

TEST(TagServrStandref, DesignationsInCharacterDataAreWrapped) {
    struct Case {
        const char* text;
        Tokens tokens;
    };
    // In the first row the idref stops at the prefix CAN/CSA while the wrapped text runs on to
    // CAN/CSA-A23.1-04. The comma ends the designation, so ", clause 4" becomes the text of the
    // closing p. Whole lists are compared, so a token too many fails a row just as a wrong one
    // does.
    const Case cases[] = {
        {"<p>see CAN/CSA-A23.1-04, clause 4</p>",
         {"S p |", "S standref [idref=CAN/CSA] |see ", "E standref |CAN/CSA-A23.1-04", "E p |, clause 4"}},
        // After a bracket or punctuation the join mark goes first.
        {"<p>(ASTM C 90)</p>", {"S p |", "S standref [idref=ASTM] |(^", "E standref |ASTM C 90", "E p |)"}},
        {"<p>XASTM A36 and ASTM C90</p>", {"S p |", "E p |XASTM A36 and ASTM C90"}},
        {"<p>NFPA X or NFPA 13</p>",
         {"S p |", "S standref [idref=NFPA] |NFPA X or ", "E standref |NFPA 13", "E p |"}},
        {"<p>CSA A23.1/A23.2 and CSA C22.2 No.141.</p>",
         {"S p |", "S standref [idref=CSA] |", "E standref |CSA A23.1/A23.2", "S standref [idref=CSA] | and ",
          "E standref |CSA C22.2 No.141", "E p |."}},
        {"<p>ASTM A36<action>-04</action> steel</p>",
         {"S p |", "S standref [idref=ASTM] |", "S action |ASTM A36", "E action |-04", "E standref |",
          "E p | steel"}},
        // A designation over two lines.
        {"<p>see CSA\nA23.1 here</p>\n",
         {"S p |", "S standref [idref=CSA] |see ", "E standref |CSA A23.1", "E p | here"}},
        // Written standref elements get no inner one.
        {"<p><standref>ASTM C90</standref> and <standref idref=\"CSA\">CSA A23.1</standref></p>",
         {"S p |", "S standref [idref=OTHR] |", "E standref |ASTM C90", "S standref [idref=CSA] | and ",
          "E standref |CSA A23.1", "E p |"}},
        // A closing tag ahead on the line, in any letter case, leaves the
        // designation to it; look-alikes do not.
        {"<p>ASTM C90 <b>x</b> </StandRef>",
         {"S p |", "S b |ASTM C90 ", "E b |x", "E StandRef | "}},
        {"<p>ASTM C90 <b>x</b> </STANDREF>",
         {"S p |", "S b |ASTM C90 ", "E b |x", "E STANDREF | "}},
        {"<p>ASTM C90 <b>x</b> </standrefs> </stand ref>",
         {"S p |", "S standref [idref=ASTM] |", "E standref |ASTM C90", "S b | ", "E b |x",
          "E standrefs | ", "E stand | "}},
        // At the very end of the input nothing is held back for a next read.
        {"<p>see ASTM C90", {"S p |", "S standref [idref=ASTM] |see ", "E standref |ASTM C90"}},
        {"<p>ASTM C90\n", {"S p |", "S standref [idref=ASTM] |", "E standref |ASTM C90"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lexMemory(c.text), c.tokens) << c.text;
}

// Both elements are written by hand but logged differently: the first has its number on the same
// line and is quoted, the second starts with a line end and gets the message without a number.
TEST(TagServrStandref, ManualStandrefIsLogged) {
    TagServr lexer;
    RecordingLog log;
    lexer.setLogSink(&log);
    lexMemory("<p><standref>CSA A23.1</standref>\n<standref>\nASTM C90</standref></p>\n", lexer);
    EXPECT_EQ(log.lines, (Tokens{"      Note - getTag: found manual <standref> 'CSA A23.1'.",
                                 "      Note - getTag: found manually edited standard number."}));
}

TEST(TagServrStandref, WrappingDoesNotDependOnWhereReadsEnd) {
    // Each round moves the designations three characters further along, up to a lead of 318, so a
    // read that ends at a fixed place cuts the text at different points. Apart from the lead
    // itself the tokens must not change.
    for (std::size_t k = 0; k < 320; k += 3) {
        const std::string lead(k, 'x');
        const std::string text = "<p>" + lead + " ASTM C90 and CSA A23.1-04.</p>\n<q>tail ANSI/NFPA 13</q>\n";
        const Tokens expected = {
            "S p |",
            "S standref [idref=ASTM] |" + lead + " ",
            "E standref |ASTM C90",
            "S standref [idref=CSA] | and ",
            "E standref |CSA A23.1-04",
            "E p |.",
            "S q |",
            "S standref [idref=ANSI/NFPA] |tail ",
            "E standref |ANSI/NFPA 13",
            "E q |",
        };
        EXPECT_EQ(lexMemory(text), expected) << "lead " << k;

        // A designation over a line end, with more lines to come.
        const std::string split = "<p>" + lead + " CSA\nA23.1 here</p>\n<q>x</q>\n<q>y</q>\n";
        // The line end inside the designation comes out as one blank, and the q elements on the
        // following lines must still give their own tokens after the two lines were joined.
        const Tokens splitExpected = {
            "S p |", "S standref [idref=CSA] |" + lead + " ", "E standref |CSA A23.1", "E p | here",
            "S q |", "E q |x", "S q |", "E q |y",
        };
        EXPECT_EQ(lexMemory(split), splitExpected) << "lead " << k;
    }
}

TEST(TagServrStandref, ManyDesignationsOnOneLine) {
    std::string text = "<p>";
    Tokens expected = {"S p |"};
    for (int i = 1; i <= 12; ++i) {
        const std::string designation = "ASTM C" + std::to_string(i);
        text += (i == 1 ? "" : ", ") + designation;
        // Text and expectation grow together. The first designation follows the p tag directly and
        // has no text before it; each later one carries the ", " that separates it from its
        // neighbour.
        expected.push_back(std::string("S standref [idref=ASTM] |") + (i == 1 ? "" : ", "));
        expected.push_back("E standref |" + designation);
    }
    text += ".</p>\n<q>end</q>\n";
    // The full stop after "ASTM C12" is not part of the designation and is left for the closing p.
    expected.push_back("E p |.");
    expected.push_back("S q |");
    expected.push_back("E q |end");
    TagServr lexer;
    RecordingLog log;
    lexer.setLogSink(&log);
    EXPECT_EQ(lexMemory(text, lexer), expected);
    // Wrapping found designations is silent; a line here would mean they were taken for manual
    // ones or ran into a limit.
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST(TagServrStandref, DesignationAtTheEndOfAnEntityFile) {
    TempFolder folder;
    // No line end follows the closing p, so the designation has to be completed from the last line
    // of the entity file before reading goes on in the document.
    folder.write("e.sgm", "<p>see ASTM C90</p>");
    TagServr lexer;
    const Tokens tokens = lexFile(folder.write("doc.sgm", "<!ENTITY e SYSTEM \"e.sgm\">\n<kvt>\n&e;\n</kvt>\n"), lexer);
    const Tokens expected = {"S !ENTITY |", "S kvt |", "S p |", "S standref [idref=ASTM] |see ",
                             "E standref |ASTM C90", "E p |", "E kvt |"};
    EXPECT_EQ(tokens, expected);
}
