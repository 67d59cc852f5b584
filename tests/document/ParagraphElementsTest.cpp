// Paragraph elements: numbering and labels, reading and renumbering,
// titles, the formatted, flat and SGML outputs, the privacy filter at every
// depth, the standard and section references collected, and broken input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParagraphTestSupport.h"
#include "RecordingOutput.h"
#include "common/RefIDElem.h"
#include "common/RefIDItemInstance.h"
#include "common/StandSummElem.h"
#include "document/formatter/FormatRenderedStandard.h"
#include "document/formatter/RenderApart.h"
#include "document/output/PlainOptions.h"
#include "document/parser/PrivacyFilter.h"

namespace {

using paratest::ParagraphTest;
using parsertest::shape;

// Records SGML events and flat records as short texts.
class EventLog : public OutputCallback {
public:
    // Tags are written by number, as in <39 id=S2>, text in quotes and other events as # with
    // their number. The text of a text event arrives in the name argument, and a missing one is
    // shown as ''.
    int sgmlEvent(int event, int tagNumber, std::optional<std::string_view> name,
                  std::optional<std::string_view> value) override {
        std::string e;
        if (event == kStartTag) {
            e = "<" + std::to_string(tagNumber);
            if (name) e += " " + std::string(*name);
            if (value) e += "=" + std::string(*value);
            e += ">";
        } else if (event == kEndTag) {
            e = "</" + std::to_string(tagNumber) + ">";
        } else if (event == kText) {
            e = "'" + std::string(name.value_or("")) + "'";
        } else {
            e = "#" + std::to_string(event);
        }
        events.push_back(e);
        return 0;
    }
    // A kind in brackets marks the start of a record, and a null kind adds to the one before. The
    // slash stands for the end of a line, so a bare "/" is an empty line.
    int flatRecord(const FlatKindRecord* kind, std::optional<std::string_view> text, int newline) override {
        std::string r = kind ? "[" + std::to_string(kind->kind) + "]" : "";
        if (text) r += std::string(*text);
        if (newline) r += "/";
        events.push_back(r);
        return 1;
    }
    // Nothing is put between the events, so a joined text shows their order but not where one
    // record's text stops and the next begins.
    std::string joined() const {
        std::string all;
        for (const auto& e : events) all += e;
        return all;
    }
    std::vector<std::string> events;
};

class ParagraphElementsTest : public ParagraphTest {
protected:
    // A paragraph of no content at a place in the outline: `numbers` of its
    // parent's record (depth = their count - 1), then its own index.
    std::unique_ptr<Para> placed(std::vector<int> numbers, int index) {
        open("");
        NumberingRecord record;
        record.depth = static_cast<int>(numbers.size()) - 1;
        for (std::size_t i = 0; i < numbers.size(); ++i) record.numbers[i] = numbers[i];
        // The maps of the fixture are passed in, so that references added to this paragraph can be
        // looked up in sections afterwards.
        return std::make_unique<Para>(tagnum::kPara, nullptr, record, index, &sections.standards,
                                      sections.referenceMaps());
    }

    // Null means no children or a child of another class. The index is not checked, and it counts
    // children of all kinds, texts included. Subparagraphs and notes come back as Para too.
    static Para* paraAt(const Tag& tag, std::size_t i) {
        return tag.children() ? dynamic_cast<Para*>(tag.children()->at(i)) : nullptr;
    }
};

// Indents are columns counted from 1, so 22 means 21 blanks in front. In these cases numbered
// paragraphs begin at 22, 27 and 32 as the depth goes from 2 to 4, and at depth 2 later lines
// stand 5 columns deeper than the first. Index 0, the place of a note, keeps 22 for both at each
// depth tried.
TEST_F(ParagraphElementsTest, NumbersLabelsIndentsAndBlankLinesFollowDepthAndIndex) {
    struct Case {
        std::vector<int> parent;
        int index;
        const char* number;
        const char* label;
        int first, later, nesting, outline, blanks;
    };
    // At the top the index chooses a word: 2 is PRODUCTS, and 7 has no name. An index of 120 is
    // too long for the number, which shows XX, while the label shows 99 and so keeps its five
    // characters.
    const Case cases[] = {
        {{}, 0, "SpecNote", ".0   ", 22, 22, 1, 1, 1},
        {{}, 2, "PRODUCTS", ".2   ", 1, 1, 0, 0, 2},
        {{}, 7, "UNKNOWN", ".7   ", 1, 1, 0, 0, 2},
        {{2}, 4, "2.4", ".4   ", 53, 53, 0, 0, 3},
        {{1}, 0, "1.0", ".0   ", 22, 22, 0, 0, 1},
        {{2, 4}, 1, "2.4.1", ".1   ", 22, 27, 1, 2, 1},
        {{2, 4}, 0, "2.4.0", ".0   ", 22, 22, 1, 1, 1},
        {{2, 4, 1}, 120, "2.4.1.XX", ".99  ", 27, 27, 2, 2, 0},
        {{2, 4, 1}, 0, "2.4.1.0", ".0   ", 22, 22, 1, 1, 1},
        {{3, 1, 1, 1}, 12, "3.1.1.1.12", ".12  ", 32, 32, 3, 3, 0},
    };
    for (const Case& c : cases) {
        const auto para = placed(c.parent, c.index);
        // Starts with a text of its own to prove that numberText replaces what is there and does
        // not add to it.
        std::string number = "untouched";
        para->numberText(number);
        std::string label;
        para->label(label);
        const std::string where = number;
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(label, c.label) << where;
        EXPECT_EQ(para->firstIndent(), c.first) << where;
        EXPECT_EQ(para->laterIndent(), c.later) << where;
        EXPECT_EQ(para->nestingLevel(), c.nesting) << where;
        EXPECT_EQ(para->outlineLevel(), c.outline) << where;
        EXPECT_EQ(para->blankLines(), c.blanks) << where;
        EXPECT_EQ(para->depth(), static_cast<int>(c.parent.size())) << where;
    }

    // Nesting beyond the record's ten numbers stays on its last level.
    const auto deep = placed({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 5);
    // The parent record already uses depth 9, so this paragraph would be at 10. It is held at 9
    // and a message goes to the log.
    EXPECT_EQ(deep->depth(), NumberingRecord::kMaxDepth);
    EXPECT_TRUE(log.contains("nested deeper than 9"));
}

TEST_F(ParagraphElementsTest, ReadingKeepsOnlyParagraphsWithContentAndNumbersThemInOrder) {
    const auto part = readPara(
        "<general>"
        "<para><title><eng>First</eng></title></para>"
        "<para><title></title><text></text></para>"  // nothing in it: dropped
        "<para><text><eng>third</eng></text><SubPara><text><eng>a</eng></text></SubPara><SubPara></SubPara>"
        "<SubPara><text><eng>b</eng></text></SubPara></para>"
        "<SpecNote><text><eng>note</eng></text></SpecNote>"
        "<infosht>x</infosht>"
        "</general>");
    ASSERT_TRUE(part);
    // Expected shape of the tree. The first PARA is bare because its title is not among its
    // children, and neither the empty paragraph nor the empty subparagraph is there.
    EXPECT_EQ(shape(*part),
              "GENERAL(PARA,PARA(TEXT(ENG('third')),SUBPARA(TEXT(ENG('a'))),SUBPARA(TEXT(ENG('b')))),"
              "SPECNOTE(TEXT(ENG('note'))),INFOSHT('x'))");
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < 3; ++i) {
        std::string n;
        paraAt(*part, i)->numberText(n);
        numbers.push_back(n);
    }
    // A dropped paragraph uses up no number, so the third one in the input is 1.2. The note does
    // not count along with the articles and gets 0.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1.1", "1.2", "1.0"}));
    std::string n;
    // Child 0 is the TEXT element, so index 2 is the subparagraph with "b".
    paraAt(*paraAt(*part, 1), 2)->numberText(n);
    EXPECT_EQ(n, "1.2.2");  // the empty subparagraph gave its number on
    EXPECT_EQ(part->partNumber(), 1);
    // A subparagraph knows its part as well, through the numbers handed down from GENERAL.
    EXPECT_EQ(paraAt(*paraAt(*part, 1), 1)->partNumber(), 1);
    EXPECT_EQ(dynamic_cast<SpecNote*>(paraAt(*part, 2))->noteKind(), SpecNote::kNote);
    // infosht is read as a generic element inside a PART.
    EXPECT_EQ(std::string(part->children()->at(3)->className()), "Tag");
    EXPECT_EQ(paraAt(*part, 0)->children(), nullptr);  // a title alone is not a child
}

// Blanks around a title go and runs of blanks inside become one, separately for each language. An
// entity arrives as one byte, é as 0x82, the place it has in code pages 437 and 850.
TEST_F(ParagraphElementsTest, TitlesAreRenderedPerLanguageTrimmedAndSqueezed) {
    const auto para = readPara(
        "<para><title>  <eng>  Cast-in-Place    Concrete </eng><fr>B&eacute;ton   coul&eacute; </fr></title>"
        "<text><eng>x</eng></text></para>");
    ASSERT_TRUE(para && para->englishTitle() && para->frenchTitle());
    EXPECT_EQ(para->englishTitle()->view(), "Cast-in-Place Concrete");
    EXPECT_EQ(para->frenchTitle()->view(), "B\x82ton coul\x82");
    ASSERT_TRUE(para->titleElements());
    EXPECT_EQ(para->titleElements()->size(), 1u);

    // Notes start with their own titles; a rendered title replaces them,
    // an empty one does not.
    const auto note = readPara("<snenv><title><fr>Note</fr></title><text><eng>x</eng></text></snenv>");
    ASSERT_TRUE(note && note->englishTitle() && note->frenchTitle());
    EXPECT_EQ(note->englishTitle()->view(), "SPEC NOTE");
    EXPECT_EQ(note->frenchTitle()->view(), "Note");
    EXPECT_EQ(dynamic_cast<SpecNote*>(note.get())->noteKind(), SpecNote::kEnvironmental);
}

// Titles of one text per language are read without rendering them apart;
// whatever way a title is read, it is what rendering its element gives,
// and the privacy filter is asked as often.
TEST_F(ParagraphElementsTest, TitlesReadDirectlyEqualTheirRendering) {
    // Shapes of title that a direct reading could get wrong: one language missing or given twice,
    // text outside a language, markup inside, filler bytes, marks on single runs, and lengths of
    // 639 and 700 characters.
    const std::string titles[] = {
        "<eng>Finishing</eng><fr>Finition</fr>",
        "<eng>  Two   words  </eng><fr></fr>",
        "<fr>Seulement</fr>",
        "plain text",
        "plain <eng>and English</eng>",
        "<eng>A</eng><eng>B</eng><fr>C</fr>",
        "<eng>A <sup>2</sup></eng><fr>x</fr>",
        "<eng>\xB7 line \xB6" "filler\xB6</eng><fr>\xFA\xFA" "dur</fr>",
        "<eng privpub=private>Private</eng><fr privpub=public>Public</fr>",
        "<eng privpub=public>Public</eng><eng privpub=private>Private</eng>",
        "<eng></eng><fr>x</fr>",
        "",
        "<eng>" + std::string(700, 'W') + "</eng><fr>" + std::string(639, 'w') + "</fr>",
    };
    for (const std::string& title : titles) {
        for (const std::string& mark : {std::string(), std::string(" privpub=private")}) {
            for (const int privacy : {0, Tag::kPrivate, Tag::kPublic}) {
                const std::string sgml =
                    "<para><title" + mark + ">" + title + "</title><text><eng>x</eng></text></para>";
                // A reference to the parser's own counters, so it goes on changing while the title
                // is rendered below. The copy in whileRead keeps them as they were after reading.
                auto& skipped = sgmlParser().options().skipped;
                const auto para = readPara(sgml, privacy);  // opening counts from 0
                const std::remove_reference_t<decltype(skipped)> before{};
                ASSERT_TRUE(para) << sgml;
                const auto whileRead = skipped;
                // Reading a title directly still keeps its element, otherwise there would be
                // nothing to render for the comparison.
                ASSERT_TRUE(para->titleElements() && para->titleElements()->size() == 1u) << sgml;
                CObject& element = *para->titleElements()->head();
                for (const int language : {0, 1}) {
                    // A fresh line for each language, so that nothing of the first is left in the
                    // second.
                    LineBuffer line(LineBuffer::kPrivateCells);
                    renderApart(element, line, language, plainOptions());
                    const Text* read = para->titleFor(language);
                    // A paragraph without a title in this language has a null Text, which counts
                    // as equal to an empty rendering.
                    EXPECT_EQ(read ? std::string(read->view()) : std::string(), renderedTitle(line))
                        << sgml << " language " << language << " privacy " << privacy;
                }
                // Rendering both languages has to add to each counter exactly what reading added.
                // If reading counted 1 from zero, rendering must bring it to 2.
                for (std::size_t i = 0; i < skipped.size(); ++i)
                    EXPECT_EQ(skipped[i] - whileRead[i], whileRead[i] - before[i]) << sgml << " privacy " << privacy;
            }
        }
    }
    // The last round leaves the public selection in force, so it is set back to 0, which leaves
    // nothing out.
    sgmlParser().options().privacy = 0;
}

TEST_F(ParagraphElementsTest, ArticleHeadingRunsIntoItsFirstSubparagraph) {
    const auto part = readPara(
        "<general><para><title><eng>Scope</eng></title>"
        "<SubPara><text><eng>Work includes supply.</eng></text></SubPara>"
        "<SubPara><text><eng>Second subparagraph long enough to be wrapped onto a line of its own by the "
        "formatter.</eng></text></SubPara></para></general>");
    ASSERT_TRUE(part);
    const auto lines = format(*part);
    // "1.1 Scope" has 9 characters and 12 blanks follow, so ".1" stands in column 22, right above
    // ".2". The wrapped line has 26 blanks and begins in column 27, under the text and not under
    // the label.
    const std::vector<std::string> expected = {
        "", "", "PART 1 - GENERAL", "", "", "",
        "1.1 Scope            .1   Work includes supply.", "",
        "                     .2   Second subparagraph long enough to be wrapped",
        "                          onto a line of its own by the formatter.",
    };
    // An ASSERT, because the checks below index into the recorded lines and need them to be there.
    ASSERT_EQ(lines, expected);
    // The PART heading and the article heading carry their attributes; the
    // article heading is underlined up to the tab column.
    EXPECT_EQ(recorded[2].attrs, std::string(16, '\x9E'));
    // The text of a line starts at cell 51, and a blank lead is counted back from there. The
    // heading line has no lead and starts at 51, while the wrapped line has 26 blanks and starts
    // at 25.
    EXPECT_EQ(recorded[6].start, 51);
    // The underline covers 19 cells, the 9 of "1.1 Scope" and 10 more. Cell 19 already has the
    // attribute of the gap before the label.
    EXPECT_EQ(recorded[6].attrs.substr(0, 19), std::string(19, '\x80'));
    EXPECT_EQ(recorded[6].attrs[19], '\x70');
    EXPECT_EQ(recorded[9].start, 51 - 26);

    // The same in French has the French headings.
    const auto french = format(*part, 1);
    ASSERT_GT(french.size(), 6u);
    EXPECT_EQ(french[2], "PARTIE 1 - GENERALITES");
    EXPECT_EQ(french[6].substr(0, 3), "1.1");  // no French title: "[Unknown]"
    // The English title is there, but it does not stand in for the missing French one.
    EXPECT_NE(french[6].find("[Unknown]"), std::string::npos);
}

TEST_F(ParagraphElementsTest, UntitledParagraphsAreNotedAndTwoPointOneIsLeftOut) {
    // 1.7 untitled: "[Unknown]" as heading, text on the heading line.
    std::string body = "<general>";
    // Six articles with a title alone still take the numbers 1.1 to 1.6, which makes the next one
    // 1.7.
    for (int i = 0; i < 6; ++i) body += "<para><title><eng>T</eng></title></para>";
    body += "<para><text><eng>Seventh.</eng></text></para></general>";
    const auto part = readPara(body);
    ASSERT_TRUE(part);
    const auto lines = format(*part);
    ASSERT_FALSE(lines.empty());
    // "1.7 [Unknown]" has 13 characters and 8 blanks follow, so the text begins in column 22,
    // where a label would stand.
    EXPECT_EQ(lines.back(), "1.7 [Unknown]        Seventh.");
    EXPECT_TRUE(notes.has("   NOTE: Paragraph '1.7' is missing a title."));

    // 2.1 untitled: no line at all, whatever it holds.
    const auto products = readPara("<products><para><text><eng>Hidden.</eng></text></para></products>");
    ASSERT_TRUE(products);
    auto* para = dynamic_cast<Para*>(products->children()->at(0));
    ASSERT_TRUE(para);
    // The rule goes by the number 2.1 and not by the lack of a title as such, since 1.7 above was
    // printed. The text is lost from the output, and the note, worded differently here, is what
    // tells of it.
    EXPECT_TRUE(format(*para).empty());
    EXPECT_TRUE(notes.has("   NOTE: Paragraph 2.1 is missing a title."));

    // A title-only article still prints its heading.
    const auto titled = readPara("<execution><para><title><eng>Scope</eng></title></para></execution>");
    ASSERT_TRUE(titled);
    const auto titledLines = format(*titled);
    ASSERT_FALSE(titledLines.empty());
    // With nothing after the heading the 10 cells up to the underline's end hold filler bytes,
    // where the heading above with text behind it showed blanks.
    EXPECT_EQ(titledLines.back(), std::string("3.1 Scope") + std::string(10, '\xB6'));
}

TEST_F(ParagraphElementsTest, PartOutputsItsParagraphsAndNotesOnly) {
    // Direct children of a PART that are not articles or plain notes. An sndesc is left out here
    // although it is output when formatted by itself.
    const auto part = readPara(
        "<general><SubPara><text><eng>stray</eng></text></SubPara>"
        "<text><eng>loose text</eng></text>"
        "<sndesc><text><eng>described</eng></text></sndesc>"
        "<SpecNote><title><eng>CAUTION</eng></title><text><eng>kept</eng></text></SpecNote>"
        "</general>");
    ASSERT_TRUE(part);
    const std::string all = formatJoined(*part);
    EXPECT_EQ(all.find("stray"), std::string::npos);
    EXPECT_EQ(all.find("loose"), std::string::npos);
    EXPECT_EQ(all.find("described"), std::string::npos);
    EXPECT_NE(all.find("CAUTION: kept"), std::string::npos);
    // The message gives the class and the tag number of the child left out, 39 for a SubPara.
    EXPECT_TRUE(notes.has("Part::outputTo PART 1 - GENERAL - UNEXPECTED CLASS/NUM SubPara 39"));
}

// A note's kind is put in front of its text in the output language. Each note is read by itself,
// and its text is given in both languages so that the wrong one would show.
TEST_F(ParagraphElementsTest, NotesShowTheirKindInTheOutputLanguage) {
    struct Case {
        const char* tag;
        int language;
        const char* text;
    };
    const Case cases[] = {
        {"SpecNote", 0, "SPEC NOTE: body"},
        {"SpecNote", 1, "REDACTEUR: corps"},
        {"sndesc", 0, "SPEC NOTE: DESCRIPTION: body"},
        {"sndesc", 1, "REDACTEUR: OBJET: corps"},
        {"snenv", 1, "REDACTEUR: PROTECTION DE L'ENVIRONNEMENT: corps"},
        {"snsupport", 0, "SPEC NOTE: SUPPORT: body"},
        {"snsupport", 1, "REDACTEUR: VALIDATION: corps"},
        {"infosht", 1, "REDACTEUR: INFORMATION: corps"},
    };
    for (const Case& c : cases) {
        const auto note = readPara(std::string("<") + c.tag + "><text><eng>body</eng><fr>corps</fr></text></" +
                                   c.tag + ">");
        ASSERT_TRUE(note) << c.tag;
        const auto lines = format(*note, c.language);
        ASSERT_FALSE(lines.empty()) << c.tag;
        // The last line is compared because blank lines may come before the note. The 21 blanks
        // are the indent of 22 counted from 1.
        EXPECT_EQ(lines.back(), std::string(21, ' ') + c.text) << c.tag << " " << c.language;
    }
}

// ---------------------------------------------------------------- privacy

// Every marked piece of this PART says which mark it has.
constexpr const char* kMarkedPart =
    "<general>"
    "<para privpub=private><title><eng>PRIVATE-A</eng></title><text><eng>x</eng></text></para>"
    "<para privpub=public><title><eng>Public article</eng></title>"
    "<SpecNote privpub=private><text><eng>PRIVATE-B</eng></text></SpecNote>"
    "<SubPara><text privpub=private><eng>PRIVATE-C</eng></text><text><eng>Open subparagraph</eng></text></SubPara>"
    "<SubPara privpub=private><text><eng>PRIVATE-D</eng></text></SubPara>"
    "<SubPara><text><eng>Choose <options privpub=private>PRIVATE-E</options>"
    "<action privpub=private>PRIVATE-F</action><p privpub=private>PRIVATE-G</p>"
    "<empty privpub=private><sup privpub=private>2PRIVATE</sup><options privpub=public>shown</options>"
    "</eng></text></SubPara>"
    "<para privpub=private><text><eng>PRIVATE-H</eng></text></para>"
    "<para><title><eng>Nested</eng></title><SubPara><text><eng>deep <eng privpub=private>PRIVATE-I</eng></eng>"
    "</text></SubPara></para>"
    "</para>"
    "<SpecNote privpub=public><text><eng>Public note</eng></text></SpecNote>"
    "<para><title><eng>Unmarked article</eng></title></para>"
    "</general>";

// Private text sits in articles, notes, subparagraphs, texts and inline elements, so a filter that
// is not asked at one of these depths lets a "PRIVATE" through.
TEST_F(ParagraphElementsTest, PublicCopyHoldsNoPrivateTextFromAnywhereInTheTree) {
    const auto part = readPara(kMarkedPart, Tag::kPublic);
    ASSERT_TRUE(part);
    const std::string formatted = formatJoined(*part);
    EXPECT_EQ(formatted.find("PRIVATE"), std::string::npos) << formatted;
    for (const char* shown : {"Public article", "Open subparagraph", "Choose", "shown", "Public note", "deep"})
        EXPECT_NE(formatted.find(shown), std::string::npos) << shown;
    // Checked after reading and formatting together, so each element left out is counted once and
    // not again by the second step. The two paragraphs are A and H, the subparagraph is D and the
    // note is B.
    EXPECT_EQ(skipped(PrivacyFilter::kSkippedParagraphs), 2);
    EXPECT_EQ(skipped(PrivacyFilter::kSkippedSubParagraphs), 1);
    EXPECT_EQ(skipped(PrivacyFilter::kSkippedSpecNotes), 1);
    EXPECT_EQ(skipped(PrivacyFilter::kSkippedOther), 7);  // text, options, action, p, empty, sup, eng

    // The flat output leaves the same out.
    sgmlParser().options() = ParseOptions{};
    sgmlParser().options().privacy = Tag::kPublic;
    EventLog flat;
    part->flatOutputTo(0, &flat, nullptr);
    EXPECT_EQ(flat.joined().find("PRIVATE"), std::string::npos) << flat.joined();
    EXPECT_NE(flat.joined().find("Public note"), std::string::npos);
}

TEST_F(ParagraphElementsTest, PrivacySelectionChoosesWhatIsLeftOut) {
    struct Case {
        int selection;
        bool privateShown;
        bool publicShown;
    };
    // 0 leaves nothing out. The other two selections show their own mark and leave out the
    // opposite one.
    const Case cases[] = {{0, true, true}, {Tag::kPrivate, true, false}, {Tag::kPublic, false, true}};
    for (const Case& c : cases) {
        const auto part = readPara(kMarkedPart, c.selection);
        ASSERT_TRUE(part);
        const std::string formatted = formatJoined(*part);
        EXPECT_EQ(formatted.find("PRIVATE-A") != std::string::npos, c.privateShown) << c.selection;
        EXPECT_EQ(formatted.find("Public note") != std::string::npos, c.publicShown) << c.selection;
        // What is inside a left-out element goes with it.
        EXPECT_EQ(formatted.find("PRIVATE-I") != std::string::npos, c.privateShown && c.publicShown) << c.selection;
        // Unmarked elements are always output.
        EXPECT_NE(formatted.find("Unmarked"), std::string::npos) << c.selection;
    }
    // The selection comes first and the mark second. A mark that is missing or not counted is no
    // reason to leave an element out, and a selection of 3 leaves out public elements.
    EXPECT_FALSE(PrivacyFilter::excludes(Tag::kPublic, Tag::kNotCounted));
    EXPECT_FALSE(PrivacyFilter::excludes(Tag::kPublic, Tag::kUnmarked));
    EXPECT_TRUE(PrivacyFilter::excludes(3, Tag::kPublic));
}

TEST_F(ParagraphElementsTest, StatisticsCountTheMarksOfTheChildrenByKind) {
    // Read without a selection, so the private elements are still in the tree to be counted.
    const auto part = readPara(kMarkedPart);
    ASSERT_TRUE(part);
    const StatsKindRecord& stats = part->stats();
    // The PART's own children, and the records of its articles added in:
    // the public article's private note, subparagraphs and paragraphs.
    EXPECT_EQ(stats[StatsKindRecord::kParagraphs].privateCount, 2);
    // The one public paragraph is the second article. The two unmarked ones are "Nested", which
    // lies inside it, and the last article.
    EXPECT_EQ(stats[StatsKindRecord::kParagraphs].publicCount, 1);
    EXPECT_EQ(stats[StatsKindRecord::kParagraphs].unmarkedCount, 2);
    EXPECT_EQ(stats[StatsKindRecord::kSpecNotes].privateCount, 1);
    EXPECT_EQ(stats[StatsKindRecord::kSpecNotes].publicCount, 1);
    EXPECT_EQ(stats[StatsKindRecord::kSubParagraphs].privateCount, 1);
    // The three unmarked subparagraphs are those with "Open subparagraph", "Choose" and "deep".
    // The last is two articles down, so the counts are carried up through more than one level.
    EXPECT_EQ(stats[StatsKindRecord::kSubParagraphs].unmarkedCount, 3);
}

// ---------------------------------------------------------------- references

TEST_F(ParagraphElementsTest, StandardDesignationsAreCollectedWithTheirSuffixes) {
    // 85 is the answer for a name that is not in the table, so 84 for "OTHR" is a real match and
    // "astm" in small letters is none.
    EXPECT_EQ(standardOrganisationIndex("OTHR"), 84);
    EXPECT_EQ(standardOrganisationIndex("astm"), 85);  // names compare whole, letter case included
    const auto para = placed({1}, 3);
    // The key is the designation in capitals without its bracket, so all three calls meet at "ASTM
    // C 90". The bracket gives the suffix, and a suffix that is already there takes no second
    // slot: 2004 comes twice and 2009 still gets slot 1.
    EXPECT_NE(para->addStandardReference("astm c 90 [2004]", "ASTM", 1), 0);
    EXPECT_NE(para->addStandardReference("ASTM C 90 [2004]", "ASTM", 1), 0);
    EXPECT_NE(para->addStandardReference("ASTM C 90-[2009]", "ASTM", 0), 0);
    StandSummElem* element = nullptr;
    ASSERT_TRUE(sections.standards.lookup("ASTM C 90", element));
    EXPECT_EQ(element->count, 3);
    EXPECT_EQ(element->separator, 1);
    EXPECT_EQ(element->organisation, 22);
    // The third call passed 0, yet the element still says 1. One reference from PART 1 is enough
    // to mark it.
    EXPECT_EQ(element->inPartOne, 1);
    EXPECT_EQ(element->suffixes[0].view(), "2004");
    EXPECT_EQ(element->suffixes[1].view(), "2009");

    for (const char* s : {"CAN/CSA-A23.1 [a]", "CAN/CSA-A23.1 [b]", "CAN/CSA-A23.1 [c]", "CAN/CSA-A23.1 [d]"})
        para->addStandardReference(s, "CAN/CSA", 0);
    ASSERT_TRUE(sections.standards.lookup("CAN/CSA-A23.1", element));
    // The slots hold A, B and C after three calls, and D then replaces C. Suffixes are put in
    // capitals like the key.
    EXPECT_EQ(element->suffixes[2].view(), "D");  // a fourth suffix takes the third slot
    EXPECT_EQ(element->organisation, 1);

    struct Case {
        const char* designation;
        const char* key;
        int separator;
        const char* suffix;
    };
    // What stands before the bracket decides the separator and does not become part of the key:
    // \xB0 gives 3 and nothing gives 0. If the bracket is not taken as a suffix, it stays in the
    // key with the rest. Trailing blanks are cut off.
    const Case cases[] = {
        {"CSA A5\xB0[1998]", "CSA A5", 3, "1998"},
        {"CGSB 1.5[x]", "CGSB 1.5", 0, "X"},
        {"UL 9 [1234567890123]", "UL 9 [1234567890123]", 0, ""},  // 13 characters: no suffix
        {"CSA[9] A", "CSA[9] A", 0, ""},                            // "[" too early
        {"ANSI Z97.1   ", "ANSI Z97.1", 0, ""},
    };
    for (const Case& c : cases) {
        // "NONE" is not a known organisation, so each element here gets 85 whatever its
        // designation begins with.
        para->addStandardReference(c.designation, "NONE", 0);
        ASSERT_TRUE(sections.standards.lookup(c.key, element)) << c.designation;
        EXPECT_EQ(element->separator, c.separator) << c.designation;
        EXPECT_EQ(element->suffixes[0].view(), c.suffix) << c.designation;
        EXPECT_EQ(element->organisation, 85) << c.designation;
    }

    // Long keys are kept at 60 characters and found again by them.
    const std::string longName = "ASTM " + std::string(70, 'X');
    para->addStandardReference(longName, "ASTM", 0);
    para->addStandardReference(longName, "ASTM", 0);
    ASSERT_TRUE(sections.standards.lookup(longName.substr(0, 60), element));
    EXPECT_EQ(element->count, 2);

    // The same up to a zero byte: one element, kept and found by its text.
    const std::size_t before = sections.standards.count();
    // The length of 11 is given by hand, since a plain literal would end at the zero byte and hide
    // what follows. The x and y behind it must not make two elements.
    para->addStandardReference(std::string_view("ASTM E 84\0x", 11), "ASTM", 0);
    para->addStandardReference(std::string_view("astm e 84\0y", 11), "ASTM", 0);
    EXPECT_EQ(sections.standards.count(), before + 1);
    ASSERT_TRUE(sections.standards.lookup("ASTM E 84", element));
    EXPECT_EQ(element->count, 2);
    EXPECT_EQ(element->text.view(), "ASTM E 84");

    open("");
    // With a null map of standards the call answers 0 and stores nothing.
    Para unmapped(tagnum::kPara, nullptr, NumberingRecord{}, 1, nullptr, sections.referenceMaps());
    EXPECT_EQ(unmapped.addStandardReference("ASTM C 90", "ASTM", 0), 0);
}

TEST_F(ParagraphElementsTest, SectionReferencesAreCollectedPerLanguage) {
    const auto para = placed({2, 3}, 4);  // 2.3.4
    // The occurrences keep the address of this node, as checked below, so it has to outlive their
    // use.
    Text numberNode("01 33 00");
    Tag* referring = para.get();
    RefIDElem* english = para->addReferenceId(0, "01 33 00", &numberNode, referring, 0);
    RefIDElem* again = para->addReferenceId(0, "01 33 00", nullptr, nullptr, 0);
    RefIDElem* french = para->addReferenceId(1, "01 33 00", &numberNode, referring, 0);
    ASSERT_TRUE(english && french);
    // The second call finds the element by its number and counts it up. French has a map of its
    // own, so the same number there is a separate element with a count of 1.
    EXPECT_EQ(english, again);
    EXPECT_NE(english, french);
    EXPECT_EQ(english->count, 2);
    EXPECT_EQ(french->count, 1);
    EXPECT_EQ(sections.english.count(), 1u);
    EXPECT_EQ(sections.french.count(), 1u);
    ASSERT_TRUE(english->occurrences);
    ASSERT_EQ(english->occurrences->size(), 2u);
    // The list points back to the element it belongs to, so an occurrence can be traced to its
    // section number.
    EXPECT_EQ(english->occurrences->ownerElement, english);
    const auto* first = static_cast<RefIDItemInstance*>(english->occurrences->at(0));
    // The label is the number of the paragraph that refers, taken when the reference is added.
    EXPECT_EQ(first->locationLabel.view(), "2.3.4");
    EXPECT_EQ(first->numberTarget, &numberNode);
    EXPECT_EQ(first->referringElement, referring);
    // An occurrence is stored even when the caller has no number node to give, so the pointer has
    // to be tested before use.
    EXPECT_EQ(static_cast<RefIDItemInstance*>(english->occurrences->at(1))->numberTarget, nullptr);

    // Outside a language run (state 2) there is no map; out of range neither.
    EXPECT_EQ(para->addReferenceId(Para::kNoLanguage, "01 33 00", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(para->addReferenceId(-1, "01 33 00", nullptr, nullptr, 0), nullptr);
    // The 17 characters are cut to 14, which drops ".99".
    RefIDElem* cut = para->addReferenceId(0, "01 33 00.13.14.99", nullptr, nullptr, 1);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->number.view(), "01 33 00.13.14");
    EXPECT_EQ(cut->inPartOne, 1);
    // The language is passed with each call, and adding references does not change the paragraph's
    // own state.
    EXPECT_EQ(para->language(), Para::kNoLanguage);

    // An element keeps its number up to a zero byte and is found by what it
    // keeps: numbers alike up to one are one element, none is replaced.
    RefIDElem* zero = para->addReferenceId(0, std::string_view("07 10 00\0A", 10), nullptr, nullptr, 0);
    RefIDElem* zeroAgain = para->addReferenceId(0, std::string_view("07 10 00\0B", 10), nullptr, nullptr, 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero, zeroAgain);
    EXPECT_EQ(zero->count, 2);
    RefIDElem* found = nullptr;
    ASSERT_TRUE(sections.english.lookup("07 10 00", found));
    EXPECT_EQ(found, zero);
    // Three keys in all: "01 33 00", the one cut to 14 characters, and "07 10 00".
    EXPECT_EQ(sections.english.count(), 3u);
}

// ---------------------------------------------------------------- flat and SGML

TEST_F(ParagraphElementsTest, FlatOutputGivesOneRecordPerNumberTitleAndText) {
    const auto para = readPara(
        "<para><title><eng>Scope</eng></title><SubPara><text></text><text><eng>Work.</eng></text></SubPara>"
        "<SpecNote><text><eng>Note.</eng></text></SpecNote></para>");
    ASSERT_TRUE(para);
    EventLog flat;
    // Here the log is the third argument, while the other flat outputs in these tests pass it as
    // the second. One of the two may be null.
    para->flatOutputTo(0, nullptr, &flat);
    // The text element of the note ends its line; the subparagraph's does not.
    EXPECT_EQ(flat.joined(), "/[3]1.11.1  Scope/"
                             "/[4]1.1.1.1   Work./"
                             "/[5]SPEC NOTE: Note.//"
                             "/");
    // The output also leaves the kind in the paragraph's numbering record, beside its numbers.
    EXPECT_EQ(para->numbering().kind, FlatKindRecord::kPara);

    const auto part = readPara("<products><para><title><eng>A</eng></title></para></products>");
    ASSERT_TRUE(part);
    EventLog partFlat;
    part->flatOutputTo(1, &partFlat, nullptr);
    // A missing French title leaves just "2.1  " in the flat output, without the "[Unknown]" that
    // the formatted output prints. The number comes twice, first as the label of the record and
    // then before the title.
    EXPECT_EQ(partFlat.joined(), "[2]PARTIE 2 - PRODUITS//[3]2.12.1  //");
}

// The title is stored apart from the children, but it is written between the note and "lead",
// where it stood in the input. Ids come out again, while the privpub mark of the paragraph is not
// among the events.
TEST_F(ParagraphElementsTest, SgmlReEmissionWritesEveryChildInOrder) {
    const auto para = readPara(
        "<para id=P1 privpub=public><SpecNote><text><eng>n</eng></text></SpecNote>"
        "<title><eng>Scope</eng><fr>Objet</fr></title>lead<text><eng>t</eng></text>"
        "<SubPara id=S2><text><eng>s</eng></text></SubPara><table>tb</table></para>");
    ASSERT_TRUE(para);
    EventLog sgml;
    para->writeSgmlTo(sgml, false);
    EXPECT_EQ(sgml.joined(),
              "<38 id=P1><40><46><55>'n'</55></46>#0</40>"
              "<37><55>'Scope'</55><56>'Objet'</56></37>'lead'<46><55>'t'</55></46>#0"
              "<39 id=S2><46><55>'s'</55></46>#0</39><47>'tb'</47></38>");

    const auto part = readPara("<general><para><text><eng>x</eng></text></para></general>");
    ASSERT_TRUE(part);
    EventLog partSgml;
    part->writeSgmlTo(partSgml, false);
    EXPECT_EQ(partSgml.joined(), "<33><38><46><55>'x'</55></46>#0</38></33>");
}

// ---------------------------------------------------------------- broken input

TEST_F(ParagraphElementsTest, MalformedInputIsReadAndOutputWithoutStopping) {
    std::string deep = "<general>";
    // 14 open subparagraphs go deeper than the ten numbers of a record, and none of them is
    // closed.
    for (int i = 0; i < 14; ++i) deep += "<SubPara><text><eng>level</eng></text>";
    const std::string cases[] = {
        deep,
        "<general><para><title><eng>Open title",
        "<general></para><para><text><eng>after a stray end</eng>",
        "<general><para><SubPara><para><SpecNote><table><tgroup><text>",
        "<general><para><title><eng>" + std::string(800, 'W') + "</eng></title><text><eng>x</eng></text></para>",
        "<general><para><title><eng>T</eng></title>" + std::string(3000, 'z') + "</para></general>",
        "<general>\xB6\xB7\xFF<para>\x01\x02<sup></sup><sub>\xB6</sub><options></options></para>",
        "<SpecNote><SpecNote><SpecNote><SpecNote><SpecNote><text><eng>n</eng></text>",
    };
    for (const std::string& c : cases) {
        // Each input is read again for each selection, because elements left out take other ways
        // through the reading and the output than those shown.
        for (int selection : {0, 1, 2}) {
            const auto para = readPara(c, selection);
            ASSERT_TRUE(para) << c.substr(0, 40);
            format(*para, 0);
            format(*para, 1);
            EventLog events;
            // The flat and SGML outputs go into one log whose content is not compared. What counts
            // is that they come to an end on a damaged tree.
            para->flatOutputTo(0, &events, nullptr);
            para->writeSgmlTo(events, false);
            // Both stacks of the formatter have to be empty again after two formattings. A depth
            // above 0 would mean that some way out of an element skipped its pop, and the next
            // paragraph would start with settings that are not its own.
            EXPECT_EQ(formatter().paraDefDepth(), 0) << c.substr(0, 40);
            EXPECT_EQ(formatter().textAttrDepth(), 0) << c.substr(0, 40);
        }
    }
}

}  // namespace
