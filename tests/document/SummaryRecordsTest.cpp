// The compact records of a whole read's reference summaries give the same
// elements, in the same order, as summarizing each section's maps into the
// summary would, without the occurrences.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/CMapStringToReferenceID.h"
#include "common/CMapStringToStandSummary.h"
#include "common/RefIDElem.h"
#include "common/SRSummary.h"
#include "common/StandSummElem.h"
#include "document/parser/SummaryRecords.h"

namespace {

// The input for one StandSummElem, filled by brace lists in the tests below, so the order of the
// fields is part of every such list. The text is a borrowed pointer: it has to stay valid until
// addStandards has read it.
struct Standard {
    const char* text;
    int count;
    int inPartOne;
    std::uint8_t marks;
    std::uint8_t organisation;
    int separator;
    std::vector<std::string> suffixes;
};

// The same for one RefIDElem. The pointers are borrowed here too, and number may start out null,
// as in the test with many sections, provided it is set before addReferences assigns it to the
// element.
struct Reference {
    const char* number;
    int count;
    int inPartOne;
    std::uint8_t titleMatched;
    const char* newNumber;
    std::string title;
    const char* newTitle;
};

// Sections as the reader leaves them: maps of elements the test owns.
struct Sections {
    // The maps are handed bare pointers by setAt, so the elements have to live at least as long.
    // Members are destroyed in reverse order of declaration: with owned standing first, the maps
    // go before the elements they point to. Moving a unique_ptr into the vector leaves the
    // element's address unchanged.
    std::vector<std::unique_ptr<ItemElement>> owned;
    std::vector<std::unique_ptr<CMapStringToElement>> maps;

    void addStandards(const std::vector<Standard>& standards) {
        auto map = std::make_unique<CMapStringToStandSummary>();
        for (const Standard& s : standards) {
            auto e = std::make_unique<StandSummElem>();
            e->text = s.text;
            e->count = s.count;
            e->inPartOne = s.inPartOne;
            e->marks = s.marks;
            e->organisation = s.organisation;
            e->separator = s.separator;
            for (const std::string& suffix : s.suffixes) e->addSuffix(suffix);
            e->occurrenceList();  // occurrences, which a read's summary leaves out
            map->setAt(e.get());
            owned.push_back(std::move(e));
        }
        maps.push_back(std::move(map));
    }
    void addReferences(const std::vector<Reference>& references) {
        auto map = std::make_unique<CMapStringToReferenceID>();
        for (const Reference& r : references) {
            auto e = std::make_unique<RefIDElem>();
            e->number = r.number;
            e->count = r.count;
            e->inPartOne = r.inPartOne;
            e->titleMatched = r.titleMatched;
            e->newNumber = r.newNumber;
            e->title = r.title;
            e->newTitle = r.newTitle;
            e->occurrenceList();
            map->setAt(e.get());
            owned.push_back(std::move(e));
        }
        maps.push_back(std::move(map));
    }
};

// Walks both lists in step, so the order counts as well as the content. The assertion on the sizes
// comes before the loop because a++ has no end check of its own. A failed ASSERT here returns from
// this helper alone; the calling test goes on.
void expectSameElements(const SRSummary& expected, const SRSummary& actual) {
    EXPECT_EQ(actual.partOneCount, expected.partOneCount);
    EXPECT_EQ(actual.otherCount, expected.otherCount);
    ASSERT_EQ(actual.elements.size(), expected.elements.size());
    auto a = actual.elements.begin();
    for (const auto& e : expected.elements) {
        const ItemElement& x = *e;
        const ItemElement& y = **a++;
        // The kinds have to agree before the casts further down: x's kind alone picks the branch,
        // and the static_cast of y relies on y being the same type.
        ASSERT_EQ(y.elementKind(), x.elementKind());
        EXPECT_EQ(y.key(), x.key());
        EXPECT_EQ(y.count, x.count);
        EXPECT_EQ(y.marks, x.marks);
        EXPECT_EQ(y.inPartOne, x.inPartOne);
        EXPECT_EQ(y.ownsOccurrences, 1);
        EXPECT_EQ(y.occurrences, nullptr);
        if (x.elementKind() == ItemElement::kStandSummary) {
            const auto& s = static_cast<const StandSummElem&>(x);
            const auto& t = static_cast<const StandSummElem&>(y);
            EXPECT_EQ(t.text.bytes(), s.text.bytes());
            EXPECT_EQ(t.organisation, s.organisation);
            EXPECT_EQ(t.separator, s.separator);
            for (std::size_t i = 0; i < s.suffixes.size(); ++i) EXPECT_EQ(t.suffixes[i].bytes(), s.suffixes[i].bytes());
        } else {
            const auto& r = static_cast<const RefIDElem&>(x);
            const auto& q = static_cast<const RefIDElem&>(y);
            EXPECT_EQ(q.titleMatched, r.titleMatched);
            EXPECT_EQ(q.number.bytes(), r.number.bytes());
            EXPECT_EQ(q.newNumber.bytes(), r.newNumber.bytes());
            EXPECT_EQ(q.title.str(), r.title.str());
            EXPECT_EQ(q.newTitle.str(), r.newTitle.str());
        }
    }
}

TEST(SummaryRecordsTest, GiveTheElementsOfSummarizingEachSectionInKeyOrder) {
    const std::string longest(60, 'Z');
    Sections standards;
    // A count of 70000 does not fit 16 bits and the third text is 60 characters long, so a record
    // that cut either one short would show up in the comparison.
    standards.addStandards({{"CSA G40.21", 3, 1, 0, 12, 1, {"R2004"}},
                            {"ASTM C1396", 1, 0, 3, 85, 3, {"A", "BB", "CCCCCCCCCCCC", "D"}},
                            {longest.c_str(), 70000, 1, 1, 84, 2, {}}});
    // ASTM C1396 comes a second time with other values, and CSA G40.21 does so below. Equal keys
    // from different sections stay separate elements, and their differing counts (1, then 2) show
    // whether they stand in section order.
    standards.addStandards({{"ASTM C1396", 2, 1, 0, 1, 0, {}}, {"ANSI/NFPA 13", 1, 0, 0, 0, 1, {"x"}}});
    standards.addStandards({});
    standards.addStandards({{"CSA G40.21", 9, 0, 2, 12, 1, {"R2004", "R2009"}}, {"\xC9T\xC9", 1, 1, 0, 85, 0, {}}});

    const std::string title(140, 'T');
    Sections references;
    references.addReferences({{"09 21 16", 2, 1, 1, "092116", title, ""},
                              {"01 33 00", 1, 0, 0, "", "Submittals", "Documents \xE0 soumettre"}});
    references.addReferences({{"01 33 00", 4, 1, 0, "013300", "", ""}, {"00 00 00", 0, 0, 0, "", "", ""}});

    for (Sections* sections : {&standards, &references}) {
        // As each section's summary merged into the read's.
        SRSummary expected;
        for (const auto& map : sections->maps) map->summarizeInto(expected);
        ASSERT_FALSE(expected.elements.empty());

        // Looked at once after the read.
        SRSummary once;
        SummaryRecords records(once);
        for (const auto& map : sections->maps) records.add(*map);
        expectSameElements(expected, records.summary());
        EXPECT_EQ(&records.summary(), &once);  // nothing more to add the second time
        expectSameElements(expected, once);

        // Looked at between sections (as between two reads of the same
        // input): the later ones go after the equal keys already there.
        SRSummary between;
        SummaryRecords stepwise(between);
        for (const auto& map : sections->maps) {
            stepwise.add(*map);
            stepwise.summary();
        }
        expectSameElements(expected, between);

        // Cleared records add nothing.
        SRSummary cleared;
        SummaryRecords dropped(cleared);
        for (const auto& map : sections->maps) dropped.add(*map);
        dropped.clear();
        EXPECT_TRUE(dropped.summary().elements.empty());
    }
}

// Records of many sections fill many blocks; after a clear the blocks
// serve the next read, which gives its own elements only.
TEST(SummaryRecordsTest, ManySectionsOverManyBlocksAndAgainAfterAClear) {
    Sections sections;
    for (int section = 0; section < 300; ++section) {
        std::vector<Reference> references;
        for (int k = 0; k < 12; ++k) {
            const int n = (section * 7 + k * 13) % 97;
            // The number is left null until all the strings exist. For section 0 and k = 5, n is
            // 65 and the title has 100 + 65 % 41 = 124 characters; the lengths lie between 100 and
            // 140.
            references.push_back({nullptr, k + 1, k % 2, 0, "", std::string(100 + n % 41, static_cast<char>('a' + k)), "x"});
        }
        std::vector<std::string> numbers;
        for (const Reference& r : references) numbers.push_back(std::to_string(10000 + (section * 31 + r.count * 17) % 500));
        // The pointers are taken in a second loop, once numbers has stopped growing: a push_back
        // may move the strings, and short ones commonly hold their characters inside the string
        // object, so an earlier c_str() could dangle.
        for (std::size_t k = 0; k < references.size(); ++k) references[k].number = numbers[k].c_str();
        sections.addReferences(references);
    }
    SRSummary expected;
    for (const auto& map : sections.maps) map->summarizeInto(expected);

    SRSummary target;
    SummaryRecords records(target);
    for (int read = 0; read < 2; ++read) {
        target.elements.clear();
        target.partOneCount = 0;
        target.otherCount = 0;
        // The second read adds to records whose earlier content summary() has already delivered.
        // The target was emptied above, so it matches expected only if those delivered records do
        // not come again.
        for (const auto& map : sections.maps) records.add(*map);
        if (read == 0) {
            records.clear();  // a new input selected before the summary was looked at
            target.partOneCount = 0;
            target.otherCount = 0;
            for (const auto& map : sections.maps) records.add(*map);
        }
        expectSameElements(expected, records.summary());
    }
}

}  // namespace
