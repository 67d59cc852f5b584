// Section roots, the section content (statistics, approval date, marker
// line, page header, filtering, SGML), and the front and back matter.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingOutput.h"
#include "SectionTestSupport.h"
#include "document/elements/KVTdesc.h"
#include "document/elements/Para.h"
#include "document/elements/Pubttl.h"
#include "document/elements/Sect.h"
#include "document/elements/SectCon.h"
#include "document/elements/TagTop.h"
#include "document/elements/Text.h"
#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/SgmlWriterSink.h"

namespace {

using sectiontest::SectionTest;

// Elements are built by reading from the one parser that sgmlParser() hands out, so a test first
// positions it with openAt and then constructs the element at once. Any other read between the two
// would take tokens the constructor needs.
class SectionElementsTest : public SectionTest {
protected:
    // Opens the text and reads tokens up to the start tag `tag`, whose
    // attributes are then pending.
    void openAt(std::string_view text, int tag) {
        open(text);
        SGMLParser& p = sgmlParser();
        int start = 0;
        int number = 0;
        while (p.nextTag(start, number)) {
            // End tags come back with start at 0, so a closing tag of the same number does not
            // stop the search.
            if (start && number == tag) {
                // Text read ahead of the tag is dropped so that the element does not take it for
                // its own. The attributes must stay, because the constructor called next still has
                // to read them.
                p.pending().clearText();
                return;
            }
            p.clearText();
        }
        // FAIL returns from the function it stands in and so needs one that returns void. That is
        // why the search is a helper of its own and not part of content(), which returns a
        // pointer.
        FAIL() << "no start tag " << tag;
    }

    // The root number goes straight to the SectCon constructor, so a test can choose the kind of
    // root without writing that root into its text.
    std::unique_ptr<SectCon> content(std::string_view text, int root = tagnum::kSect) {
        openAt(text, tagnum::kSectcon);
        return std::make_unique<SectCon>(tagnum::kSectcon, root, 0);
    }

    static std::string chars(const RecordedLine& l) { return l.chars; }
};

// A missing text shows as "<null>" and an empty one as "", so the tables below can tell the two
// apart and a null pointer never reaches std::string.
std::string view(const Text* t) { return t ? std::string(t->view()) : std::string("<null>"); }

// ---------------------------------------------------------------- roots

TEST_F(SectionElementsTest, RootReadsIdHeaderAndRevisionAndLeavesTheContent) {
    openAt("<sect id=\"S012345\" privpub=public><header><no>01 23 45</no>"
           "<title><eng>Doors</eng><fr>Portes</fr></title></header>"
           "<revstatu>first</revstatu><revstatu>second</revstatu>"
           "<header><no>01 23 46</no></header><sectcon>x</sectcon></sect>",
           tagnum::kSect);
    // The constructor itself reads the header and revision elements from the parser and stops in
    // front of sectcon.
    Sect root(tagnum::kSect);
    EXPECT_STREQ(root.id(), "S012345");
    EXPECT_EQ(root.kind(), Tag::kKindMajor);
    // A later header replaces what it holds and keeps the rest.
    EXPECT_EQ(view(root.number()), "01 23 46");
    EXPECT_EQ(view(root.englishTitle()), "Doors");
    EXPECT_EQ(view(root.frenchTitle()), "Portes");
    EXPECT_EQ(view(root.revision()), "second");

    // The section content is left for the caller, attributes and all.
    int start = 0;
    int number = 0;
    // If the constructor had read one tag too far, this call would return something inside or
    // after the content instead of its start tag.
    ASSERT_TRUE(sgmlParser().nextTag(start, number));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(number, tagnum::kSectcon);
}

TEST_F(SectionElementsTest, RootFollowedDirectlyByItsContentHasNoHeader) {
    openAt("<sectl3><sectcon></sectcon></sectl3>", tagnum::kSectl3);
    Sect root(tagnum::kSectl3);
    // Parts that were not in the text are null pointers, not empty texts, so callers have to check
    // before using them. The rewriting test further down shows that such a root still writes a
    // full set of empty header elements.
    EXPECT_EQ(root.id(), nullptr);
    EXPECT_EQ(root.number(), nullptr);
    EXPECT_EQ(root.englishTitle(), nullptr);
    EXPECT_EQ(root.frenchTitle(), nullptr);
    int start = 0;
    int number = 0;
    ASSERT_TRUE(sgmlParser().nextTag(start, number));
    EXPECT_EQ(number, tagnum::kSectcon);
}

// ---------------------------------------------------------------- content

TEST_F(SectionElementsTest, ContentCountsPrivacyByPartAndKindOfChild) {
    const auto con = content(
        "<sectcon><aprvldt>  2005-05-17  </aprvldt>"
        "<general>"
        "<para privpub=private><title><eng>A</eng></title><text>a</text></para>"
        "<para privpub=private><title><eng>B</eng></title><text>b</text></para>"
        "</general>"
        "<products><para privpub=public><title><eng>C</eng></title><text>c</text></para></products>"
        "<SpecNote privpub=public><text>n</text></SpecNote>"
        "<para privpub=private><title><eng>loose</eng></title></para>"
        "</sectcon>",
        tagnum::kSectl2);
    // The blanks around the date in the text are trimmed on both sides.
    EXPECT_EQ(view(con->approvalDate()), "2005-05-17");
    // The level follows from the root number passed to content(), here kSectl2, since the text
    // itself holds no root tag.
    EXPECT_EQ(con->level(), 2);

    const SectionStats& s = con->stats();
    EXPECT_EQ(s[SectionStats::kPart1][StatsKindRecord::kParagraphs].privateCount, 2);
    EXPECT_EQ(s[SectionStats::kPart2][StatsKindRecord::kParagraphs].publicCount, 1);
    EXPECT_EQ(s[SectionStats::kSpecNotes][StatsKindRecord::kSpecNotes].publicCount, 1);
    // The totals add the three PARTs and the notes; a para standing
    // directly in the content is a plain element and counts nowhere.
    const StatsKindRecord& totals = s[SectionStats::kTotals];
    // Part 1 gives 2 private paragraphs and the other parts give none, so the total is 2. It would
    // be 3 if the private para that stands loose at the end were counted.
    EXPECT_EQ(totals[StatsKindRecord::kParagraphs].privateCount, 2);
    EXPECT_EQ(totals[StatsKindRecord::kParagraphs].publicCount, 1);
    EXPECT_EQ(totals[StatsKindRecord::kSpecNotes].publicCount, 1);
    ASSERT_TRUE(con->children());
    // The loose para is the last child. Its class name shows that it was kept as a generic element
    // and not built as a Para, although its tag is the same.
    const Tag* loose = dynamic_cast<const Tag*>(con->children()->tail());
    ASSERT_TRUE(loose);
    EXPECT_STREQ(loose->className(), "Tag");
}

TEST_F(SectionElementsTest, ApprovalDateIsTheFirstNonEmptyTextOfTheLastDateElement) {
    struct Case {
        const char* sgml;
        const char* date;
    };
    // A blank or empty date element stores nothing, so in the fourth row the blank second element
    // leaves 2004-01-02 in place, while a filled one replaces it as in the third row. In the last
    // row "2004" belongs to a nested element and is passed over, which makes "x" the first text
    // directly inside the date.
    const Case cases[] = {
        {"<sectcon><aprvldt>   </aprvldt></sectcon>", "<null>"},
        {"<sectcon><aprvldt></aprvldt></sectcon>", "<null>"},
        {"<sectcon><aprvldt>2004-01-02</aprvldt><aprvldt>2006-07-08</aprvldt></sectcon>", "2006-07-08"},
        {"<sectcon><aprvldt>2004-01-02</aprvldt><aprvldt> </aprvldt></sectcon>", "2004-01-02"},
        {"<sectcon><aprvldt><p>2004</p>x</aprvldt></sectcon>", "x"},
    };
    for (const Case& c : cases) {
        const auto con = content(c.sgml);
        EXPECT_EQ(view(con->approvalDate()), c.date) << c.sgml;
    }
}

TEST_F(SectionElementsTest, ParagraphsCollectIntoTheContentsMapsPerLanguage) {
    const auto con = content(
        "<sectcon><execution><para><title><eng>A</eng></title><text>a</text></para></execution>"
        "<SpecNote><text>n</text></SpecNote></sectcon>");
    // The index is the language, 0 or 1. A value beyond that gives null instead of reading outside
    // the maps.
    EXPECT_EQ(con->referenceMap(2), nullptr);
    ASSERT_TRUE(con->referenceMap(0) && con->referenceMap(1));
    EXPECT_NE(con->referenceMap(0), con->referenceMap(1));
    EXPECT_EQ(con->standardsMap().userValue(), 0);

    std::vector<Para*> paras;
    // The cast is meant to match the para from the execution part as well as the spec note, which
    // makes two. Both stand in the content's own list of children, with no need to descend into
    // the part.
    for (const auto& node : *con->children())
        if (auto* p = dynamic_cast<Para*>(node.get())) paras.push_back(p);
    ASSERT_EQ(paras.size(), 2u);
    for (Para* p : paras) {
        // These compare addresses, not contents: the paragraphs point at the content's maps and
        // have no copies, so whatever one of them adds is seen by all.
        EXPECT_EQ(p->referenceMap(0), con->referenceMap(0));
        EXPECT_EQ(p->referenceMap(1), con->referenceMap(1));
        EXPECT_EQ(p->standardsMap(), &con->standardsMap());
    }
    // What a paragraph records lands in the map of its language; the
    // content deletes it with the maps.
    ASSERT_TRUE(paras[0]->addReferenceId(1, "09 29 00", nullptr, nullptr, 0));
    EXPECT_NE(paras[0]->addStandardReference("ASTM C1396", "ASTM", 0), 0);
    // The reference was added with language 1, so the map for language 0 stays empty. The
    // standards map is a single one for both languages.
    EXPECT_EQ(con->referenceMap(0)->count(), 0u);
    EXPECT_EQ(con->referenceMap(1)->count(), 1u);
    EXPECT_EQ(con->standardsMap().count(), 1u);
}

// ---------------------------------------------------------------- marker line and page header

TEST_F(SectionElementsTest, MarkerLineOpensTheSection) {
    const auto con = content("<sectcon></sectcon>");
    RecordingCallback cb;
    con->markerLine(1, "092116", cb);
    ASSERT_EQ(cb.lines.size(), 2u);

    const RecordedLine& marker = cb.lines[0];
    EXPECT_EQ(marker.start, 0);
    // The first 30 characters, 14 blanks, the mark at index 44 and a final NUL make 46.
    EXPECT_EQ(marker.length, 46);
    EXPECT_EQ(marker.endFlag, 1);
    // The NUL is appended as a counted string because a plain literal would end in front of it,
    // leaving the expected text one character short of 46.
    const std::string expected = std::string("\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!") + std::string(14, ' ') + "!" +
                                 std::string(1, '\0');
    EXPECT_EQ(marker.chars, expected);
    EXPECT_EQ(marker.attrs, std::string(46, '\x10'));

    const RecordedLine& top = cb.lines[1];
    EXPECT_EQ(top.length, 72);
    // The prefix with a six-digit number takes 13 characters, and 59 filler characters bring the
    // line to 72.
    EXPECT_EQ(top.chars, "A-QEL092116++" + std::string(59, '\xB6'));
    EXPECT_EQ(top.attrs, std::string(72, '\x80'));

    // The callback keeps adding to its list, so without this the indexes below would still find
    // the lines of the first call.
    cb.lines.clear();
    con->markerLine(0, "12345", cb);
    // Index 44 is the place that held '!' for a first argument of 1. It is blank for 0, and the
    // letters in front of the number change as well.
    EXPECT_EQ(cb.lines[0].chars[44], ' ');
    EXPECT_EQ(cb.lines[1].chars.substr(0, 12), "A-KVT12345++");
}

// The expected label column is 56 unless the text needs more than 16 characters, and then it moves
// left so that the line ends at 72. The 22 characters of "Section 01 11 31.05.02" start at 50, and
// the 18 of "Section 0111310502" at 54.
struct HeaderCase {
    const char* title;
    const char* number;
    int numberMode;
    std::size_t lineCount;
    bool truncated;
    const char* line1Right;  // the line's text from its label column
    int labelColumn;
};

TEST_F(SectionElementsTest, PageHeaderLaysOutTitleNumberAndPage) {
    const std::string longTitle =
        "Gypsum board assemblies with steel framing, acoustic insulation, sealants, trims and accessories for "
        "fire-rated partitions, ceilings and shaft walls of every kind";
    // The length matters for the last checks of the test, which tell the two truncated titles
    // apart by whether they have more or fewer than 100 characters.
    ASSERT_GE(longTitle.size(), 150u);
    // Mode 0 spaces out a six-digit number but leaves one of eight or ten digits as it is. Mode 3
    // groups all ten digits. Mode 2 shortens the label to "Sect", so that "Sect 01 11 31.05" still
    // fits into 16 characters. Titles that do not fit raise the line count from 3 to 5.
    const HeaderCase cases[] = {
        {"Doors Hung", "092116", 0, 3, false, "Section 09 21 16", 56},
        {"Doors", "12345", 0, 3, false, "Section   12345", 56},
        {longTitle.c_str(), "09211613", 0, 5, true, "Section 09211613", 56},
        {"Supercalifragilisticexpialidocious-and-more-words", "092116", 0, 5, true, "Section 09 21 16", 56},
        {"Doors", "0111310502", 3, 3, false, "Section 01 11 31.05.02", 50},
        {"Doors", "0111310502", 0, 3, false, "Section 0111310502", 54},
        {"Doors", "01113105", 2, 3, false, "Sect 01 11 31.05", 56},
        {"", "092116", 0, 3, false, "Section 09 21 16", 56},
    };
    const auto con = content("<sectcon></sectcon>");
    for (const HeaderCase& c : cases) {
        // The log is shared by all cases, so a note left from a truncated title would make the
        // next case look truncated too.
        log.lines.clear();
        RecordingCallback cb;
        con->pageHeader(0, c.number, c.title, "", 0, c.numberMode, cb);
        ASSERT_EQ(cb.lines.size(), c.lineCount) << c.title;
        EXPECT_EQ(log.contains("NOTE: section title does not fit in header, truncated."), c.truncated) << c.title;

        const RecordedLine& l1 = cb.lines[0];
        EXPECT_EQ(l1.chars.substr(0, 17), "Velmoran Regional");
        EXPECT_EQ(l1.chars.substr(static_cast<std::size_t>(c.labelColumn)), c.line1Right) << c.number;
        // The line ends with its label and is not padded: "Section   12345" has 15 characters and
        // ends at 71, one short of the full width.
        EXPECT_EQ(l1.length, c.labelColumn + static_cast<int>(std::string(c.line1Right).size()));
        EXPECT_EQ(cb.lines[1].chars.substr(static_cast<std::size_t>(c.labelColumn)), "Page  1");
        EXPECT_EQ(cb.lines[1].chars.substr(0, 19), "Master Construction");
        EXPECT_EQ(cb.lines[2].chars.substr(0, 13), "Specification");
        // The bound leaves out the last line, which carries a different attribute and is checked
        // separately.
        for (std::size_t i = 0; i + 1 < cb.lines.size(); ++i) {
            EXPECT_EQ(cb.lines[i].attrs, std::string(cb.lines[i].chars.size(), '\x10'));
            EXPECT_EQ(cb.lines[i].endFlag, 1);
        }
        // The last line is the underlined rule.
        const RecordedLine& last = cb.lines.back();
        EXPECT_EQ(last.length, 72);
        EXPECT_EQ(last.attrs, std::string(72, '\x80'));
        for (const RecordedLine& l : cb.lines) EXPECT_LE(l.length, 72);

        // The title stands at column 26, word-wrapped, never into the number's column.
        std::string shown;
        // The title's slot runs from column 26 to the label column, which is 30 characters for a
        // label at 56 and 24 for one at 50. The pieces are trimmed and joined with one blank,
        // which undoes the wrapping and allows a comparison with the original title.
        for (const RecordedLine& l : cb.lines) {
            const std::string piece = l.chars.substr(26, static_cast<std::size_t>(c.labelColumn - 26));
            EXPECT_EQ(piece.find_first_not_of(' ') == std::string::npos || piece[0] != ' ', true) << piece;
            // For a blank piece find_last_not_of returns npos, and npos + 1 wraps to 0, so the
            // result is an empty string.
            std::string trimmed = piece.substr(0, piece.find_last_not_of(' ') + 1);
            if (!trimmed.empty()) shown += (shown.empty() ? "" : " ") + trimmed;
        }
        if (!c.truncated) { EXPECT_EQ(shown, c.title); }
        // rfind with position 0 matches at the very start only, so what is shown must be the
        // beginning of the title, with nothing skipped or changed.
        if (c.truncated && std::string(c.title).size() > 100) { EXPECT_EQ(longTitle.rfind(shown, 0), 0u) << shown; }
        // The other truncated title is a single word of 49 characters. It cannot be wrapped into a
        // slot of 30, and none of it is printed.
        if (c.truncated && std::string(c.title).size() < 100) { EXPECT_EQ(shown, ""); }
    }
}

TEST_F(SectionElementsTest, PageHeaderShowsTheRevisionDateOnItsRule) {
    struct Case {
        const char* revision;
        int dateMode;
        const char* shown;  // empty: nothing, with the notes logged
    };
    // With mode 1 a date after 2007-03-31 is shown as 2007-03-31, and an earlier one stays as it
    // is. Mode 0 shows the date unchanged. A longer text is cut to its first 10 characters, while
    // one of 8 characters is refused and logged.
    const Case cases[] = {
        {"2008-01-01", 1, "2007-03-31"},
        {"2007-03-31", 1, "2007-03-31"},
        {"2005-06-30", 1, "2005-06-30"},
        {"20050630", 1, ""},
        {"2005-06-30 extra", 0, "2005-06-30"},
        {"2008-01-01", 0, "2008-01-01"},
    };
    const auto con = content("<sectcon></sectcon>");
    for (const Case& c : cases) {
        log.lines.clear();
        RecordingCallback cb;
        con->pageHeader(0, "092116", "Doors", c.revision, c.dateMode, 0, cb);
        ASSERT_EQ(cb.lines.size(), 3u);
        const RecordedLine& rule = cb.lines[2];
        const std::string shown(c.shown);
        if (shown.empty()) {
            // A refused date leaves all 16 columns from 56 to 71 blank, with no filler. An
            // accepted one takes 10 of them and leaves 6 for the filler.
            EXPECT_EQ(rule.chars.substr(56), std::string(16, ' ')) << c.revision;
            EXPECT_TRUE(log.contains("NOTE: section date format is non-standard,"));
            EXPECT_TRUE(log.contains("         expected len 10, found len 8."));
        } else {
            EXPECT_EQ(rule.chars.substr(56, shown.size()), shown) << c.revision;
            // Past the date the rule goes on in filler characters.
            EXPECT_EQ(rule.chars.substr(56 + shown.size()), std::string(16 - shown.size(), '\xB6'));
            EXPECT_FALSE(log.contains("non-standard"));
        }
    }
}

// ---------------------------------------------------------------- formatted output

TEST_F(SectionElementsTest, FormattedContentLeavesOutNotesOfTheOtherPrivacyAndLooseElements) {
    const auto con = content(
        "<sectcon><general><para><title><eng>GENERAL ITEMS</eng></title>"
        "<SubPara><text><eng>Body text.</eng></text></SubPara></para></general>"
        "<SpecNote privpub=public><text><eng>PUBNOTE</eng></text></SpecNote>"
        "<SpecNote><text><eng>PLAINNOTE</eng></text></SpecNote>"
        "<sndesc privpub=private><text><eng>PRIVNOTE</eng></text></sndesc>"
        "<text privpub=public><eng>PUBTEXT</eng></text>"
        "<para><title><eng>LOOSE</eng></title><text><eng>LOOSETEXT</eng></text></para>"
        "</sectcon>");
    // The privacy is set after the content has been read, so the filter works on output. The tree
    // holds all the notes, whatever the setting.
    sgmlParser().options().privacy = Tag::kPrivate;
    RecordingCallback cb;
    con->outputSectionTo(0, "092116", "Doors", "", 0, 0, cb);
    // The line ends keep a search from matching text that only comes together where two lines
    // meet.
    std::string all;
    for (const RecordedLine& l : cb.lines) all += l.chars + "\n";
    // This heading does not stand in the text. It is produced for the general element.
    EXPECT_NE(all.find("PART 1 - GENERAL"), std::string::npos);
    EXPECT_NE(all.find("Body text."), std::string::npos);
    // A note without a privpub attribute belongs to neither side and is printed under either
    // setting checked here.
    EXPECT_NE(all.find("PLAINNOTE"), std::string::npos);
    EXPECT_NE(all.find("PRIVNOTE"), std::string::npos);
    EXPECT_EQ(all.find("PUBNOTE"), std::string::npos);
    EXPECT_EQ(all.find("PUBTEXT"), std::string::npos);
    EXPECT_EQ(all.find("LOOSE"), std::string::npos);
    // Two public children are left out, the note and the text, but this counter takes in just the
    // note and so stands at 1.
    EXPECT_EQ(sgmlParser().options().skipped[12], 1);  // the spec notes left out
    EXPECT_EQ(formatter().paraDefDepth(), 0);
}

// ---------------------------------------------------------------- SGML

TEST_F(SectionElementsTest, RootIsRewrittenWithItsIdAndHeader) {
    struct Case {
        const char* sgml;
        int tag;
        const char* expected;
    };
    // The texts stop at the sectcon tag because the root reads no further. The revision in the
    // first row is read but does not appear in the rewritten root, and characters such as & and é
    // go out as entities again.
    const Case cases[] = {
        {"<sect id=\"S012345\"><header><no>01 23 45</no><title><eng>Doors &amp; Frames</eng>"
         "<fr>Portes &eacute;</fr></title></header><revstatu>r</revstatu><sectcon>",
         tagnum::kSect,
         "\r\n<sect ID=\"S012345\">\r\n<header>\r\n<no>01 23 45</no>\r\n<title>\r\n<eng>Doors &amp; Frames</eng>"
         "\r\n<fr>Portes &eacute;</fr>\r\n</title>\r\n</header>"},
        // No id: no attribute at all, rather than an empty one.
        {"<sectl2><sectcon>", tagnum::kSectl2,
         "\r\n<sectl2>\r\n<header>\r\n<no>\r\n</no>\r\n<title>\r\n<eng>\r\n</eng>\r\n<fr>\r\n</fr>\r\n</title>"
         "\r\n</header>"},
    };
    for (const Case& c : cases) {
        openAt(c.sgml, c.tag);
        Sect root(c.tag);
        // The buffer has to be opened before the root is written, since the result is read back
        // from it. It is dropped at the end of each round so that the next case begins with an
        // empty one.
        outputWriters().target().startBuffer();
        root.writeSgmlTo(sgmlWriterSink(), false);
        EXPECT_EQ(outputWriters().target().takeBuffer(), c.expected);
        outputWriters().target().dropBuffer();
    }
}

TEST_F(SectionElementsTest, ContentIsRewrittenWithEveryChildInOrder) {
    const auto con = content(
        "<sectcon><aprvldt>2005-05-17</aprvldt>lead &lt; x<figure>f</figure>"
        "<SpecNote><text>n</text></SpecNote></sectcon>");
    outputWriters().target().startBuffer();
    // The number and title passed here leave no trace in the result, which begins directly with
    // the sectcon tag.
    con->writeSgmlSectionTo("092116", "Doors", "", sgmlWriterSink());
    const std::string out = outputWriters().target().takeBuffer();
    outputWriters().target().dropBuffer();
    // The date tag is written in capitals although the text has it in small letters, while figure
    // keeps its spelling. The lead text stays between the two, with its < escaped again.
    EXPECT_EQ(out.rfind("\r\n<sectcon>\r\n<APRVLDT>2005-05-17</APRVLDT>lead &lt; x\r\n<figure>f</figure>", 0), 0u)
        << out;
    const std::size_t note = out.find("<SpecNote>");
    ASSERT_NE(note, std::string::npos) << out;
    EXPECT_NE(out.find(">n<", note), std::string::npos) << out;
    // The line break and the closing tag are 2 + 10 = 12 characters, so nothing may follow them.
    EXPECT_EQ(out.substr(out.size() - 12), "\r\n</sectcon>");
}

// ---------------------------------------------------------------- front and back matter

TEST_F(SectionElementsTest, FrontMatterReadsItsPartsIntoTheirClasses) {
    openAt("<front>intro<pubttl>Title</pubttl><KVTdesc><orgname>Org</orgname><city>C</city></KVTdesc>"
           "<foo>x</foo><LoA>a</LoA></front>",
           tagnum::kFront);
    TagTop front(tagnum::kFront);
    ASSERT_TRUE(front.children());
    std::vector<std::string> classes;
    for (const auto& node : *front.children()) classes.emplace_back(node->className());
    // An unknown element such as foo becomes a generic Tag, and LoA is read into the class that
    // reports itself as LoR. Loose text in front of the first element becomes a child of its own.
    EXPECT_EQ(classes, (std::vector<std::string>{"Text", "Pubttl", "KVTdesc", "Tag", "LoR"}));
    const auto* desc = dynamic_cast<const KVTdesc*>(front.children()->at(2));
    ASSERT_TRUE(desc && desc->children());
    EXPECT_EQ(desc->children()->size(), 2u);  // orgname and city stay generic children

    // Formatted, the organisation block prints nothing.
    openAt("<bm><KVTdesc><orgname>Org</orgname></KVTdesc></bm>", tagnum::kBackMatter);
    // The same class reads front and back matter, and the tag number it is given tells them apart.
    TagTop back(tagnum::kBackMatter);
    RecordingCallback cb;
    back.outputTo(0, cb);
    for (const RecordedLine& l : cb.lines) EXPECT_EQ(l.chars.find("Org"), std::string::npos);

    openAt("<front>Some words<pubttl>Title</pubttl></front>", tagnum::kFront);
    TagTop words(tagnum::kFront);
    RecordingCallback printed;
    // Text and title do reach the output here, unlike the organisation block above, so the silence
    // there belongs to KVTdesc and not to TagTop as a whole.
    words.outputTo(0, printed);
    std::string all;
    for (const RecordedLine& l : printed.lines) all += l.chars;
    EXPECT_NE(all.find("Some words"), std::string::npos);
    EXPECT_NE(all.find("Title"), std::string::npos);
}

}  // namespace
