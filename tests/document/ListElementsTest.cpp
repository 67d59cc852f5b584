// Lists, fractions, terms and processing instructions in structured text,
// and the list commands that bracket lists for the section editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "ParagraphTestSupport.h"
#include "document/elements/EFText.h"
#include "document/formatter/LineBuffer.h"
#include "document/elements/Term.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/ListCommand.h"

namespace {

using paratest::ParagraphTest;

class ListElementsTest : public ParagraphTest {
protected:
    void SetUp() override {
        ParagraphTest::SetUp();
        listState().reset();
    }
    // The paragraph's lines after its heading line, trailing blanks cut,
    // underlines shown as '_' under the text.
    std::vector<std::string> body(const std::string& sgml, int language = 0) {
        para = readPara("<para><title><eng>T</eng><fr>T</fr></title>" + sgml + "</para>");
        EXPECT_TRUE(para);
        std::vector<std::string> out;
        if (!para) return out;
        format(*para, language);
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            const RecordedLine& l = recorded[i];
            std::string chars = l.chars;
            if (chars.find("1.1") != std::string::npos) continue;
            chars.erase(chars.find_last_not_of(' ') + 1);
            out.push_back(chars);
        }
        while (!out.empty() && out.front().empty()) out.erase(out.begin());
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }
    std::unique_ptr<Para> para;
};

constexpr std::string_view kOrdered =
    "<text><OL><LI><eng>First item text that is long enough to wrap onto a second line of the output.</eng>"
    "<fr>Premier</fr></LI><LI><eng>Second</eng><fr>Deuxi&egrave;me</fr></LI>"
    "<LI><eng>Third</eng><fr>Troisi&egrave;me</fr><OL><LI><eng>inner one that is also long enough to wrap onto "
    "a line of its own</eng><fr>un</fr></LI><LI><eng>inner two</eng><fr>deux</fr></LI></OL>"
    "<UOL><LI><eng>bullet</eng><fr>puce</fr></LI></UOL></LI></OL></text>";

TEST_F(ListElementsTest, OrderedListsNumberTheirItemsInBothLanguages) {
    struct Case {
        int language;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0,
         {"$LIST 1", "(1) First item text that is long enough to wrap onto a second line", "     of the output.",
          "(2) Second", "(3) Third", "",
          // A nested ordered list: headings at 7, text at 12, no commands.
          "       (1) inner one that is also long enough to wrap onto a line",
          "            of its own", "       (2) inner two", "",
          // Any other list inside has commands of its own.
          "$LIST 2", "   bullet", "$LISTEND 2", "$LISTEND 1"}},
        {1,
         {"$LIST 1", "(1) Premier", "(2) Deuxi\x8Ame", "(3) Troisi\x8Ame", "", "       (1) un", "       (2) deux", "",
          "$LIST 2", "   puce", "$LISTEND 2", "$LISTEND 1"}},
    };
    for (const Case& c : cases) {
        listState().reset();
        EXPECT_EQ(body(std::string(kOrdered), c.language), c.lines) << c.language;
        EXPECT_EQ(listState().nesting(), 0);
        EXPECT_EQ(listState().orderedIndent(), 0);
    }
    // The item numbers are underlined.
    bool underlined = false;
    for (const RecordedLine& l : recorded) {
        const std::size_t at = l.chars.find("(2) ");
        if (at != std::string::npos) underlined = l.attrs.substr(at, 4) == "\x80\x80\x80\x10";
    }
    EXPECT_TRUE(underlined);
}

TEST_F(ListElementsTest, ListCommandsStayBalanced) {
    struct Case {
        const char* sgml;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Two lists side by side: the same pair twice, items after the
        // first one after a blank line.
        {"<text><UOL><LI><eng>a</eng></LI><LI><eng>b</eng></LI></UOL><UOL><LI><eng>c</eng></LI></UOL></text>",
         {"$LIST 1", "   a", "", "   b", "$LISTEND 1", "", "", "$LIST 1", "   c", "$LISTEND 1"}},
        // An empty ordered list leaves no indentation behind; an empty
        // item keeps its number on a line of its own.
        {"<text><OL></OL><OL><LI></LI></OL><OL><LI><eng>after</eng></LI></OL></text>",
         {"$LIST 1", "(1)", "$LISTEND 1", "", "", "$LIST 1", "(1) after", "$LISTEND 1"}},
        // Definition lists: the term runs in before its definition.
        {"<text><DL><DT><eng>Term</eng></DT><DD><eng>Its definition.</eng></DD><DT><eng>Second</eng></DT>"
         "<DD><eng>Another.</eng></DD></DL></text>",
         {"$LIST 1", "  Term  Its definition.", "", "  Second  Another.", "$LISTEND 1"}},
        {"<text><VARL><VAR><eng>h</eng></VAR><DD><eng>Height of the wall.</eng></DD><VAR><eng>w</eng></VAR>"
         "<DD><eng>Width.</eng></DD></VARL></text>",
         {"$LIST 1", "   h  Height of the wall.", "", "   w  Width.", "$LISTEND 1"}},
        // A list that writes no begin command writes no end command.
        {"<text><REVLIST><REVH><eng>2005</eng></REVH><REVI><eng>First issue.</eng></REVI></REVLIST>"
         "<FOOTLIST></FOOTLIST></text>",
         {"2005", "First issue."}},
        // The reference list begins at its first heading only.
        {"<text><REFLIST><REFHEAD><eng>References</eng></REFHEAD><REFREF><eng>A</eng></REFREF>"
         "<REFTIT><eng>Title A</eng></REFTIT><REFHEAD><eng>More</eng></REFHEAD><REFREF><eng>B</eng></REFREF>"
         "<REFTIT><eng>Title B</eng></REFTIT></REFLIST></text>",
         {"$LIST 1", "                               References A, Title A", "",
          "                                  More B, Title B", "$LISTEND 1"}},
    };
    for (const Case& c : cases) {
        listState().reset();
        EXPECT_EQ(body(c.sgml), c.lines) << c.sgml;
        EXPECT_EQ(listState().nesting(), 0) << c.sgml;
        EXPECT_EQ(listState().orderedIndent(), 0) << c.sgml;
    }
    // An end with no list open writes nothing and keeps the counter at 0.
    RecordingCallback out;
    writeListCommand(nullptr, false, kListCommand, out);
    EXPECT_TRUE(out.lines.empty());
    EXPECT_EQ(listState().nesting(), 0);
    EXPECT_TRUE(notes.has("WARNING: writeListCommand - end of a list that was not begun, not written."));
}

TEST_F(ListElementsTest, DefinitionTextStaysWithinTheLineBesideItsTerm) {
    // The term stands at indent 2, its definition runs on from it: one-letter
    // words fill every line to its end, in both languages.
    std::string eng;
    std::string fr;
    for (int i = 0; i < 120; ++i) {
        eng += std::string(1, static_cast<char>('a' + i % 26)) + " ";
        fr += std::string(1, static_cast<char>('A' + i % 26)) + " ";
    }
    const std::string sgml = "<text><DL><DT><eng>T</eng><fr>Terme</fr></DT><DD><eng>" + eng + "</eng><fr>" + fr +
                             "</fr></DD><DT><eng>Short</eng><fr>Court</fr></DT><DD><eng>Fits.</eng><fr>Tient.</fr>"
                             "</DD></DL></text>";
    for (int language : {0, 1}) {
        const std::vector<std::string> lines = body(sgml, language);
        std::string letters;
        for (const std::string& l : lines) {
            EXPECT_LE(l.size(), 72u) << language << ": " << l;
            if (l.rfind("$LIST", 0) == 0 || l.find("Fits.") != std::string::npos || l.find("Tient.") != std::string::npos)
                continue;
            for (char ch : l)
                if (ch != ' ') letters += ch;
        }
        // Every word of the definition is there, after the term.
        std::string want = language == 0 ? "T" : "Terme";
        for (char ch : language == 0 ? eng : fr)
            if (ch != ' ') want += ch;
        EXPECT_EQ(letters, want) << language;
        // A line that fits is laid out as before.
        EXPECT_NE(std::find(lines.begin(), lines.end(), language == 0 ? "  Short  Fits." : "  Court  Tient."),
                  lines.end());
    }
}

TEST_F(ListElementsTest, TermsTitlesAndReferencesLongerThanAPrivateLineKeepEveryWord) {
    // A term, title or reference heading is rendered apart before it runs
    // into its text; one of more than 640 characters keeps all of them.
    std::string words;
    std::string letters;
    for (int i = 0; i < 220; ++i) {
        words += "w" + std::to_string(i) + " ";
        letters += "w" + std::to_string(i);
    }
    struct Case {
        const char* list;
        const char* heading;
        const char* text;
    };
    const Case cases[] = {{"DL", "DT", "DD"},       {"VARL", "VAR", "DD"},      {"REFLIST", "REFHEAD", "REFTIT"},
                          {"SYML", "SYM", "DESC"}};
    for (const Case& c : cases) {
        const std::string sgml = std::string("<text><") + c.list + "><" + c.heading + "><eng>" + words + "</eng></" +
                                 c.heading + "><" + c.text + "><eng>zzend</eng></" + c.text + "></" + c.list +
                                 "></text>";
        const std::vector<std::string> lines = body(sgml);
        std::string got;
        for (const std::string& l : lines) {
            EXPECT_LE(l.size(), 72u) << c.heading << ": " << l;
            if (l.rfind("$LIST", 0) == 0) continue;
            for (char ch : l)
                if (ch != ' ' && ch != '.' && static_cast<unsigned char>(ch) != 0xCD) got += ch;
        }
        EXPECT_EQ(got, letters + "zzend") << c.heading;
    }
}

TEST_F(ListElementsTest, TermsOfOneTextAreLaidOutAsTheFormatterLeavesThem) {
    // A term whose run is one text becomes the run-in heading without the
    // formatter; a blank text before its run sends the same term through
    // the formatter.  Both must give the same lines, attributes included.
    const std::string room(640, 'x');
    const std::vector<std::string> terms = {
        "Bead.", "  Steel  studs  ", "\nTrim\n", "20&deg;C &frac12;", "10&nbsp;mm", room, room + " more", "",
    };
    const auto lines = [&](const std::string& list, const std::string& term, const std::string& lead, int language) {
        const std::string close = list == "DL" ? "DT" : "VAR";
        para = readPara("<para><title><eng>T</eng><fr>T</fr></title><text><" + list + "><" + close + ">" + lead +
                        "<eng>" + term + "</eng><fr>" + term + "</fr></" + close + "><DD><eng>Its definition, long "
                        "enough to wrap beside the term onto a second line of the list.</eng><fr>Sa d&eacute;finition."
                        "</fr></DD><" + close + "><eng>" + term + "</eng></" + close + "><DD><eng>Two.</eng></DD></" +
                        list + "></text></para>");
        EXPECT_TRUE(para);
        std::vector<std::string> out;
        if (!para) return out;
        {
            // The first term is taken directly without the blank (unless it
            // is empty or too long for that), through the formatter with it.
            auto* text = asTag(para->children()->tail());
            auto* dl = text ? asTag(text->children()->head()) : nullptr;
            auto* dt = dl ? asTag(dl->children()->head()) : nullptr;
            EXPECT_TRUE(dt) << term;
            std::string_view chars;
            formatter().reset();
            const bool direct = lead.empty() && !term.empty() && term.size() <= room.size();
            if (dt) {
                EXPECT_EQ(EFText::runsRenderedDirectly(*dt, language, chars), direct) << list << " " << term.size();
            }
        }
        format(*para, language);
        for (const RecordedLine& l : recorded)
            out.push_back(std::to_string(l.start) + ":" + std::to_string(l.endFlag) + ":" + l.chars + "|" + l.attrs);
        return out;
    };
    for (const std::string list : {"DL", "VARL"}) {
        for (const std::string& term : terms) {
            for (const int language : {0, 1}) {
                const std::vector<std::string> direct = lines(list, term, "", language);
                const std::vector<std::string> formatted = lines(list, term, " ", language);
                EXPECT_FALSE(direct.empty());
                EXPECT_EQ(direct, formatted) << list << " " << term << " " << language;
            }
        }
    }
}

TEST_F(ListElementsTest, OrganisationListsKeepEveryNameAndAddress) {
    // An organisation's name is read with the front matter's orgname number;
    // inside an organisation list it is still the term of its address.
    struct Org {
        std::string name;
        std::string address;
    };
    std::string longName;
    std::string longAddress;
    for (int i = 0; i < 30; ++i) {
        longName += "n" + std::to_string(i) + " ";
        longAddress += "a" + std::to_string(i) + " ";
    }
    const Org orgs[] = {{"CSA", "Canadian Standards Association, Toronto"},
                        {"ASTM", "ASTM International, West Conshohocken, Pennsylvania, United States of America"},
                        {longName, longAddress},
                        {"ULC", "Underwriters Laboratories of Canada"}};
    std::string sgml = "<text><ORGLIST>";
    std::string want;
    for (const Org& o : orgs) {
        sgml += "<ORGNAME><eng>" + o.name + "</eng><fr>" + o.name + "</fr></ORGNAME><ORGADDR><eng>" + o.address +
                "</eng><fr>" + o.address + "</fr></ORGADDR>";
        for (char ch : o.name + o.address)
            if (ch != ' ') want += ch;
    }
    sgml += "</ORGLIST></text>";
    for (int language : {0, 1}) {
        listState().reset();
        const std::vector<std::string> lines = body(sgml, language);
        std::string got;
        for (const std::string& l : lines) {
            EXPECT_LE(l.size(), 72u) << language << ": " << l;
            if (l.rfind("$LIST", 0) == 0) continue;
            for (char ch : l)
                if (ch != ' ' && ch != '.') got += ch;
        }
        std::string wantNoDots;
        for (char ch : want)
            if (ch != '.') wantNoDots += ch;
        EXPECT_EQ(got, wantNoDots) << language;
        // A name runs in at the line start before its address.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1].rfind("CSA  Canadian Standards Association, Toronto ...", 0), 0u) << lines[1];
        EXPECT_EQ(listState().nesting(), 0);
    }
}

TEST_F(ListElementsTest, RevisionTitleFillStaysOnItsOwnLine) {
    // The centred title is filled with double rules on both sides; nothing
    // of the fill is left behind for the lines that follow it.
    const std::string sgml =
        "<text><REVLIST><REVTTL><eng>Revisions</eng><fr>R&eacute;visions</fr></REVTTL>"
        "<REVH><eng>2005</eng><fr>2005</fr></REVH><REVI><eng>First issue.</eng><fr>Premi&egrave;re.</fr></REVI>"
        "<REVH><eng>2010</eng><fr>2010</fr></REVH><REVI><eng>Second issue.</eng><fr>Deuxi&egrave;me.</fr></REVI>"
        "</REVLIST><eng>After the list a paragraph long enough to wrap over more than one line of the output, "
        "so that a later line reaches past the end of the title line.</eng>"
        "<fr>Apr&egrave;s la liste un paragraphe assez long pour passer sur plus d'une ligne de la sortie, "
        "pour qu'une ligne suivante d&eacute;passe la fin de la ligne du titre.</fr></text>";
    // Each line is checked as it leaves: no cell of the line past its used
    // part may hold anything.  Emptying a line blanks only the used part
    // (and, in steps of eight, a little more), so a fill cell left there
    // would otherwise be seen only in a later line.
    struct CheckedCallback : RecordingCallback {
        int formattedLine(int lineCode, std::span<const Cell> line, int start, int length, int endFlag) override {
            const LineBuffer& running = formatter().line();
            for (int i = std::max(running.used, 0); i < running.capacity(); ++i) {
                const Cell& c = running.cells[static_cast<std::size_t>(i)];
                if (!(c == Cell{}))
                    ADD_FAILURE() << "cell " << i << " past the " << running.used << " used holds "
                                  << static_cast<int>(c.ch);
            }
            return RecordingCallback::formattedLine(lineCode, line, start, length, endFlag);
        }
    };
    for (int language : {0, 1}) {
        listState().reset();
        para = readPara("<para><title><eng>T</eng><fr>T</fr></title>" + sgml + "</para>");
        ASSERT_TRUE(para);
        CheckedCallback out;
        formatter().reset();
        para->outputTo(language, out);
        formatter().endParagraph(out);
        recorded = out.lines;
        const std::string title = std::string(31, ' ') + (language == 0 ? "Revisions" : "R\x82visions") + " " +
                                  std::string(21, '\xCD');
        int titles = 0;
        std::string words;
        for (const RecordedLine& l : recorded) {
            EXPECT_LE(l.length, 72) << language << ": " << l.chars;
            if (l.chars == title) {
                ++titles;
                continue;
            }
            EXPECT_EQ(l.chars.find('\xCD'), std::string::npos) << language << ": " << l.chars;
            std::string line = l.chars;
            line.erase(0, line.find_first_not_of(' '));
            words += line + " ";
        }
        EXPECT_EQ(titles, 1) << language;
        const std::string last = language == 0 ? "the end of the title line." : "la fin de la ligne du titre.";
        const std::string first = language == 0 ? "After the list a paragraph" : "Apr\x8As la liste un paragraphe";
        EXPECT_NE(words.find(first), std::string::npos) << words;
        EXPECT_NE(words.find(last), std::string::npos) << words;
    }
}

TEST_F(ListElementsTest, FormCommandsAreWrittenOnlyAtTheOutside) {
    RecordingCallback out;
    formatter().reset();
    writeListCommand(nullptr, true, kFormCommand, out);
    writeListCommand(nullptr, true, kFormCommand, out);
    writeListCommand(nullptr, false, kFormCommand, out);
    writeListCommand(nullptr, true, kTableCommand, out);
    writeListCommand(nullptr, false, kTableCommand, out);
    writeListCommand(nullptr, false, kFormCommand, out);
    std::vector<std::string> lines;
    for (const RecordedLine& l : out.lines)
        if (!l.chars.empty()) lines.push_back(l.chars);
    EXPECT_EQ(lines, (std::vector<std::string>{"$FORM 1", "$TABLE 2", "$TABLEEND 2", "$FORMEND 1"}));
    EXPECT_EQ(listState().nesting(), 0);
}

// ---------------------------------------------------------------- running text

TEST_F(ListElementsTest, FractionsTermsAndInstructionsSitInRunningText) {
    auto text = readTree(
        "<text><eng>Use <frac><nu>1</nu><de>2</de></frac> in, <frac><nu> a+b </nu><de>2</de></frac> or "
        "<frac><nu>x</nu><de>4</de></frac>, <frac><nu>3</nu><nu></nu><de>8</de><p>16</p></frac> and "
        "<frac></frac>; word<PISPEC></PISPEC>join</eng></text>");
    ASSERT_TRUE(text);
    EXPECT_EQ(formatJoined(*text), "Use 1 / 2 in, (a+b) / 2 or (x) / 4, 3 / 16 and  / ; wordjoin|");

    // An instruction at the start of a line adds nothing.
    text = readTree("<text><PISPEC></PISPEC><eng>start</eng></text>");
    ASSERT_TRUE(text);
    EXPECT_EQ(formatJoined(*text), "start|");

    // A term keeps its text in the term attribute.
    open("<TERM>stud</TERM>");
    int start = 0;
    int number = 0;
    ASSERT_TRUE(sgmlParser().nextTag(start, number));
    sgmlParser().pending().clearText();
    Term term(tagnum::kTERM, nullptr);
    RecordingCallback out;
    Formatter& f = formatter();
    f.reset();
    f.beginTextRun("Fasten each", f.textAttr(), nullptr, 0, out);
    term.outputTo(0, out);
    f.beginTextRun("twice.", f.textAttr(), nullptr, 0, out);
    f.endParagraph(out);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0].chars, "Fasten each stud twice.");
    EXPECT_EQ(out.lines[0].attrs.substr(12, 4), "\x30\x30\x30\x30");
    EXPECT_EQ(out.lines[0].attrs.substr(17, 5), "\x10\x10\x10\x10\x10");
    EXPECT_EQ(f.textAttrDepth(), 0);
}

// ---------------------------------------------------------------- broken input

TEST_F(ListElementsTest, MalformedAndDeepListsOutputWithoutStopping) {
    std::string deep = "<text>";
    for (int i = 0; i < 25; ++i) deep += "<OL><LI><eng>level " + std::to_string(i) + " with some words to wrap</eng>";
    std::string wide = "<text>";
    for (int i = 0; i < 12; ++i) wide += "<UOL><LI><DL><DT><eng>t</eng></DT><DD><eng>d</eng>";
    const std::string cases[] = {
        deep,
        wide,
        "<text><OL><LI><OL></OL></LI><LI><table><tgroup cols=2></tgroup></table></LI></OL></text>",
        "<text><DL><DD><eng>no term</eng></DD><DT><eng>no definition</eng></DT></DL>"
        "<REFLIST><REFREF></REFREF><REVTTL></REVTTL></REFLIST><SYML><SYM></SYM></SYML></text>",
        "<text><frac><nu><frac><nu>1</nu></frac></nu><de>(</de></frac><PISPEC><PISPEC>x</text>",
    };
    for (const std::string& c : cases) {
        for (int language : {0, 1}) {
            listState().reset();
            const auto text = readTree(c);
            ASSERT_TRUE(text) << c.substr(0, 40);
            format(*text, language);
            EXPECT_EQ(listState().orderedIndent(), 0) << c.substr(0, 40);
            EXPECT_EQ(listState().nesting(), 0) << c.substr(0, 40);
            EXPECT_EQ(formatter().textAttrDepth(), 0) << c.substr(0, 40);
            for (const RecordedLine& l : recorded) EXPECT_LE(l.length, 123) << c.substr(0, 40);
        }
    }
}

}  // namespace
