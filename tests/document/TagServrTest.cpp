/*
 * Checks the token stream of the lexer: which text, attributes and names each token carries, how
 * declarations feed the entity map, and how limits, broken input and failing streams end a read.
 * Most tests pass a short text to lexMemory and compare the whole list of token strings, where S,
 * E and C stand for start tag, end tag and comment and the text after the bar was read before the
 * token. The others drive a lexer themselves: they set the text or stream, open it, and then call
 * getTag or nextToken, which answer 1 for a token and 0 at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "LexerTestSupport.h"
#include "document/lexer/NameWords.h"

using lexertest::lexFile;
using lexertest::lexMemory;
using lexertest::readAll;
using lexertest::RecordingLog;
using lexertest::TempFolder;
using Tokens = std::vector<std::string>;

// Text travels with the token that follows it, so the last line of this input, which has no tag
// after it, appears in no token.
TEST(TagServr, TokensCarryTheTextReadBeforeThem) {
    const Tokens tokens = lexMemory(
        "<sect id=\"S092116\" privpub=private>\n"
        "<title>Two\n"
        "lines</title>\n"
        "<p>\n"
        "text starts a line</p>\n"
        "<p>one</p><p>two</p>\n"
        "</sect>\n"
        "text after the last token\n");
    const Tokens expected = {
        "S sect [id=S092116,privpub=private] |",
        "S title |",
        "E title |Two lines",            // lines are joined with one blank
        "S p |",
        "E p |~text starts a line",      // text that begins a line is marked
        "S p |",
        "E p |one",
        "S p |",
        "E p |two",
        "E sect |",
    };
    EXPECT_EQ(tokens, expected);
}

// The comment closes at the ">" after "goes on", so the rest of that line, "-->" included, is text
// of the next p. In the row tag, "orphan" has no "=", and therefore "later=2" on the next line is
// dropped too.
TEST(TagServr, TagsAndCommentsGoOnOverLines) {
    const Tokens tokens = lexMemory(
        "<table tblwidth=FULL\n"
        "   frame=\"all sides\"\n"
        "   colsep=1>\n"
        "<!-- a comment\n"
        "that goes on > and ends here -->tail<p>\n"
        "<row rowsep=1 orphan\n"
        "later=2>\n"
        "<!---->x<br>\n");
    const Tokens expected = {
        "S table [tblwidth=FULL,frame=all sides,colsep=1] |",
        "C |",                                  // the first ">" ends a comment
        "S p | and ends here -->tail",
        "S row [rowsep=1] |",                   // an attribute without "=" ends them
        "C |",
        "S br |x",
    };
    EXPECT_EQ(tokens, expected);
}

TEST(TagServr, OnlyWellFormedMarkupStartsATag) {
    // The two names lie on either side of the length limit: with 41 characters a name still makes
    // a tag, with 42 the whole markup stays in the text, angle brackets included.
    const std::string tooLong(42, 'n');
    const std::string longest(41, 'e');
    const Tokens tokens = lexMemory("<p>a < b <1 x <" + tooLong + "> y <b>z</b></" + tooLong + "></" + longest +
                                    ">\n<empty>\ntext\n<EMPTY>\n</p>\n");
    const Tokens expected = {
        "S p |",
        "S b |a < b <1 x <" + tooLong + "> y ",
        "E b |z",
        "E " + longest + " |</" + tooLong + ">",
        "S empty |~",                            // an empty element at a line start
        "S EMPTY |~text ",
        "E p |",
    };
    EXPECT_EQ(tokens, expected);
}

// At a line start the element leaves a blank at the end of the text before it: "a" becomes "~a "
// before EmPtY, while "b" stays "b" before empt. The end tag emptY does the same to "f".
TEST(TagServr, OnlyAnEmptyElementInAnyCaseJoinsTheLineBefore) {
    // Names of the same length or sharing letters with "empty" do not.
    const Tokens tokens = lexMemory("<p>\na\n<EmPtY>b\n<empt>c\n<emptyy>d\n<emptz>e\n<Empty>f\n</emptY>g <empty>\n");
    const Tokens expected = {
        "S p |",
        "S EmPtY |~a ",
        "S empt |b",
        "S emptyy |c",
        "S emptz |d",
        "S Empty |e ",
        "E emptY |f ",
        "S empty |g ",  // not at a line start: nothing added
    };
    EXPECT_EQ(tokens, expected);
}

// An element here is 26 characters long, or 29 with a two-digit number. The lead grows from 0 to
// 99, which is more than one element, so a cut at a fixed place among the elements falls on each
// position inside one.
TEST(TagServr, TokensAreWholeWhereverTheReadsCutALongLine) {
    std::string elements;
    Tokens expectedTail;
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        elements += "<e n=\"v " + n + "\" m=x" + n + ">word" + n + " </e>";
        expectedTail.push_back("S e [n=v " + n + ",m=x" + n + "] |");
        expectedTail.push_back("E e |word" + n + " ");
    }
    for (std::size_t k = 0; k < 100; ++k) {
        const std::string lead(k, 'x');
        Tokens expected = {"S kvt |"};
        expected.insert(expected.end(), expectedTail.begin(), expectedTail.end());
        // Index 0 is the kvt tag; the lead stands right after it and so becomes the text of the
        // first e.
        expected[1] = "S e [n=v 0,m=x0] |" + lead;
        expected.push_back("E kvt |");
        EXPECT_EQ(lexMemory("<kvt>" + lead + elements + "</kvt>\n"), expected) << "lead " << k;
    }
}

TEST(TagServr, DeclarationsAreTokensAndFeedTheEntityMap) {
    TagServr lexer;
    Tokens tokens = lexMemory(
        "<!DOCTYPE kvt [\n"
        "<!ENTITY s0100 SYSTEM \"s0100.sgm\">\n"
        "<!ENTITY s0200 SYSTEM \"sub\\s0200.sgm\">\n"
        "]>\n"
        "<kvt>\n",
        lexer);
    // The "]>" that closes the subset is no token; it stays as text of kvt, marked here because it
    // begins a line.
    Tokens expected = {"S !DOCTYPE |", "S !ENTITY |", "S !ENTITY |", "S kvt |~]>"};
    EXPECT_EQ(tokens, expected);
    EXPECT_EQ(lexer.declaredEntityCount(), 2);

    // An internal subset on the declaration's own line is read as well.
    tokens = lexMemory("<!DOCTYPE kvt [<!ENTITY a SYSTEM \"a.sgm\">]>\n<kvt>\n", lexer);
    expected = {"S !DOCTYPE |", "S !ENTITY |", "S kvt |]>"};
    EXPECT_EQ(tokens, expected);
    // The count is 1 and not 3: the map starts afresh with each document, even on the same lexer.
    EXPECT_EQ(lexer.declaredEntityCount(), 1);

    tokens = lexMemory("<!doctype kvt SYSTEM \"kvt.dtd\">\n<!DOCTYPE\nkvt\n[\n<kvt>\n", lexer);
    // The name is reported in capitals however it was written, and a declaration spread over four
    // lines is still one token. Neither of the two declares an entity, hence the count of 0 below.
    expected = {"S !DOCTYPE |", "S !DOCTYPE |", "S kvt |"};
    EXPECT_EQ(tokens, expected);
    EXPECT_EQ(lexer.declaredEntityCount(), 0);
}

TEST(TagServr, LimitsCutAttributesButTextIsKeptWhole) {
    // The tag has thirteen attributes, of which the first ten are kept. The long value comes last
    // and is lost with the rest, so its cutting needs the separate tag further down.
    std::string tag = "<t";
    for (int i = 0; i < 12; ++i) tag += " a" + std::to_string(i) + "=" + std::to_string(i);
    tag += " long=" + std::string(50, 'v') + ">";
    const std::string hugeText(30000, 'w');
    TagServr lexer;
    const Tokens tokens = lexMemory(tag + "\n<p>" + hugeText + "</p><q>after</q>\n", lexer);
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0], "S t [a0=0,a1=1,a2=2,a3=3,a4=4,a5=5,a6=6,a7=7,a8=8,a9=9] |");
    EXPECT_EQ(tokens[2], "E p |" + hugeText);
    EXPECT_EQ(tokens[4], "E q |after");

    // The lexer has already read a text to its end, so its input is reset before the next one is
    // set and opened.
    lexer.resetInput();
    lexer.setMemoryText("<t long=" + std::string(50, 'v') + ">\n");
    lexer.openBuffer();
    int kind = 0;
    std::string name;
    ASSERT_EQ(lexer.getTag(kind, name), 1);
    // Fifty characters went in; the value is cut to the limit, and the attribute itself is kept.
    EXPECT_EQ(lexer.attributeValue(0), std::string(TagServr::kMaxAttributeText, 'v'));
}

TEST(TagServr, FileAndMemoryGiveTheSameTokens) {
    const std::string section =
        "<!DOCTYPE kvt SYSTEM \"kvt.dtd\">\n"
        "<kvt>\n"
        "<sect id=\"S092116\">\n"
        "<header>\n"
        "<no>09 21 16</no>\n"
        "<title><eng>Gypsum Board Assemblies</eng><fr>Assemblages de plaques de pl&acirc;tre</fr></title>\n"
        "</header>\n"
        "<sectcon>\n"
        "<aprvldt>2005-05-17</aprvldt>\n"
        "<general>\n"
        "<para>\n"
        "<title><eng>SECTION INCLUDES</eng><fr>CONTENU DE LA SECTION</fr></title>\n"
        "<SubPara>\n"
        "<text><eng>Gypsum board on steel framing to ASTM C1396.</eng><fr>Plaques sur ossature "
        "d'acier selon ASTM C1396.</fr></text>\n"
        "</SubPara>\n"
        "</para>\n"
        "</general>\n"
        "</sectcon>\n"
        "</sect>\n"
        "</kvt>\n";
    const Tokens fromMemory = lexMemory(section);

    // The same section with CR LF line ends: a CR that reached any text or attribute would make
    // the two lists differ.
    std::string withCrLf;
    for (char c : section) {
        if (c == '\n') withCrLf += '\r';
        withCrLf += c;
    }
    TempFolder folder;
    TagServr lexer;
    const Tokens fromFile = lexFile(folder.write("s092116.sgm", withCrLf), lexer);
    EXPECT_EQ(fromFile, fromMemory);

    // Both languages' designations are wrapped.
    int wrapped = 0;
    for (const std::string& t : fromMemory)
        if (t == "E standref |ASTM C1396") ++wrapped;
    // The eng and the fr text each name ASTM C1396 once, and the full stop after it stays outside.
    EXPECT_EQ(wrapped, 2);
    // The reference inside the word is kept as written and is not taken for an entity file to
    // open.
    EXPECT_NE(std::find(fromMemory.begin(), fromMemory.end(), "E fr |Assemblages de plaques de pl&acirc;tre"),
              fromMemory.end());
}

TEST(TagServr, BadInputEndsTheReadWithoutHarm) {
    const std::vector<std::string> inputs = {
        "",
        "<",
        "<sect id=\"S1",
        "<sect id=\"S1\nmore\n",
        "<!-- never closed\n\n",
        "&",
        "&s0100",
        "<p>&s0100;</p>",
        "<!DOCTYPE",
        "<!ENTITY",
        "<!ENTITY x SYSTEM",
        "<!ENTITY x SYSTEM \"unterminated\n<p>",
        "\r\n\r\n\r",
        "<p>ASTM",
        "<p>CSA A23.1/",
        "<p>ASTM A36<action>-04",
        std::string("<p>a\0b</p>\n", 11),
    };
    // Each input gets a new lexer, so nothing left by one broken text can affect the next. The
    // tokens are not compared; what counts is that the read comes to an end and that the level is
    // back at 0.
    for (const std::string& input : inputs) {
        TagServr lexer;
        RecordingLog log;
        lexer.setLogSink(&log);
        lexMemory(input, lexer);
        EXPECT_EQ(lexer.level(), 0) << input;
    }

    // A NUL byte is dropped with a warning.
    TagServr lexer;
    RecordingLog log;
    lexer.setLogSink(&log);
    // The length 11 is passed because a string built from the bare literal would stop at the NUL
    // and hold only "<p>a".
    const Tokens tokens = lexMemory(std::string("<p>a\0b</p>\n", 11), lexer);
    EXPECT_EQ(tokens, (Tokens{"S p |", "E p |ab"}));
    EXPECT_TRUE(log.contains("   WARNING - getTag: read single character hex '0'.")) << log.all();
}

TEST(TagServr, RandomBytesNeverStopTheLexer) {
    // Markup characters are repeated to make them more frequent, and the last two bytes are
    // negative where char is signed.
    const std::string alphabet = "<<<>>>&&;;\"\"  \n\n\r!/-=[]ASTMCSA0123456789abcdefxyz.,()\xB0\xFF";
    // A fixed seed gives the same inputs on each run, so a failure can be repeated. The state is
    // kept across rounds, which makes the forty inputs differ.
    std::uint32_t state = 12345;
    for (int round = 0; round < 40; ++round) {
        std::string input;
        for (int i = 0; i < 3000; ++i) {
            state = state * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat after short
            // periods.
            input.push_back(alphabet[(state >> 16) % alphabet.size()]);
        }
        TagServr lexer;
        lexer.resetInput();
        lexer.setMemoryText(input);
        lexer.openBuffer();
        const Tokens tokens = readAll(lexer, input.size());
        // More tokens than characters would mean that the lexer hands out tokens without moving
        // forward.
        EXPECT_LE(tokens.size(), input.size());
        EXPECT_EQ(lexer.level(), 0);
    }
}

TEST(TagServr, UnopenableDocumentIsReported) {
    TagServr lexer;
    RecordingLog log;
    lexer.setLogSink(&log);
    lexer.resetInput();
    lexer.setDocumentPath("/nonexistent/folder/s0100.sgm");
    EXPECT_EQ(lexer.openTraceFile(true, NewInputStream("/nonexistent/folder/s0100.sgm")), 0);
    EXPECT_EQ(log.lines, (Tokens{"   ERROR: Unable to open entity file '/nonexistent/folder/s0100.sgm'."}));
    // After the failed open there is no input, and getTag has to answer 0 right away.
    int kind = 0;
    std::string name;
    EXPECT_EQ(lexer.getTag(kind, name), 0);

    // A folder is not a file.
    TempFolder folder;
    // On some platforms a file stream opens a folder without complaint and fails only on reading,
    // so the null result has to be checked by itself.
    EXPECT_EQ(NewInputStream(folder.path()), nullptr);
}

namespace {

// A stream whose device fails after its first bytes.
class FailingStream : public std::istream {
public:
    // The base class is built before buf_ exists, so it starts without a buffer. The rdbuf call
    // attaches buf_ afterwards and also clears the error state that the null buffer had set.
    explicit FailingStream(std::string head) : std::istream(nullptr), buf_(std::move(head)) { rdbuf(&buf_); }

private:
    class Buf : public std::streambuf {
    public:
        // The read area points into the member and not the parameter, which is empty or
        // unspecified after the move. The pointers hold only as long as head_ is neither changed
        // nor moved.
        explicit Buf(std::string head) : head_(std::move(head)) { setg(head_.data(), head_.data(), head_.data() + head_.size()); }

    protected:
        // Called only when the read area is used up, so the head is delivered normally first. The
        // standard read functions of istream catch the exception and set badbit, which is how the
        // failure reaches a reader.
        int_type underflow() override { throw std::runtime_error("device error"); }

    private:
        std::string head_;
    };
    Buf buf_;
};

}  // namespace

TEST(TagServr, ReadErrorEndsTheRead) {
    TagServr lexer;
    RecordingLog log;
    lexer.setLogSink(&log);
    lexer.resetInput();
    lexer.setDocumentPath("/specs/master/s0100.sgm");
    // The head holds two complete lines, so both tokens must come out before the error. The path
    // is only a name here; the bytes come from the stream passed in.
    ASSERT_EQ(lexer.openTraceFile(true, std::make_unique<FailingStream>("<kvt>\n<sect id=S1>\n")), 1);
    const Tokens tokens = readAll(lexer);
    EXPECT_EQ(tokens, (Tokens{"S kvt |", "S sect [id=S1] |"}));
    EXPECT_EQ(log.lines, (Tokens{"   ERROR: Reading file '/specs/master/', terminating."}));
    int kind = 0;
    std::string name;
    // The end is final: a further call does not try the failed stream again.
    EXPECT_EQ(lexer.getTag(kind, name), 0);
}

TEST(TagServr, TokenNamesOfEveryLengthAndTheirWords) {
    // Names up to sixteen characters are copied in fixed steps, longer ones
    // as they are; the words a short name is looked up by are its own.
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNO";
    // The lengths lie around 8 and 16, where a word is full and where the fixed-step copy ends,
    // with 40 close to the longest name allowed.
    for (const std::size_t n : {1u, 3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 40u}) {
        SCOPED_TRACE(n);
        const std::string tagName = letters.substr(0, n);
        TagServr lexer;
        // A longer name first, so that a shorter one must not keep its tail.
        lexer.setMemoryText("<" + letters.substr(0, 41) + ">x<" + tagName + ">text</" + tagName + ">\n");
        ASSERT_EQ(lexer.openBuffer(), 1);
        int kind = -1;
        // The first call takes the 41-character name, the second the name under test, which now
        // overwrites a longer one.
        ASSERT_EQ(lexer.nextToken(kind), 1);
        ASSERT_EQ(lexer.nextToken(kind), 1);
        EXPECT_EQ(kind, TagServr::kStartTag);
        EXPECT_EQ(lexer.tokenName(), tagName);
        if (n <= 16) {
            // Both start at 1, so a word that ofBytes failed to set would not pass for zero. Two
            // words of eight bytes hold sixteen characters, hence the limit on n.
            std::uint64_t low = 1;
            std::uint64_t high = 1;
            namewords::ofBytes(tagName.data(), n, low, high);
            EXPECT_EQ(lexer.tokenNameLow(), low);
            EXPECT_EQ(lexer.tokenNameHigh(), high);
        }
        std::string name = "left over";
        ASSERT_EQ(lexer.getTag(kind, name), 1);
        EXPECT_EQ(kind, TagServr::kEndTag);
        EXPECT_EQ(name, tagName);
        EXPECT_EQ(lexer.text(), "text");
        EXPECT_EQ(lexer.getTag(kind, name), 0);
        // At the end of the input getTag empties the name, so the caller is not left with that of
        // the last token.
        EXPECT_EQ(name, "");
    }
}
