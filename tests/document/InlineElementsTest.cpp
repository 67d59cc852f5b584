// Inline elements and the shared operations: language runs, options and
// actions, superscripts and subscripts, fill-ins, rendering apart, header
// numbers and rendered standards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParserTestSupport.h"
#include "RecordingOutput.h"
#include "document/elements/Text.h"
#include "document/formatter/FormatHeaderNumber.h"
#include "document/formatter/FormatRenderedStandard.h"
#include "document/formatter/Formatter.h"
#include "document/formatter/LineBuffer.h"
#include "document/formatter/RenderApart.h"
#include "document/output/OutputWriters.h"
#include "document/output/PlainOptions.h"
#include "document/parser/PrivacyFilter.h"

namespace {

using parsertest::ParserTest;

// Flattens a whole traversal into one string, so a test can compare it with a single literal.
// Start tags show as `<62 privpub=Public>`, end tags as `</62>`, text events bare, and flat
// records in braces such as `{x}`. The string only grows, so each comparison needs a fresh object.
class EventText : public OutputCallback {
public:
    // The meaning of name depends on the event: inside a start tag it is attribute text, with
    // value added after '=', and for a text event it is the text itself. Event kinds outside these
    // three add nothing.
    int sgmlEvent(int event, int tagNumber, std::optional<std::string_view> name,
                  std::optional<std::string_view> value) override {
        if (event == kStartTag) {
            text += "<" + std::to_string(tagNumber);
            if (name) text += " " + std::string(*name);
            if (value) text += "=" + std::string(*value);
            text += ">";
        } else if (event == kEndTag) {
            text += "</" + std::to_string(tagNumber) + ">";
        } else if (event == kText) {
            text += std::string(name.value_or(""));
        }
        return 0;
    }
    // A record without text still leaves "{}", so it can't vanish from the comparison unnoticed. A
    // trailing slash marks a record that asks for a new line.
    int flatRecord(const FlatKindRecord*, std::optional<std::string_view> t, int newline) override {
        text += "{" + std::string(t.value_or("")) + (newline ? "/" : "") + "}";
        return 1;
    }
    std::string text;
};

class InlineElementsTest : public ParserTest {
protected:
    void SetUp() override {
        ParserTest::SetUp();
        outputWriters().setConversionLog(&notes);
    }
    // The log is detached before the fixture goes, because the shared writers hold a plain pointer
    // to its member notes.
    void TearDown() override {
        outputWriters().setConversionLog(nullptr);
        ParserTest::TearDown();
    }

    // The characters of the element's output in one private line.
    static std::string rendered(Tag& element, int language = 0) {
        LineBuffer line(LineBuffer::kPrivateCells);
        renderApart(element, line, language, plainOptions());
        return renderedChars(line);
    }
    // Privacy is set on every call, after the tree is read and before it is output, so a level
    // chosen by one call doesn't carry over to the next. A failed read shows up as "(none)" in the
    // comparison instead of a null dereference.
    std::string render(const std::string& sgml, int language = 0, int privacy = 0) {
        const auto tree = readTree(sgml);
        sgmlParser().options().privacy = privacy;
        return tree ? rendered(*tree, language) : "(none)";
    }

    RecordingLog notes;
};

TEST_F(InlineElementsTest, LanguageRunsOutputOnlyInTheirLanguage) {
    const std::string sgml = "<p>A <eng>english</eng><fr>fran&ccedil;ais</fr> Z</p>";
    EXPECT_EQ(render(sgml, 0), "A english Z");
    // The literal is split because a hex escape takes in every hex digit that follows; unsplit,
    // the 'a' of "ais" would become part of the escape.
    EXPECT_EQ(render(sgml, 1), "A fran\x87" "ais Z");
    EXPECT_EQ(render(sgml, 2), "A  Z");  // both texts keep their blanks
    // Deleted text inside a run is not output.
    EXPECT_EQ(render("<p><eng>kept<DEL>gone</DEL> too</eng></p>"), "kept too");
}

TEST_F(InlineElementsTest, PunctuationJoinsTheActionOrFillInBeforeIt) {
    struct Case {
        const char* sgml;
        const char* text;
    };
    // A blank before punctuation is dropped after an action or a fill-in, so "[x]" and " , word"
    // give "[x], word". Before a plain word the blank stays, and options and superscripts keep it
    // even before punctuation.
    const Case cases[] = {
        {"<p><eng><action>x</action> , word</eng></p>", "[x], word"},
        {"<p><eng><action>x</action> word</eng></p>", "[x] word"},
        {"<p><eng><empty>  ; more</eng></p>", "[______]; more"},
        {"<p><eng><options>x</options> . end</eng></p>", "[x] . end"},  // not after options
        {"<p><eng>a<sup>2</sup> , b</eng></p>", "a\xFD , b"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.sgml), c.text) << c.sgml;
}

TEST_F(InlineElementsTest, SuperscriptsAndSubscriptsUseTheSmallFigures) {
    struct Case {
        const char* sgml;
        const char* text;
        const char* note;
    };
    // The degree sign is followed by a blank before a letter ("20\xF8 C") but not before a full
    // stop, and an empty superscript leaves one blank between its neighbours. Characters without a
    // small figure come out full size with a note. A null note means that nothing at all may be
    // logged.
    const Case cases[] = {
        {"<p>20<sup>o</sup>C</p>", "20\xF8 C", nullptr},
        {"<p>20<sup> o </sup>.</p>", "20\xF8.", nullptr},
        {"<p>20<sup>0</sup></p>", "20\xF8",
         "   NOTE: SubSuper::outputTo - Found superscript '0', changed to 'o' (degree)."},
        {"<p>m<sup>2</sup></p>", "m\xFD", nullptr},
        {"<p>m<sup>6</sup><sup>8</sup></p>", "m\xE6\xE8", nullptr},
        {"<p>10<sup>-3</sup></p>", "10\xE2\xFC", nullptr},
        {"<p>x<sup>n</sup></p>", "xn", "   NOTE: SubSuper::outputTo - Superscript 'n' not supported; using full-size."},
        {"<p>H<sub>x2</sub></p>", "Hx\xA8", "   NOTE: SubSuper::outputTo - Subscript 'x' not supported; using full-size."},
        {"<p>a<sub>0179</sub></p>", "a\xAA\xA9\xAF\xAD", nullptr},
        {"<p>a<sup></sup>b</p>", "a b", nullptr},
    };
    for (const Case& c : cases) {
        // Notes pile up over the cases; without this the note from the '0' case would fail the
        // next case, which expects none.
        notes.lines.clear();
        EXPECT_EQ(render(c.sgml), c.text) << c.sgml;
        if (c.note)
            EXPECT_TRUE(notes.has(c.note)) << c.sgml;
        else
            EXPECT_TRUE(notes.lines.empty()) << c.sgml;
    }
}

TEST_F(InlineElementsTest, OptionsBracketTheirPiecesAndJoinTheTextAround) {
    EXPECT_EQ(render("<p>Use <options>red <empty> blue</options> paint.</p>"), "Use [red [______] blue] paint.");
    // Nested options lose their fillers at the seams, not their brackets.
    EXPECT_EQ(render("<p>(<options><options>a</options><options>b</options></options>)</p>"), "([[a] [b]])");
    // Empty options still output both brackets, and these join the letters on either side without
    // blanks.
    EXPECT_EQ(render("<p>x<options></options>y</p>"), "x[]y");

    // A marked option outside the selection is left out and counted.
    EXPECT_EQ(render("<p>Use <options privpub=private>red</options> paint.</p>", 0, Tag::kPublic), "Use  paint.");
    EXPECT_EQ(sgmlParser().options().skipped[PrivacyFilter::kSkippedOther], 1);
    EXPECT_EQ(render("<p>Use <action privpub=public>red</action> paint.</p>", 0, Tag::kPublic), "Use [red] paint.");
}

TEST_F(InlineElementsTest, FillInsReadTheSameInEveryLanguage) {
    // Language 2 selects neither an English nor a French run, yet the fill-in still appears, as it
    // stands outside both.
    for (int language : {0, 1, 2}) EXPECT_EQ(render("<p>Size: <empty></p>", language), "Size: [______]");
}

TEST_F(InlineElementsTest, FlatOutputGivesTheSameTextsAsRecords) {
    const auto tree = readTree("<p><eng>a <sup>2</sup><options>x</options><empty> , b</eng><fr>non</fr></p>");
    ASSERT_TRUE(tree);
    EventText flat;
    tree->flatOutputTo(0, nullptr, &flat);
    // Each bracket is a record of its own, with the join mark 0xB6 on the sides where no blank may
    // come. The fill-in arrives whole, and the French run gives no record in language 0.
    EXPECT_EQ(flat.text, "{a }{\xB6\xFD}{\xB6[\xB6}{x}{\xB6]\xB6}{[______]}{, b}");
}

TEST_F(InlineElementsTest, SgmlStartTagsCarryTheAttributesTheirClassesWrite) {
    struct Case {
        const char* sgml;
        const char* events;
    };
    // Options and actions write only privpub, and only when it reads public or private in either
    // case; the letters stay as typed, while "secret" and id are dropped. Language runs write
    // their attributes in quotes, id included. An empty fill-in still gets both a start and an end
    // tag.
    const Case cases[] = {
        {"<p><options privpub=Public id=3>x</options></p>", "<64><62 privpub=Public>x</62></64>"},
        {"<p><options id=3>x</options></p>", "<64><62>x</62></64>"},
        {"<p><options privpub=secret>x</options></p>", "<64><62>x</62></64>"},
        {"<p><action privpub=private>x</action></p>", "<64><60 privpub=private>x</60></64>"},
        {"<p><eng id=1 privpub=public>x</eng></p>", "<64><55 id=\"1\" privpub=\"public\">x</55></64>"},
        {"<p><fr>x<sup>2</sup><empty></fr></p>", "<64><56>x<57>2</57><61></61></56></64>"},
    };
    for (const Case& c : cases) {
        const auto tree = readTree(c.sgml);
        ASSERT_TRUE(tree) << c.sgml;
        EventText sgml;
        tree->writeSgmlTo(sgml, false);
        EXPECT_EQ(sgml.text, c.events) << c.sgml;
    }
}

TEST_F(InlineElementsTest, RenderingApartPutsTheFormatterBackAsItWas) {
    const auto tree = readTree("<p>inner <eng>words</eng></p>");
    ASSERT_TRUE(tree);
    Formatter& f = formatter();
    RecordingCallback out;
    f.beginTextRun("abc", f.textAttr(), nullptr, 0, out);
    // A marker value, so that a header line emptied or overwritten by the private rendering shows
    // up below.
    f.header().line.used = 3;
    const int depth = f.paraDefDepth();
    EXPECT_EQ(rendered(*tree), "inner words");
    EXPECT_EQ(f.line().used, 3);
    EXPECT_EQ(f.header().line.used, 3);
    EXPECT_EQ(f.paraDefDepth(), depth);
    EXPECT_EQ(f.state().lineWidth, 72);
    // The marker is taken out again before the paragraph goes on. The run "def" must then join
    // "abc" on the same line, which shows that the interrupted paragraph was really resumed.
    f.header().line.used = 0;
    f.beginTextRun("def", f.textAttr(), nullptr, 0, out);
    f.endParagraph(out);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0].chars, "abc def");

    // A text renders the same way.
    Text text("  plain   text ");
    LineBuffer line(LineBuffer::kPrivateCells);
    renderApart(text, line, 0, plainOptions());
    EXPECT_EQ(renderedTitle(line), "plain text");
}

TEST_F(InlineElementsTest, HeaderNumbersByLengthAndMode) {
    struct Case {
        const char* number;
        int mode;
        const char* shown;
        int width;
        int modeAfter;
    };
    // Five or six digits turn mode 2 into mode 1. Eight or ten digits are grouped only in modes 2
    // and 3: "01330013" becomes "01 33 00.13", with width 8 in mode 2 and its full 11 in mode 3. A
    // number already grouped passes through with its own length as width, while "1234" and the
    // empty number give no text and width 8.
    const Case cases[] = {
        {"01330", 0, "01330", 8, 0},
        {"01330", 2, "01330", 8, 1},
        {"013300", 0, "01 33 00", 8, 0},
        {"013300", 2, "01 33 00", 8, 1},
        {"013300", 3, "01 33 00", 8, 3},
        {"01330013", 1, "01330013", 8, 1},
        {"01330013", 2, "01 33 00.13", 8, 2},
        {"01330013", 3, "01 33 00.13", 11, 3},
        {"0133001302", 0, "0133001302", 10, 0},
        {"0133001302", 2, "01 33 00.13.02", 11, 2},
        {"0133001302", 3, "01 33 00.13.02", 14, 3},
        {"01 33 00.13", 3, "01 33 00.13", 11, 3},
        {"01 33 00.13.02", 0, "01 33 00.13.02", 14, 0},
        {"1234", 3, "", 8, 3},
        {"", 0, "", 8, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the width is set even when no number is shown.
        int width = -1;
        int mode = c.mode;
        EXPECT_EQ(formatHeaderNumber(c.number, width, mode), c.shown) << c.number << " mode " << c.mode;
        EXPECT_EQ(width, c.width) << c.number << " mode " << c.mode;
        EXPECT_EQ(mode, c.modeAfter) << c.number << " mode " << c.mode;
    }
}

// Where a text's rendering apart is told without the formatter (option
// pieces, designations), it must be what the formatter leaves in the line.
TEST_F(InlineElementsTest, TextsRenderedDirectlyEqualTheirRendering) {
    open("");
    // The lengths lie on both sides of two limits, 72 for a line and 640 for a text taken
    // directly. The explicit length 3 keeps the zero byte, which would otherwise end the string
    // after "a".
    const std::string texts[] = {
        "12,7 mm", "  red  ", "\xFA\xFA" "x", "\xB7" "x y", " \xB7 \xFA" "x", "\xB6\xB6" "x", " \xB6" "x",
        "x\xB6", "a\xB7" "b", "", "   ", "\xB6", " \xB7\xB6", std::string("a\0b", 3), std::string(72, 'A'),
        std::string(73, 'A'), std::string(639, 'B'), std::string(640, 'B'), " " + std::string(640, 'B'),
        std::string(641, 'B'), "a" + std::string(700, ' ') + "b",
    };
    const int margins[] = {0, 5, 600, 630, 639, 640, 700, -1, -40};
    Formatter& f = formatter();
    RecordingCallback out;
    // Inside a running paragraph, as options are output.
    f.beginTextRun("abc", f.textAttr(), nullptr, 0, out);
    int direct = 0;
    for (const int margin : margins) {
        const int saved = f.paraDef().rightMargin;
        f.paraDef().rightMargin = margin;
        for (const std::string& t : texts) {
            std::string_view chars;
            // The shortcut may decline, and its caller then has to use the formatter. It must
            // accept every text of up to 640 characters at margin 0; elsewhere it is only held to
            // being right when it does answer.
            if (!renderedTextDirectly(t, chars)) {
                EXPECT_FALSE(margin == 0 && t.size() <= 640) << t;
                continue;
            }
            ++direct;
            Text text(t);
            LineBuffer line(LineBuffer::kPrivateCells);
            renderApart(text, line, 0, plainOptions());
            EXPECT_EQ(chars, renderedChars(line)) << "text '" << t << "' margin " << margin;
        }
        f.paraDef().rightMargin = saved;
    }
    // Guards against a shortcut that declines nearly everything. Margin 0 alone accounts for 18 of
    // the 21 texts, so other margins must be answered directly too.
    EXPECT_GT(direct, 50);
    // A pending heading is laid out first; at the top of the definition
    // stack the rendering overwrites the current record.
    std::string_view chars;
    f.paraDef().headingPending = 1;
    EXPECT_FALSE(renderedTextDirectly("x", chars));
    f.paraDef().headingPending = 0;
    const int depth = f.paraDefDepth();
    while (f.paraDefDepth() + 1 < ParaDefStack::kLevels) f.pushParaDef();
    EXPECT_FALSE(renderedTextDirectly("x", chars));
    while (f.paraDefDepth() > depth) f.popParaDef();
    // With the heading flag cleared and the stack back at its old depth the same text is accepted
    // again, so the refusals came from those two states alone.
    EXPECT_TRUE(renderedTextDirectly("x", chars));
}

TEST_F(InlineElementsTest, RenderedStandardsGetTheirHardSpaces) {
    open("");
    LineBuffer line(LineBuffer::kPrivateCells);
    Text astm("ASTM A123/A123M");
    renderApart(astm, line, 0, plainOptions());
    std::string designation = "untouched";
    EXPECT_EQ(formatRenderedStandard(designation, line, "ASTM"), 1);
    // Besides the blank after "ASTM", a hard space 0xB0 goes between a letter and the digits after
    // it, but not between digits and a closing letter: "A123M" becomes "A", 0xB0, "123M".
    EXPECT_EQ(designation, "ASTM\xB0" "A\xB0" "123/A\xB0" "123M");

    LineBuffer empty(LineBuffer::kPrivateCells);
    designation = "untouched";
    EXPECT_EQ(formatRenderedStandard(designation, empty, "ASTM"), 0);
    Text longOne(std::string(85, 'A'));
    LineBuffer wide(LineBuffer::kPrivateCells);
    renderApart(longOne, wide, 0, plainOptions());
    EXPECT_EQ(formatRenderedStandard(designation, wide, "ASTM"), 0);
    // Checked after both refusals: neither the empty line nor the one of 85 characters may change
    // the caller's string.
    EXPECT_EQ(designation, "untouched");
}

TEST_F(InlineElementsTest, BrokenInlineMarkupOutputsWithoutStopping) {
    const char* cases[] = {
        "<p><options><options><options>",
        "<p><eng><action><action></eng>x",
        "<p><sup><sub><sup>12</sup></sub></sup><frac></frac>",
        "<p><eng><fr><eng>deep</eng></fr></eng><options>\xB6\xB6</options><sup>\xB6</sup>",
    };
    for (const char* c : cases) {
        for (int language : {0, 1}) {
            const auto tree = readTree(c);
            ASSERT_TRUE(tree) << c;
            // The result is dropped on purpose; what counts is that the output comes to an end.
            rendered(*tree, language);
            EventText events;
            tree->flatOutputTo(language, &events, nullptr);
            tree->writeSgmlTo(events, false);
            // Depth 0 means that every paragraph definition pushed for unclosed or crossed tags
            // was popped again, so nothing leaks into the next case.
            EXPECT_EQ(formatter().paraDefDepth(), 0) << c;
        }
    }
}

}  // namespace
