/*
 * Tests the conversion of section numbers between compact and spaced forms, the copying of a
 * reference summary into an entry for one section, and the walk that writes a section's number,
 * title and identifier to the places that refer to it. The fixture makes reference elements whose
 * occurrences point into tree pieces it owns. walkOver() sets up a walk on an entry,
 * applySectionSummary() writes through those pointers, and the tests then read the pieces. Pieces
 * are numbered in the order in which reference() makes them, so the order of the calls in a test
 * decides which index belongs to which element.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/RefIDElem.h"
#include "common/RefIDItemInstance.h"
#include "common/SRSummaryLangPtrs.h"
#include "common/SectionNumberText.h"
#include "common/StandSummElem.h"
#include "common/StdNoItemInstance.h"
#include "document/elements/Tag.h"
#include "document/elements/Text.h"
#include "document/lexer/TagNumbers.h"
#include "document/parser/SGMLParser.h"
#include "document/parser/SRSummaryWalk.h"
#include "document/parser/StringPools.h"
#include "text/references/StdNoElem.h"

namespace {

// A referring element with one attribute, as the reader leaves it.
class ReferringElement : public Tag {
public:
    // The base class takes its attributes from the parser's pending list, so the list must be
    // filled before Tag's constructor runs. The comma expression does this while the constructor's
    // arguments are evaluated and then yields the BaseOnly value that is passed on.
    ReferringElement(std::string_view name, std::string_view value)
        : Tag(tagnum::kSectref, nullptr, false, (addPending(name, value), BaseOnly{})) {}

    // Slot 0 here is the attribute that first() asks for as number 1. at() throws if the element
    // has no attribute.
    void setFirst(AttributePair pair) { attributes_.at(0) = pair; }
    std::string first() const {
        std::string name;
        std::string value;
        getAttribute(1, attributes(), name, value);
        return name + "=" + value;
    }

private:
    // Clears the list first, since attributes left pending by an earlier element would otherwise
    // come before this one.
    static void addPending(std::string_view name, std::string_view value) {
        SGMLParser& parser = sgmlParser();
        parser.pending().clearAttributes();
        parser.pending().addAttribute({internName(parser.pools(), name), internValue(parser.pools(), value)});
    }
};

// The tree side of one reference. The two old texts are markers: a test that still finds them
// knows that the walk left the piece alone.
struct Occurrence {
    std::unique_ptr<Text> number = std::make_unique<Text>("old number");
    std::unique_ptr<Text> title = std::make_unique<Text>("old title");
    std::unique_ptr<ReferringElement> element;
};

class SRSummaryTest : public ::testing::Test {
protected:
    // A reference element whose occurrences point at fresh tree pieces.
    std::unique_ptr<RefIDElem> reference(const std::string& number, const std::string& title, int occurrences,
                                         const std::string& rid) {
        auto e = std::make_unique<RefIDElem>();
        e->number = number;
        e->title = title;
        // The count is set apart from the list, so the loop below has to add the same number of
        // occurrences to keep the two in step.
        e->count = occurrences;
        for (int i = 0; i < occurrences; ++i) {
            // The reference o is good only until the next emplace_back, but the pointers taken
            // from it last as long as the fixture: a growing vector moves the unique_ptrs, not the
            // Occurrence objects.
            auto& o = pieces_.emplace_back(std::make_unique<Occurrence>());
            o->element = std::make_unique<ReferringElement>("rid", rid);
            auto* r = new RefIDItemInstance;
            r->numberTarget = o->number.get();
            r->titleTarget = o->title.get();
            r->referringElement = o->element.get();
            e->occurrenceList().add(r);
        }
        return e;
    }
    // The index runs on over all reference() calls of a test: after calls with 1 and 2
    // occurrences, piece 3 belongs to the third call.
    Occurrence& piece(std::size_t i) { return *pieces_.at(i); }

    // The walk holds a plain pointer to the entry, so the entry must outlive it.
    SRSummaryWalk walkOver(SRSummaryLangPtrs& entry) {
        SRSummaryWalk walk;
        walk.current = &entry;
        // The compact number is the one to match, the spaced one is the form to write, and the
        // English and French titles follow. Byte 0xE0 is à in Windows-1252, which the French title
        // must turn into an entity.
        walk.section = {"013300", "01 33 00", "Submittal Procedures", "Documents \xE0 soumettre"};
        // The cast is unchecked, so the elements this walk meets must be ReferringElement objects,
        // as those from reference() are.
        walk.setFirstAttribute = [](Tag& element, AttributePair pair) {
            static_cast<ReferringElement&>(element).setFirst(pair);
        };
        return walk;
    }

private:
    std::vector<std::unique_ptr<Occurrence>> pieces_;
};

// Stores each entry and returns a plain pointer to it, which stays valid when the vector grows
// because only the unique_ptrs move.
class KeepAll : public SRSummaryCollection {
public:
    SRSummaryLangPtrs* addSummary(std::unique_ptr<SRSummaryLangPtrs> summary) override {
        return entries.emplace_back(std::move(summary)).get();
    }
    std::vector<std::unique_ptr<SRSummaryLangPtrs>> entries;
};

TEST(SectionNumberTextTest, CompactAndDisplayForms) {
    struct Case {
        const char* text;
        const char* compact;
    };
    // Runs of 5, 6, 8 or 10 digits are accepted, while 7 or 15 give an empty string. Blanks, 0xB0
    // bytes and points drop out, so "01 33 00.13.05" becomes 0133001305. The literals with 0xB0
    // are split because a hex escape would otherwise swallow the digits after it.
    const Case compact[] = {
        {"", ""},
        {"01330", "01330"},
        {"013300", "013300"},
        {"0133001305", "0133001305"},
        {"01 33 00", "013300"},
        {"01\xB0" "33\xB0" "00", "013300"},
        {"01x33 00", "01x33 00"},  // not a spaced number: kept
        {"013300.13", "01330013"},
        {"013300x13", ""},
        {"01 33 00.13", "01330013"},
        {"01 33 00.13.05", "0133001305"},
        {"01 33 00x13.05", ""},
        {"0133000", ""},
        {"012345678901234", ""},
    };
    for (const Case& c : compact) EXPECT_EQ(compactSectionNumber(c.text), c.compact) << c.text;

    // The field named compact holds the expected display form here. Six digits split into pairs
    // and further pairs follow a point, so 0133001305 becomes 01 33 00.13.05; five digits stay as
    // they are.
    const Case display[] = {
        {"", ""},
        {"01330", "01330"},
        {"013300", "01 33 00"},
        {"013300.13", "01 33 00.13"},
        {"013300.13.05", "01 33 00.13.05"},
        {"01330013", "01 33 00.13"},
        {"01 33 00", "01 33 00"},
        {"0133001305", "01 33 00.13.05"},
        {"01 3300130", ""},
        {"01 33 00.13", "01 33 00.13"},
        {"0133000", ""},
    };
    for (const Case& c : display) EXPECT_EQ(displaySectionNumber(c.text, false), c.compact) << c.text;
    // With the flag set the blanks become entities, but the point before the last pair stays a
    // plain point.
    EXPECT_EQ(displaySectionNumber("013300", true), "01&nbsp;33&nbsp;00");
    EXPECT_EQ(displaySectionNumber("01330013", true), "01&nbsp;33&nbsp;00.13");

    // Display and compact forms turn into each other.
    for (const char* n : {"013300", "01330013", "0133001305"})
        EXPECT_EQ(compactSectionNumber(displaySectionNumber(n, false)), n);
}

TEST_F(SRSummaryTest, CopiesAreDeepAndKeepOnlyReferenceAndStandardElements) {
    KeepAll owner;
    SRSummaryLangPtrs* entry = nullptr;
    {
        // The inner block destroys the source summary before the checks, so a copy that shared its
        // elements would be left with dangling pointers.
        SRSummary english;
        english.partOneCount = 2;
        english.otherCount = 5;
        english.elements.push_back(reference("01 33 00", "Submittal Procedures", 2, "S013300"));
        auto standard = std::make_unique<StandSummElem>();
        standard->text = "CSA A23.1";
        standard->addSuffix("-04");
        auto* o = new StdNoItemInstance;
        o->column = 7;
        standard->occurrenceList().add(o);
        english.elements.push_back(std::move(standard));
        english.elements.push_back(std::make_unique<StdNoElem>());  // not summarised: left out

        entry = addSectionSummary(owner, "013300", &english, nullptr);
        ASSERT_EQ(owner.entries.size(), 1u);
        ASSERT_EQ(entry, owner.entries[0].get());
    }
    // The originals are gone; the copies stand on their own.
    EXPECT_EQ(entry->key, "013300");
    EXPECT_EQ(entry->french, nullptr);
    ASSERT_NE(entry->english, nullptr);
    const SRSummary& copy = *entry->english;
    EXPECT_EQ(copy.partOneCount, 2);
    EXPECT_EQ(copy.otherCount, 5);
    ASSERT_EQ(copy.elements.size(), 2u);
    // A dynamic_cast to a reference throws on a wrong type, so this also proves that the copy kept
    // the element's own class.
    const auto& first = dynamic_cast<const RefIDElem&>(*copy.elements.front());
    EXPECT_EQ(first.key(), "01 33 00");
    EXPECT_EQ(first.title.view(), "Submittal Procedures");
    ASSERT_EQ(first.occurrences->size(), 2u);
    // The occurrence objects are copied, but their targets are not: the copy points at the same
    // tree piece, which is what lets a later walk change the tree.
    EXPECT_EQ(static_cast<RefIDItemInstance*>(first.occurrences->at(1))->numberTarget, piece(1).number.get());
    const auto& second = dynamic_cast<const StandSummElem&>(*copy.elements.back());
    EXPECT_EQ(second.key(), "CSA A23.1");
    EXPECT_EQ(second.suffixes[0].view(), "-04");
    EXPECT_EQ(static_cast<StdNoItemInstance*>(second.occurrences->at(0))->column, 7);

    SRSummary again;
    again.elements.push_back(std::make_unique<RefIDElem>());
    // The summary already holds one element, so appending instead of replacing would give three.
    again.copyFrom(copy);  // replaces what it held
    EXPECT_EQ(again.elements.size(), 2u);
    again.clear();
    EXPECT_TRUE(again.elements.empty());
    EXPECT_EQ(again.otherCount, 0);
}

// The result counts occurrences, the match fields count elements. Pieces 1, 2 and 4 are written,
// which gives 3. The third English element has the same compact number, so it raises
// englishMatches to 2, yet its piece 3 keeps the old texts.
TEST_F(SRSummaryTest, OnlyTheFirstMatchingElementOfEachLanguageIsRewritten) {
    SRSummaryLangPtrs entry("013300");
    entry.english = std::make_unique<SRSummary>();
    entry.english->elements.push_back(reference("01 10 00", "Summary", 1, "S011000"));     // piece 0
    entry.english->elements.push_back(reference("01 33 00", "Submittals", 2, "S013300"));  // pieces 1, 2
    entry.english->elements.push_back(reference("01\xB0" "33\xB0" "00", "", 1, "s013300"));  // piece 3
    entry.french = std::make_unique<SRSummary>();
    entry.french->elements.push_back(reference("013300", "", 1, "S013300"));  // piece 4

    SRSummaryWalk walk = walkOver(entry);
    EXPECT_EQ(walk.applySectionSummary(), 3);
    EXPECT_EQ(walk.resultCount, 3);
    EXPECT_EQ(walk.englishMatches, 2);
    EXPECT_EQ(walk.frenchMatches, 1);
    EXPECT_EQ(walk.titledEnglish, std::next(entry.english->elements.begin())->get());
    EXPECT_EQ(walk.titledFrench, nullptr);  // its element has no title

    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(piece(i).number->view(), "01&nbsp;33&nbsp;00");
        EXPECT_EQ(piece(i).title->view(), "Submittal Procedures");
        // The identifier is the letter S and the spaced number, and the attribute name changes to
        // upper case. A lower-case rid therefore shows an attribute that was not touched.
        EXPECT_EQ(piece(i).element->first(), "RID=S01 33 00");
    }
    for (std::size_t i : {0u, 3u}) {
        EXPECT_EQ(piece(i).number->view(), "old number");
        EXPECT_EQ(piece(i).title->view(), "old title");
    }
    EXPECT_EQ(piece(3).element->first(), "rid=s013300");
    // French: the title in the section text's code page, written as entities.
    EXPECT_EQ(piece(4).number->view(), "01&nbsp;33&nbsp;00");
    EXPECT_EQ(piece(4).title->view(), "Documents &agrave; soumettre");
    EXPECT_EQ(piece(4).element->first(), "RID=S01 33 00");
}

TEST_F(SRSummaryTest, ReferencesNamingAnotherSectionKeepTheirIdentifier) {
    SRSummaryLangPtrs entry("013300");
    entry.english = std::make_unique<SRSummary>();
    entry.english->elements.push_back(reference("01 33 00", "Submittals", 1, "S013301"));  // piece 0
    // An occurrence without targets still counts towards the 2 below, so the walk must pass over
    // its missing pointers without writing.
    entry.english->elements.front()->occurrenceList().add(new RefIDItemInstance);          // no targets
    SRSummaryWalk walk = walkOver(entry);
    walk.section.englishTitle.clear();
    EXPECT_EQ(walk.applySectionSummary(), 2);
    EXPECT_EQ(piece(0).number->view(), "01&nbsp;33&nbsp;00");
    EXPECT_EQ(piece(0).title->view(), "old title");  // no title to give
    EXPECT_EQ(piece(0).element->first(), "rid=S013301");

    // Without a way to set attributes the texts are still rewritten.
    SRSummaryLangPtrs other("013300");
    other.english = std::make_unique<SRSummary>();
    other.english->elements.push_back(reference("01 33 00", "", 1, "S013300"));  // piece 1
    SRSummaryWalk plain = walkOver(other);
    plain.setFirstAttribute = nullptr;
    EXPECT_EQ(plain.applySectionSummary(), 1);
    EXPECT_EQ(piece(1).number->view(), "01&nbsp;33&nbsp;00");
    EXPECT_EQ(piece(1).element->first(), "rid=S013300");
}

// Seven digits have no compact form and the number to match is cleared as well, so both sides are
// empty. Comparing them without a check for empty would wrongly report a match.
TEST_F(SRSummaryTest, NothingMatchesWithoutASectionNumber) {
    SRSummaryLangPtrs entry("");
    entry.english = std::make_unique<SRSummary>();
    entry.english->elements.push_back(reference("0133000", "Odd", 1, "S"));  // no compact form
    SRSummaryWalk walk = walkOver(entry);
    walk.section.matchNumber.clear();
    EXPECT_EQ(walk.applySectionSummary(), 0);
    EXPECT_EQ(walk.currentOccurrence, nullptr);
    EXPECT_EQ(piece(0).number->view(), "old number");

    // A walk with no current entry must answer each of these calls with zero, false or null
    // instead of following the pointer.
    SRSummaryWalk empty;
    EXPECT_EQ(empty.applySectionSummary(), 0);
    EXPECT_FALSE(empty.matchSummaryElement(SRSummaryWalk::kFrench));
    std::size_t position = 0;
    EXPECT_EQ(empty.firstOccurrence(SRSummaryWalk::kEnglish, position), nullptr);
}

}  // namespace
