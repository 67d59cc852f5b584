// Reference placeholders in structured text: section and standard
// references collected into the section content's maps with their counts,
// and their three outputs.

#include <gtest/gtest.h>

#include <string>

#include "EventRecorder.h"
#include "ParagraphTestSupport.h"
#include "document/FormatRenderedStandard.h"
#include "document/SectCon.h"
#include "text/RefIDElem.h"
#include "text/RefIDItemInstance.h"
#include "text/StandSummElem.h"

namespace {

using paratest::ParagraphTest;

class ReferencePlaceholderTest : public ParagraphTest {
protected:
    // The first text element of the paragraph.
    static Tag* textElement(Para& para) {
        for (const auto& node : *para.children())
            if (auto* t = dynamic_cast<Tag*>(node.get()); t && t->tagNumber() == tagnum::kText) return t;
        return nullptr;
    }
    static RefIDElem* reference(CMapStringToReferenceID& map, const std::string& number) {
        RefIDElem* e = nullptr;
        return map.lookup(number, e) ? e : nullptr;
    }
    static StandSummElem* standard(CMapStringToStandSummary& map, const std::string& key) {
        StandSummElem* e = nullptr;
        return map.lookup(key, e) ? e : nullptr;
    }
};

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
    const StandSummElem* astm = standard(sections.standards, "ASTM\xB0" "C\xB0" "1396");
    ASSERT_TRUE(astm);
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
        EXPECT_EQ(at->locationLabel.str(), "1.1");
        ASSERT_TRUE(at->numberTarget);
        EXPECT_EQ(std::string(at->numberTarget->view()), "09 29 00");
        ASSERT_TRUE(at->referringElement);
        EXPECT_EQ(at->referringElement->tagNumber(), tagnum::kSectref);
    }
    EXPECT_EQ(para->referenceList().size(), 2u);
}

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
    sections.standards.setUserValue(1);
    const auto para = readPara(kBilingual);
    ASSERT_TRUE(para);
    ASSERT_EQ(sections.standards.count(), 1u);
    EXPECT_TRUE(standard(sections.standards, "ASTM\xB0" "C\xB0" "1396"));
    EXPECT_EQ(para->stats()[StatsKindRecord::kSums].standardRefCount, 3);
}

TEST_F(ReferencePlaceholderTest, ReferencesThatCannotBeCollectedStillCountAsTheySay) {
    struct Case {
        const char* text;
        int standards;       // counted
        int sections;
        std::size_t collected;  // map entries
        const char* shown;   // formatted, English
    };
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
    EXPECT_EQ(flat.all, "See 09 29 00, board to ASTM\xB0" "C\xB0" "1396.");

    // The standard reference goes back as plain text: reading it again
    // finds the designation.
    EventRecorder sgml;
    text->writeSgmlTo(sgml, false);
    EXPECT_EQ(sgml.all,
              "<46><55>'See '<49 rid=S092900>'09 29 00'</49>', '<50 rid=T1>'board'</50>' to ''ASTM C1396''.'</55></46>");
}

TEST_F(ReferencePlaceholderTest, SectionContentTotalsAndMapsHoldTheReferences) {
    open("<sectcon><general>" + std::string(kBilingual) + "</general><products><para><title><eng>B</eng></title><text><eng>"
         "<sectref rid=S1>01 33 00</sectref> <sectref rid=S1>01 33 00</sectref></eng></text></para></products>"
         "</sectcon>");
    int start = 0;
    int number = 0;
    ASSERT_TRUE(sgmlParser().nextTag(start, number));
    sgmlParser().pending().clearText();
    SectCon con(tagnum::kSectcon, tagnum::kSect, 0);
    EXPECT_EQ(con.standardRefTotal(), 3);
    EXPECT_EQ(con.sectionRefTotal(), 4);
    EXPECT_EQ(con.stats().standardRefTotal, 3);
    EXPECT_EQ(con.stats().sectionRefTotal, 4);
    ASSERT_EQ(con.referenceMap(0)->count(), 2u);
    RefIDElem* submittals = reference(*con.referenceMap(0), "01 33 00");
    ASSERT_TRUE(submittals);
    EXPECT_EQ(submittals->count, 2);
    EXPECT_EQ(submittals->inPartOne, 0);
    EXPECT_EQ(con.referenceMap(1)->count(), 1u);
    EXPECT_EQ(con.standardsMap().count(), 2u);
    StandSummElem* astm = standard(con.standardsMap(), "ASTM\xB0" "C\xB0" "1396");
    ASSERT_TRUE(astm);
    EXPECT_EQ(astm->inPartOne, 1);
}

}  // namespace
