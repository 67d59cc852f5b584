// Reading ahead on a second thread: the tokens, their texts, attributes and
// input levels, and the log lines of both threads come out exactly as when
// the lexer is called token by token.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LexerTestSupport.h"

using lexertest::RecordingLog;
using lexertest::showToken;
using lexertest::TempFolder;

namespace {

// Entities three levels deep (and one level too many), designations found
// in character data, a manual standref, comments, CR LF line ends and a
// paragraph larger than the pieces the tokens travel in; repeated to make
// a text of a few megabytes.
std::string largeText() {
    std::string block =
        "<!ENTITY s1 SYSTEM \"s1.sgm\">\r\n<!ENTITY s2 SYSTEM \"s2.sgm\">\n<!ENTITY s3 SYSTEM \"s3.sgm\">\n"
        "<part><para><ptxt>Conform to CSA A23.1 and ASTM C 150 and CAN/CGSB-51.34.</ptxt></para>\n"
        "&s1;\n"
        "<!-- a comment\r\n over two lines -->\n"
        "<para idref=\"p1\" x=y><ptxt>Text &amp; more, <standref>ANSI A1</standref> by hand.</ptxt></para>\n"
        "&s0999;\n";
    std::string text = "<kvt>\n";
    for (int i = 0; i < 400; ++i) text += block;
    text += "<para><ptxt>";
    for (int i = 0; i < 20000; ++i) text += "word" + std::to_string(i) + (i % 13 == 0 ? "\n" : " ");
    text += "</ptxt></para>\n";
    for (int i = 0; i < 400; ++i) text += block;
    text += "</part>\n</kvt>\n";
    return text;
}

struct LexRun {
    std::vector<std::string> tokens;
    std::vector<std::string> log;
    int readingAhead = 0;
};

// Reads `text` to its end, or `stopAfter` tokens; after each token the
// caller's side logs a line (indented by the level the token was read at).
LexRun lex(const std::string& text, const TempFolder& library, bool ahead, std::size_t stopAfter = SIZE_MAX) {
    LexRun run;
    RecordingLog log;
    {
        TagServr lexer;
        lexer.setLogSink(&log);
        lexer.setMasterLibraryFolders({library.path()});
        lexer.setReadAheadFrom(ahead ? 0 : SIZE_MAX);
        lexer.setMemoryTextView(text);
        EXPECT_EQ(lexer.openBuffer(), 1);
        run.readingAhead = lexer.readAhead();
        int kind = 0;
        std::string name;
        while (run.tokens.size() < stopAfter && lexer.getTag(kind, name) == 1) {
            run.tokens.push_back(showToken(lexer, kind, name) + " @" + std::to_string(lexer.level()));
            lexer.logFormat("taken %zu", run.tokens.size());
        }
        lexer.closeInputs();
        lexer.logFormat("closed at level %d", lexer.level());
    }
    run.log = log.lines;
    return run;
}

TEST(TagServrReadAhead, TokensAndLogAsReadTokenByToken) {
    TempFolder library;
    library.write("s1.sgm", "<a>&s2;\n</a>\n");
    library.write("s2.sgm", "<b>\n&s3;\n</b>\ntrailing text\n");
    library.write("s3.sgm", "<c>\n&s1;\n");
    const std::string text = largeText();

    const LexRun alone = lex(text, library, false);
    const LexRun ahead = lex(text, library, true);
    EXPECT_EQ(alone.readingAhead, 0);
    EXPECT_EQ(ahead.readingAhead, 1);
    ASSERT_GT(alone.tokens.size(), 10000u);
    EXPECT_EQ(ahead.tokens, alone.tokens);
    EXPECT_EQ(ahead.log, alone.log);
    // Both threads' lines are there: the lexer's and the caller's.
    RecordingLog seen;
    seen.lines = ahead.log;
    EXPECT_TRUE(seen.contains("ERROR: Exceeded entity level")) << seen.all().substr(0, 2000);
    EXPECT_TRUE(seen.contains("Note - getTag: found manual <standref>"));
    EXPECT_TRUE(seen.contains("      taken "));  // indented as read inside an entity
}

TEST(TagServrReadAhead, StoppingEarlyLeavesTheLevelTaken) {
    TempFolder library;
    library.write("s1.sgm", "<a>\n<b>\n</b>\n</a>\n");
    const std::string text = largeText();
    // Inside the first entity, at its second token, and far into the text:
    // the reader is stopped wherever it stands, the level is that of the
    // last token taken.
    for (const std::size_t stop : {std::size_t{0}, std::size_t{1}, std::size_t{6}, std::size_t{7}, std::size_t{5000}}) {
        const LexRun alone = lex(text, library, false, stop);
        const LexRun ahead = lex(text, library, true, stop);
        EXPECT_EQ(ahead.tokens, alone.tokens) << stop;
        EXPECT_EQ(ahead.log, alone.log) << stop;
    }
}

TEST(TagServrReadAhead, SmallTextsAndFilesAreReadByTheCaller) {
    TagServr lexer;
    lexer.setMemoryText("<kvt>\n</kvt>\n");
    ASSERT_EQ(lexer.openBuffer(), 1);
    EXPECT_EQ(lexer.readAhead(), 0);  // below the default size
    int kind = 0;
    std::string name;
    EXPECT_EQ(lexer.getTag(kind, name), 1);
    EXPECT_EQ(name, "kvt");
}

}  // namespace
