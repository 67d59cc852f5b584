/*
 * Exercises the records kept for section references and standards: how they are keyed, cut to
 * size, copied, owned and summarised. Elements are put into maps, which only point at them, or
 * into element lists, whose two flags decide whether the elements, and the occurrences hanging
 * from them, go with the list. One occurrence can sit in an element's list and a paragraph's list
 * at once, so only one side may free it. Summaries gather copies in key order and add up counts
 * from the maps fed into them.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "common/CMapStringToReferenceID.h"
#include "common/CMapStringToStandSummary.h"
#include "common/RefIDItemInstance.h"
#include "common/SRSummary.h"
#include "common/StdNoItemInstance.h"
#include "text/lineform/MyMetaList.h"
#include "text/references/CListRefIDElement.h"
#include "text/references/CListStdNoElement.h"
#include "text/references/CMapStringToStandardNo.h"

namespace {

// The caller gets a raw pointer and must hand it to a unique_ptr or to a list with ownsElements
// set, since the maps never free it.
RefIDElem* newReference(const std::string& number, int count = 1, int inPartOne = 0) {
    auto* e = new RefIDElem;
    e->number = number;
    e->count = count;
    e->inPartOne = inPartOne;
    return e;
}

TEST(ReferenceRecordsTest, SortedKeysMergeMapsWithoutRepeats) {
    CMapStringToReferenceID a, b;
    // e1 and e3 carry the same number on purpose, one for each map, so the merged list can show
    // that a repeated key appears once.
    std::unique_ptr<RefIDElem> e1(newReference("01 33 00")), e2(newReference("01 10 00")),
        e3(newReference("01 33 00")), e4(newReference("\xB0" "1")), e5(newReference("A1"));
    a.setAt(e1.get());
    a.setAt(e2.get());
    b.setAt(e3.get());
    b.setAt(e4.get());
    b.setAt(e5.get());
    std::list<std::string> keys;
    a.sortedKeys(keys);
    // The second call adds to the list the first one filled: it must merge into the sorted keys
    // already there, not append or start afresh.
    b.sortedKeys(keys);
    // Unsigned byte order: a hard space sorts after letters.
    EXPECT_EQ(keys, (std::list<std::string>{"01 10 00", "01 33 00", "A1", "\xB0" "1"}));

    RefIDElem* found = nullptr;
    ASSERT_TRUE(a.lookup("01 10 00", found));
    EXPECT_EQ(found, e2.get());
    EXPECT_FALSE(a.lookup("99", found));
    auto pos = a.startPosition();
    int n = 0;
    while (a.nextValue(pos, found)) ++n;
    // Map a holds two elements, so the walk must give two values and then report the end, whatever
    // the failed lookup left in found.
    EXPECT_EQ(n, 2);
}

TEST(ReferenceRecordsTest, MapsNeverOwnTheirValues) {
    auto element = std::make_unique<StdNoElem>();
    element->number = "CSA A23.1";
    {
        CMapStringToStandardNo map;
        map.setAt(element.get());
        map.setUserValue(1);
        EXPECT_EQ(map.userValue(), 1);
    }
    EXPECT_EQ(element->key(), "CSA A23.1");  // still alive after the map
}

TEST(ReferenceRecordsTest, TextAreasCutLongTexts) {
    RefIDElem e;
    e.title = std::string(200, 't');
    EXPECT_EQ(e.title.size(), 140u);
    e.number = "01 33 00.13.01.99";
    EXPECT_EQ(e.key(), "01 33 00.13.01");
    StandSummElem s;
    // The repeated "(R2009)" takes no second slot. "(R2019)" then fills the third, and "(R2024)"
    // replaces it there, so the first two stay and the newest is last.
    for (const char* suffix : {"(R2009)", "(R2014)", "(R2009)", "(R2019)", "(R2024)"}) s.addSuffix(suffix);
    EXPECT_EQ(s.suffixes[0].view(), "(R2009)");
    EXPECT_EQ(s.suffixes[1].view(), "(R2014)");
    EXPECT_EQ(s.suffixes[2].view(), "(R2024)");
}

TEST(ReferenceRecordsTest, CopyingOccurrences) {
    RefIDElem source;
    source.count = 300;  // beyond a byte
    source.marks = 2;
    RefIDElem target;
    target.copyFrom(source);
    EXPECT_EQ(target.count, 300);
    EXPECT_EQ(target.occurrences, nullptr);  // no list, none made

    // Asking for the list creates it. From here the source has an empty list instead of none, and
    // the copy must keep that difference.
    source.occurrenceList();
    target.copyFrom(source);
    ASSERT_NE(target.occurrences, nullptr);
    EXPECT_TRUE(target.occurrences->empty());

    auto* r = new RefIDItemInstance;
    r->numberColumn = 5;
    r->locationLabel = "1.1.1";
    auto* s = new StdNoItemInstance;
    s->organisation = 7;
    source.occurrences->add(r);
    source.occurrences->add(s);
    target.copyFrom(source);
    ASSERT_EQ(target.occurrences->size(), 2u);
    EXPECT_NE(target.occurrences->at(0), r);  // deep copies
    EXPECT_EQ(static_cast<RefIDItemInstance*>(target.occurrences->at(0))->numberColumn, 5);
    EXPECT_EQ(static_cast<RefIDItemInstance*>(target.occurrences->at(0))->locationLabel.view(), "1.1.1");
    // The two occurrences are of different types, and copying must keep each one's type and order,
    // because these static casts check nothing.
    EXPECT_EQ(static_cast<StdNoItemInstance*>(target.occurrences->at(1))->organisation, 7);
    EXPECT_EQ(target.ownsOccurrences, 1);
}

// The preview's arrangement: the element list owns its elements but not
// their occurrences, which live on in the paragraphs' lists until the
// element list of the section goes.
TEST(ReferenceRecordsTest, OwningListLeavesSharedOccurrencesToTheParagraphs) {
    auto* sections = new MyMetaList(0);
    DocMeta& paragraph = sections->addTail(std::make_unique<DocMeta>(1, DocMeta::Numbered));
    paragraph.referenceOccurrences = std::make_unique<SRItemInstanceList>();
    paragraph.referenceOccurrences->paragraph = &paragraph;

    auto* references = new CListRefIDElement;
    // Both flags start at 0, so ownership has to be switched on by hand. With
    // elementsOwnOccurrences left at 0, deleting the list frees the element but not its three
    // occurrences.
    references->ownsElements = 1;
    references->elementsOwnOccurrences = 0;
    RefIDElem* element = newReference("01 33 00");
    references->add(element);
    for (int i = 0; i < 3; ++i) {
        auto* o = new RefIDItemInstance;
        o->numberColumn = i + 1;
        element->occurrenceList().add(o);
        // The same pointer goes into both lists. If the element freed its occurrences too, the
        // paragraph's list would be left with dead pointers and free them a second time.
        paragraph.referenceOccurrences->add(o);
    }
    paragraph.referenceOccurrences->ownerElement = element;
    delete references;

    ASSERT_EQ(paragraph.referenceOccurrences->size(), 3u);
    int columns = 0;
    for (SRItemInstance* o : *paragraph.referenceOccurrences)
        columns += static_cast<RefIDItemInstance*>(o)->numberColumn;
    // Reading the columns back, 1 + 2 + 3 = 6, touches each occurrence after the element is gone.
    EXPECT_EQ(columns, 6);
    // Frees the occurrences; the leak checker holds the rest.
    deleteDocMetaList(sections, true, true);
    // A null list must be accepted.
    deleteDocMetaList(nullptr, true, true);
}

TEST(ReferenceRecordsTest, SummaryClonesSortedWithCounts) {
    CMapStringToReferenceID map;
    CListRefIDElement owner;
    owner.ownsElements = 1;
    owner.elementsOwnOccurrences = 1;
    // The numbers arrive out of order so that the sorting shows. The first entry spells out
    // std::tuple because the type of the plain braces after it is taken from it.
    for (auto [number, count, partOne] : {std::tuple{"01 33 00", 3, 1}, {"01 10 00", 1, 0}, {"02 41 00", 2, 1}}) {
        RefIDElem* e = newReference(number, count, partOne);
        e->title = std::string("Title ") + number;
        e->occurrenceList().add(new RefIDItemInstance);
        owner.add(e);
        map.setAt(e);
    }
    SRSummary summary;
    map.summarizeInto(summary);
    EXPECT_EQ(summary.partOneCount, 2);
    // An element seen in part one gives one to partOneCount and the rest of its count here; the
    // others give their whole count. That makes 2 + 1 + 1 = 4.
    EXPECT_EQ(summary.otherCount, (3 - 1) + 1 + (2 - 1));
    ASSERT_EQ(summary.elements.size(), 3u);
    std::list<std::string> keys;
    for (const auto& e : summary.elements) keys.push_back(e->key());
    EXPECT_EQ(keys, (std::list<std::string>{"01 10 00", "01 33 00", "02 41 00"}));
    const auto& first = static_cast<const RefIDElem&>(*summary.elements.front());
    EXPECT_EQ(first.title.view(), "Title 01 10 00");
    // The summary's copies own their occurrences, separately from those that owner frees.
    EXPECT_EQ(first.ownsOccurrences, 1);
    ASSERT_NE(first.occurrences, nullptr);
    EXPECT_EQ(first.occurrences->size(), 1u);

    // Equal keys keep their arrival order.
    CMapStringToReferenceID other;
    std::unique_ptr<RefIDElem> again(newReference("01 33 00"));
    again->count = 9;
    other.setAt(again.get());
    other.summarizeInto(summary);
    // Position 1 is the first "01 33 00", after "01 10 00". The newcomer with count 9 must come
    // after the one with count 3, and neither replaces or adds to the other.
    auto it = std::next(summary.elements.begin(), 1);
    EXPECT_EQ((*it)->count, 3);
    EXPECT_EQ((*std::next(it))->count, 9);
}

TEST(ReferenceRecordsTest, ListFlagsAtConstruction) {
    CListRefIDElement refs;
    CListStdNoElement stds;
    EXPECT_EQ(refs.ownsElements, 0);
    EXPECT_EQ(refs.elementsOwnOccurrences, 0);
    EXPECT_EQ(stds.ownsElements, 0);
    EXPECT_TRUE(refs.number.empty());
    refs.number = "01 33 00";
    refs.newTitle = "x";
    refs.clearSectionNumberPair();
    EXPECT_TRUE(refs.number.empty());
    EXPECT_TRUE(refs.newTitle.empty());
    // A non-owning list leaves its elements alone.
    auto kept = std::make_unique<StdNoElem>();
    // Locals are destroyed in reverse order, so kept goes before stds. The list's destructor must
    // therefore not even read its elements while ownsElements is 0.
    stds.add(kept.get());
}

}  // namespace
