// Reference placeholders in structured text: section and standard
// references collected into the section content's maps with their counts,
// and their three outputs.

#include <gtest/gtest.h>

#include <string>

#include "EventRecorder.h"
#include "ParagraphTestSupport.h"
#include "common/RefIDElem.h"
#include "common/RefIDItemInstance.h"
#include "common/StandSummElem.h"
#include "document/elements/Refph.h"
#include "document/elements/SectCon.h"
#include "document/elements/Text.h"
#include "document/formatter/FormatRenderedStandard.h"
#include "document/formatter/LineBuffer.h"
#include "document/formatter/RenderApart.h"
#include "document/output/PlainOptions.h"
#include "document/parser/PrivacyFilter.h"

namespace {

using paratest::ParagraphTest;

// Reads short marked-up paragraphs through the program's parser and compares what reading leaves
// behind with what the outputs give back. While an element is read, its references raise the
// counts up the tree and enter the maps in `sections`; the tests then look up entries by number or
// key and format the same tree. The maps last for a whole test, so entries from several readPara
// calls add up. The parser and formatter are shared between tests, so a test that changes their
// options, margin or definition stack sets them back.
class ReferencePlaceholderTest : public ParagraphTest {
protected:
    // The first text element of the paragraph.
    static Tag* textElement(Para& para) {
        // Looks at direct children only and needs a paragraph that has children. The element found
        // holds both language runs, so its counts cover English and French together.
        for (const auto& node : *para.children())
            if (auto* t = dynamic_cast<Tag*>(node.get()); t && t->tagNumber() == tagnum::kText) return t;
        return nullptr;
    }
    static RefIDElem* reference(CMapStringToReferenceID& map, const std::string& number) {
        RefIDElem* e = nullptr;
        // A number that is not in the map gives null, which is why callers assert the result
        // before they read the entry.
        return map.lookup(number, e) ? e : nullptr;
    }
    static StandSummElem* standard(CMapStringToStandSummary& map, const std::string& key) {
        StandSummElem* e = nullptr;
        return map.lookup(key, e) ? e : nullptr;
    }
    // The standard references as written in the subtree, in document order.
    static std::vector<Tag*> standardReferences(Tag& in) {
        std::vector<Tag*> found;
        if (!in.children()) return found;
        for (const auto& node : *in.children()) {
            if (Tag* t = asTag(node.get())) {
                // A reference is added before those found inside it, which keeps document order.
                // Callers rely on that when they pick references by index.
                if (t->tagNumber() == tagnum::kStandref) found.push_back(t);
                const std::vector<Tag*> inner = standardReferences(*t);
                found.insert(found.end(), inner.begin(), inner.end());
            }
        }
        return found;
    }
};

// The ASTM standard and the section stand in both languages, the CSA standard in English only.
// Collecting by language therefore gives two standards for English and one for French, while the
// plain counts stay at three standards and two sections.
constexpr std::string_view kBilingual =
    "<para><title><eng>Finishing</eng></title><text><eng>To <standref idref=ASTM>ASTM C1396</standref> and "
    "<standref idref=CSA>CAN/CSA-A82.27-M91</standref>, see <sectref rid=S092900>09 29 00</sectref>.</eng>"
    "<fr>Selon <standref idref=ASTM>ASTM C1396</standref> et <sectref rid=S092900>09 29 00</sectref>.</fr>"
    "</text></para>";

TEST_F(ReferencePlaceholderTest, ReferencesAreCountedAndCollectedIntoTheMapsOfTheirLanguage) {
    const auto para = readPara(kBilingual);
    ASSERT_TRUE(para);
    // The text element stands for all it holds: three standard references
    // (two English, one French) and two section references.
    Tag* text = textElement(*para);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->counts()->standardRefCount, 3);
    EXPECT_EQ(text->counts()->sectionRefCount, 2);
    const StatsKindRecord& s = para->stats();
    EXPECT_EQ(s[StatsKindRecord::kSums].standardRefCount, 3);
    EXPECT_EQ(s[StatsKindRecord::kSums].sectionRefCount, 2);
    EXPECT_EQ(para->balanceTotal(), 1);  // +1 +1 for English, -1 for French

    // Standards are collected in the section's language only (English here).
    EXPECT_EQ(sections.standards.count(), 2u);
    // The key has \xB0 where the text has a space, and another between the letter and the digits:
    // "ASTM C1396" becomes ASTM, C and 1396. The literal is split after each \xB0 because C and 1
    // are hex digits and would otherwise be read as part of the escape.
    const StandSummElem* astm = standard(sections.standards, "ASTM\xB0" "C\xB0" "1396");
    ASSERT_TRUE(astm);
    // The French run names the same standard, yet the entry counts one: the map follows the
    // section's language, whereas standardRefCount above took in both runs.
    EXPECT_EQ(astm->count, 1);
    EXPECT_EQ(astm->organisation, standardOrganisationIndex("ASTM"));
    EXPECT_TRUE(standard(sections.standards, "CAN\xB0/CSA-A82.27-M91"));
    EXPECT_EQ(para->standardRefEntries().size(), 2u);

    // Section references go into the map of the run they stand in.
    for (auto* map : {&sections.english, &sections.french}) {
        ASSERT_EQ(map->count(), 1u);
        RefIDElem* e = reference(*map, "09 29 00");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->count, 1);
        ASSERT_TRUE(e->occurrences);
        ASSERT_EQ(e->occurrences->size(), 1u);
        auto* at = static_cast<RefIDItemInstance*>(e->occurrences->at(0));
        // readPara numbers the part 1 and the paragraph 1, which gives the label 1.1.
        EXPECT_EQ(at->locationLabel.str(), "1.1");
        ASSERT_TRUE(at->numberTarget);
        EXPECT_EQ(std::string(at->numberTarget->view()), "09 29 00");
        ASSERT_TRUE(at->referringElement);
        EXPECT_EQ(at->referringElement->tagNumber(), tagnum::kSectref);
    }
    EXPECT_EQ(para->referenceList().size(), 2u);
}

// A title can reach its reference in two ways: as the rest of the same action, after the number
// and a dash, or as the next action after the one holding the number. In both, the separating dash
// stays out of the title.
TEST_F(ReferencePlaceholderTest, ActionsAroundASectionReferenceGiveItsTitle) {
    const auto para = readPara(
        "<para><title><eng>T</eng></title><text><eng>See <action><sectref rid=S092900>09 29 00</sectref> - "
        "Gypsum Board Finishing</action> and <action><sectref rid=S1>01 33 00</sectref></action> - "
        "<action>Submittals</action>.</eng></text></para>");
    ASSERT_TRUE(para);
    RefIDElem* finishing = reference(sections.english, "09 29 00");
    ASSERT_TRUE(finishing);
    EXPECT_EQ(finishing->title.str(), "Gypsum Board Finishing");
    auto* at = static_cast<RefIDItemInstance*>(finishing->occurrences->at(0));
    ASSERT_TRUE(at->titleTarget);
    RefIDElem* submittals = reference(sections.english, "01 33 00");
    ASSERT_TRUE(submittals);
    EXPECT_EQ(submittals->title.str(), "Submittals");
    EXPECT_EQ(para->sectionRefPending(), 0);
}

TEST_F(ReferencePlaceholderTest, FrenchSectionsCollectTheirFrenchStandards) {
    // Value 1 makes the map collect French standards. It has to be set before readPara, because
    // the entries are made while the paragraph is read.
    sections.standards.setUserValue(1);
    const auto para = readPara(kBilingual);
    ASSERT_TRUE(para);
    ASSERT_EQ(sections.standards.count(), 1u);
    EXPECT_TRUE(standard(sections.standards, "ASTM\xB0" "C\xB0" "1396"));
    // The choice of language limits only what is collected; all three references are still
    // counted.
    EXPECT_EQ(para->stats()[StatsKindRecord::kSums].standardRefCount, 3);
}

TEST_F(ReferencePlaceholderTest, ReferencesThatCannotBeCollectedStillCountAsTheySay) {
    struct Case {
        const char* text;
        int standards;       // counted
        int sections;
        // Growth of the standards map and the English section map taken together. A number already
        // present would add no entry, so each case that expects one needs a number of its own.
        std::size_t collected;  // map entries
        const char* shown;   // formatted, English
    };
    // The two kinds differ when their attribute is absent: a standard reference without IDREF is
    // still counted and collected, a section reference without RID is only printed. "09 21 16.01
    // abc" has 15 characters, one over the limit for collecting. Term and parent references count
    // as neither kind, and the parent reference prints nothing.
    const Case cases[] = {
        // A designation that renders empty counts and prints nothing.
        {"<standref idref=ASTM></standref>", 1, 0, 0, ""},
        {"<standref idref=ASTM>   </standref>", 1, 0, 0, ""},
        // Written without IDREF it gets the one for other bodies.
        {"<standref>ASTM C90</standref>", 1, 0, 1, "ASTM C90"},
        // A section number longer than 14 characters is counted only.
        {"<sectref rid=S1>09 21 16.01 abc</sectref>", 0, 1, 0, "09 21 16.01 abc"},
        {"<sectref rid=S1>  </sectref>", 0, 1, 0, ""},
        {"<sectref>09 21 16</sectref>", 0, 0, 0, "09 21 16"},
        {"<termref rid=T1>gypsum board</termref>", 0, 0, 0, "gypsum board"},
        {"<PARENTrf rid=P>parent</PARENTrf>", 0, 0, 0, ""},
        {"<sectref rid=S1>09&nbsp;21&nbsp;16</sectref>", 0, 1, 1, "09\xB0" "21\xB0" "16"},
    };
    for (const Case& c : cases) {
        // The maps keep the entries of earlier cases, so each case is measured by the difference.
        const std::size_t before = sections.standards.count() + sections.english.count();
        const auto para = readPara("<para><title><eng>T</eng></title><text><eng>" + std::string(c.text) +
                                   "</eng></text></para>");
        ASSERT_TRUE(para) << c.text;
        const ElementCounts& sums = para->stats()[StatsKindRecord::kSums];
        EXPECT_EQ(sums.standardRefCount, c.standards) << c.text;
        EXPECT_EQ(sums.sectionRefCount, c.sections) << c.text;
        EXPECT_EQ(sections.standards.count() + sections.english.count() - before, c.collected) << c.text;
        Tag* text = textElement(*para);
        ASSERT_TRUE(text) << c.text;
        std::string shown = formatJoined(*text);
        // Drops the line separators and trailing blanks that formatJoined leaves. If nothing else
        // was printed, find_last_not_of gives npos, adding 1 wraps to 0, and the whole text is
        // erased, which matches the cases that expect "".
        shown.erase(shown.find_last_not_of("| ") + 1);
        EXPECT_EQ(shown, c.shown) << c.text;
    }
}

TEST_F(ReferencePlaceholderTest, OutputsShowTheReferenceAsWritten) {
    const auto para = readPara(
        "<para><title><eng>T</eng></title><text><eng>See <sectref rid=S092900>09 29 00</sectref>, "
        "<termref rid=T1>board</termref> to <standref idref=ASTM>ASTM C1396</standref>.</eng></text></para>");
    ASSERT_TRUE(para);
    Tag* text = textElement(*para);
    ASSERT_TRUE(text);
    EXPECT_EQ(formatJoined(*text), "See 09 29 00, board to ASTM\xB0" "C\xB0" "1396.|");

    EventRecorder flat;
    text->flatOutputTo(0, nullptr, &flat);
    // The flat output has the same characters as the formatted one, but no "|", since that comes
    // from formatJoined and not from the element.
    EXPECT_EQ(flat.all, "See 09 29 00, board to ASTM\xB0" "C\xB0" "1396.");

    // The standard reference goes back as plain text: reading it again
    // finds the designation.
    EventRecorder sgml;
    text->writeSgmlTo(sgml, false);
    // Section and term references keep their tags and attributes. The standard reference leaves no
    // tag, only its characters with an ordinary space instead of \xB0, written as a text of their
    // own; hence the doubled quotes on either side.
    EXPECT_EQ(sgml.all,
              "<46><55>'See '<49 rid=S092900>'09 29 00'</49>', '<50 rid=T1>'board'</50>' to ''ASTM C1396''.'</55></46>");
}

// Designations are told from the reference's text where rendering it would
// only copy that text; wherever the direct form is taken it must equal the
// rendered one, in either language, for any issuing body and margin.
TEST_F(ReferencePlaceholderTest, DirectDesignationsEqualTheRenderedOnes) {
    const auto para = readPara(
        "<para><title><eng>T</eng></title><text><eng>To <standref idref=ASTM>ASTM C1396</standref>.</eng>"
        "<fr>Selon <standref idref=CSA>CSA A23.1</standref>.</fr></text></para>");
    ASSERT_TRUE(para);
    const std::vector<Tag*> references = standardReferences(*para);
    ASSERT_EQ(references.size(), 2u);

    // Mixes ordinary designations with blanks, special characters at either end or inside, and
    // lengths on both sides of 640. The text with a NUL is given its length, 8, because a string
    // built from the bare literal would end at the NUL.
    const std::string texts[] = {
        "ASTM C1396", "ASTM A123/A123M", "CAN/CSA-A23.1-04", "CAN/ULC-S102", "CSA No. 123", "ANSI/NEMA WD 1",
        "ASTM C 90 [2004]", "  ASTM C 90  ", "\xFA\xFA" "ASTM C90", "\xB7" "ASTM C90", " \xB7 \xFA" "ASTM C90",
        "\xB6\xB6" "ASTM C90", " \xB6" "ASTM C90", "ASTM C90\xB6", "ASTM\xB7" "C90", "ASTM\xB0" "C90", "",
        "   ", "\xB6", " \xB7\xB6", std::string("ASTM\0C90", 8), std::string(83, 'A'), std::string(84, 'A'),
        std::string(85, 'A'), " " + std::string(84, 'A'), std::string(640, 'B'), " " + std::string(640, 'B'),
        std::string(641, 'B'), "ASTM" + std::string(700, ' ') + "C90",
    };
    const char* bodies[] = {"ASTM", "CAN/CSA", "CSA", "ULC", "OTHR", "XYZ", "astm"};
    const int margins[] = {0, 5, 600, 630, 639, 640, 700, -1, -40};

    Formatter& f = formatter();
    int direct = 0;
    for (Tag* reference : references) {
        ASSERT_TRUE(reference->children() && reference->children()->size() == 1u);
        // Each sample is assigned into this one text node, so the reference keeps its attributes
        // and its place in the tree while only the characters change.
        Text* text = asText(reference->children()->head());
        ASSERT_TRUE(text);
        for (const int margin : margins) {
            // The margin belongs to the shared formatter's current definition; it is put back
            // after the samples so that later tests do not inherit it.
            const int saved = f.paraDef().rightMargin;
            f.paraDef().rightMargin = margin;
            for (const std::string& t : texts) {
                text->assign(t);
                std::string_view chars;
                // With margin 0 and at most 640 characters the direct form has to be taken. For
                // other margins and lengths it may be refused, but wherever it is taken the next
                // block holds it to the rendered characters.
                if (margin == 0 && t.size() <= 640) {
                    EXPECT_TRUE(Refph::renderedDirectly(*reference, chars)) << t;
                }
                if (Refph::renderedDirectly(*reference, chars)) {
                    LineBuffer line(LineBuffer::kPrivateCells);
                    // Rendering goes into a private line, so the comparison is with what the
                    // formatter really lays out for this text and margin.
                    renderApart(*reference, line, 0, plainOptions());
                    EXPECT_EQ(chars, renderedChars(line)) << "text '" << t << "' margin " << margin;
                }
                for (const char* body : bodies) {
                    const int row = standardOrganisationIndex(body);
                    for (const int language : {0, 1}) {
                        // Neither body nor language enters into this call, so one text can be
                        // counted many times; only whether the total is above zero matters.
                        if (Refph::renderedDirectly(*reference, chars)) ++direct;
                        EXPECT_EQ(Refph::designation(*reference, body, row, language),
                                  Refph::renderedDesignation(*reference, row, language))
                            << "text '" << t << "' body " << body << " margin " << margin;
                    }
                }
            }
            f.paraDef().rightMargin = saved;
        }
    }
    // Without this the comparisons could all pass with the direct form never taken, and would then
    // prove nothing about it.
    EXPECT_GT(direct, 0);
    // Every rendering must leave the definition stack at the depth where it began, even with odd
    // margins and overlong texts.
    EXPECT_EQ(f.paraDefDepth(), 0);
}

TEST_F(ReferencePlaceholderTest, DirectDesignationsAreLeftToTheFormatterWhereItMightDiffer) {
    const auto para = readPara(
        "<para><title><eng>T</eng></title><text><eng>To <standref idref=ASTM>ASTM C1396</standref>, "
        "<standref idref=ASTM>ASTM <sup>C</sup>90</standref> and <standref idref=ASTM></standref>.</eng>"
        "</text></para>");
    ASSERT_TRUE(para);
    const std::vector<Tag*> references = standardReferences(*para);
    ASSERT_EQ(references.size(), 3u);
    Tag& plain = *references[0];
    std::string_view chars;
    ASSERT_TRUE(Refph::renderedDirectly(plain, chars));
    EXPECT_EQ(chars, "ASTM C1396");
    // More than one text: the seams between runs are the formatter's.
    EXPECT_FALSE(Refph::renderedDirectly(*references[1], chars));
    // Nothing written: nothing rendered either.
    EXPECT_TRUE(Refph::renderedDirectly(*references[2], chars));
    // The empty reference returns true with no characters, which differs from false: false means
    // the formatter has to be asked.
    EXPECT_EQ(chars, "");

    Formatter& f = formatter();
    // A pending heading would be laid out into the private line first.
    f.paraDef().headingPending = 1;
    EXPECT_FALSE(Refph::renderedDirectly(plain, chars));
    f.paraDef().headingPending = 0;
    // At the top of the definition stack the rendering overwrites the current one.
    while (f.paraDefDepth() + 1 < ParaDefStack::kLevels) f.pushParaDef();
    // The loop before this stops at the last level, kLevels - 1, where no further definition can
    // be pushed.
    EXPECT_FALSE(Refph::renderedDirectly(plain, chars));
    while (f.paraDefDepth() > 0) f.popParaDef();
    // With the heading cleared and the stack back at depth 0 the same reference is taken directly
    // again, so both refusals came from the formatter's state and not from the reference.
    EXPECT_TRUE(Refph::renderedDirectly(plain, chars));
}

// The privacy filter is asked once either way, and a reference it leaves
// out gives no designation.
TEST_F(ReferencePlaceholderTest, DirectDesignationsAskThePrivacyFilterAsRenderingDoes) {
    // readPara reads with selection 0, so the private reference gets into the tree; the selections
    // below apply only when it is rendered.
    const auto para = readPara(
        "<para><title><eng>T</eng></title><text><eng>To <standref idref=ASTM privpub=private>ASTM C1396</standref>."
        "</eng></text></para>");
    ASSERT_TRUE(para);
    const std::vector<Tag*> references = standardReferences(*para);
    ASSERT_EQ(references.size(), 1u);
    Tag& reference = *references[0];
    ASSERT_EQ(reference.privacy(), Tag::kPrivate);
    ParseOptions& options = sgmlParser().options();
    const int row = standardOrganisationIndex("ASTM");
    for (const int selection : {0, Tag::kPrivate, Tag::kPublic}) {
        options.privacy = selection;
        // Reads the counter afresh at each call, so the three readings around the two calls show
        // what each one added.
        const auto skipped = [&] { return options.skipped[PrivacyFilter::kSkippedOther]; };
        const int before = skipped();
        const std::string rendered = Refph::renderedDesignation(reference, row, 0);
        const int afterRendered = skipped();
        EXPECT_EQ(Refph::designation(reference, "ASTM", row, 0), rendered) << selection;
        // Both ways must add the same number of skips. If rendering adds one, a designation that
        // asked the filter twice would add two and fail here.
        EXPECT_EQ(skipped() - afterRendered, afterRendered - before) << selection;
        // Only the public selection leaves the private reference out; under 0 and the private
        // selection it keeps its designation.
        EXPECT_EQ(rendered.empty(), selection == Tag::kPublic) << selection;
    }
    options.privacy = 0;
}

TEST_F(ReferencePlaceholderTest, SectionContentTotalsAndMapsHoldTheReferences) {
    open("<sectcon><general>" + std::string(kBilingual) + "</general><products><para><title><eng>B</eng></title><text><eng>"
         "<sectref rid=S1>01 33 00</sectref> <sectref rid=S1>01 33 00</sectref></eng></text></para></products>"
         "</sectcon>");
    int start = 0;
    int number = 0;
    // The start tag of the section content has to be consumed first, because the SectCon
    // constructor reads on from the parser's current position. Text pending before it is cleared
    // so that it does not count as content.
    ASSERT_TRUE(sgmlParser().nextTag(start, number));
    sgmlParser().pending().clearText();
    SectCon con(tagnum::kSectcon, tagnum::kSect, 0);
    EXPECT_EQ(con.standardRefTotal(), 3);
    // The general part brings two section references, one per language, and the products part two
    // more, which makes four. Standards occur only in the general part.
    EXPECT_EQ(con.sectionRefTotal(), 4);
    EXPECT_EQ(con.stats().standardRefTotal, 3);
    EXPECT_EQ(con.stats().sectionRefTotal, 4);
    ASSERT_EQ(con.referenceMap(0)->count(), 2u);
    RefIDElem* submittals = reference(*con.referenceMap(0), "01 33 00");
    ASSERT_TRUE(submittals);
    // The repeated number shares one entry with a count of 2, so the English map has two entries
    // for three references.
    EXPECT_EQ(submittals->count, 2);
    // Both references to this section stand in the products part, so the mark for part one stays
    // 0; the ASTM standard below is named in the general part and has it set.
    EXPECT_EQ(submittals->inPartOne, 0);
    EXPECT_EQ(con.referenceMap(1)->count(), 1u);
    EXPECT_EQ(con.standardsMap().count(), 2u);
    StandSummElem* astm = standard(con.standardsMap(), "ASTM\xB0" "C\xB0" "1396");
    ASSERT_TRUE(astm);
    EXPECT_EQ(astm->inPartOne, 1);
}

}  // namespace
