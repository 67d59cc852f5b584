/*
 * Aligns two versions of an element list and checks how their elements were paired. Pair fills
 * both lists and calls MetaListAlignment::alignMetaList, which sets matchState and matchedPosition
 * in both and can insert removed elements of the earlier list into the current one. In the
 * expected states, 1 is a pair found from the start, 2 from the end and 3 by search; 4 is new, 5
 * is removed and 0 was left out of the comparison. Lists with PART headings are compared PART by
 * PART, so state 1 can begin again at each heading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaListBuilder.h"
#include "text/lineform/MetaListAlignment.h"

using namespace metalist;

namespace {

constexpr int kTitle = ElementType::TitleBlock;
constexpr int kPart = ElementType::PartHeading;
constexpr int kArticle = ElementType::Article;
constexpr int kNote = ElementType::Unnumbered;
constexpr int kText = ElementType::Text;
constexpr int kBlank = ElementType::BlankLine;
constexpr int kFiller = ElementType::Filler;
constexpr int kEnd = ElementType::EndOfSection;

struct E {
    int type;
    std::string text;
};

// A list from a compact description; PART labels come from the text.
void fill(MyMetaList& list, const std::vector<E>& elements) {
    for (const auto& e : elements) {
        std::string label;
        // Takes the digit after "PART ", so "PART 2 PRODUCTS" gives "2". The text needs at least 5
        // characters, or substr throws.
        if (e.type == kPart) label = e.text.substr(5, 1);
        add(list, e.type, e.text, label);
    }
}

std::vector<int> states(const MyMetaList& list) {
    std::vector<int> s;
    for (const auto& e : list) s.push_back(e->matchState);
    return s;
}

std::vector<std::string> texts(const MyMetaList& list) {
    std::vector<std::string> s;
    for (const auto& e : list) s.push_back(e->text);
    return s;
}

// Holds both lists together because matchedPosition is an iterator into the other list and is
// valid only as long as that list lives.
struct Pair {
    MyMetaList current, earlier;
    Pair(const std::vector<E>& n, const std::vector<E>& o) {
        fill(current, n);
        fill(earlier, o);
        MetaListAlignment::alignMetaList(current, earlier);
    }
};

// Every pair points both ways.
void expectLinksConsistent(MyMetaList& a) {
    for (auto it = a.begin(); it != a.end(); ++it) {
        // New elements and those left out of the comparison may have no partner, so they are
        // skipped.
        if (!(*it)->matchedPosition) continue;
        // The three stars go through the optional, the list iterator and the owning pointer to the
        // element itself.
        const DocMeta& other = ***(*it)->matchedPosition;
        ASSERT_TRUE(other.matchedPosition.has_value()) << (*it)->text;
        // Compares addresses, not texts: the way back must end at this very element, even if
        // another one has the same text.
        EXPECT_EQ(other.matchedPosition->operator*().get(), it->get()) << (*it)->text;
        EXPECT_EQ(other.matchState, (*it)->matchState) << (*it)->text;
    }
}

// Later tests change this list by index: 9 is "Steel.", 10 "Wood.", 11 the note and 12 "Glass.". A
// new entry before these would shift them.
const std::vector<E> kThreeParts = {
    {kTitle, "SECTION"}, {kBlank, ""},       {kPart, "PART 1 GENERAL"}, {kArticle, "SUMMARY"}, {1, "One."},
    {1, "Two."},         {kBlank, ""},       {kPart, "PART 2 PRODUCTS"}, {kArticle, "MATERIALS"}, {1, "Steel."},
    {1, "Wood."},        {kNote, "SPEC NOTE: x"}, {1, "Glass."}, {kPart, "PART 3 EXECUTION"}, {1, "Install."},
    {kEnd, ""},
};

}  // namespace

TEST(MetaListAlignment, IdenticalVersionsPairFromTheStart) {
    Pair p(kThreeParts, kThreeParts);
    EXPECT_EQ(states(p.current), std::vector<int>(kThreeParts.size(), 1));
    EXPECT_EQ(states(p.earlier), std::vector<int>(kThreeParts.size(), 1));
    EXPECT_EQ(p.current.size(), kThreeParts.size());
    expectLinksConsistent(p.current);
    expectLinksConsistent(p.earlier);
}

TEST(MetaListAlignment, ChangedParagraphInsidePartTwo) {
    auto changed = kThreeParts;
    changed[10].text = "Hardwood.";
    Pair p(changed, kThreeParts);
    // The earlier "Wood." comes in, marked removed, just before its
    // replacement.
    EXPECT_EQ(texts(p.current)[10], "Wood.");
    EXPECT_EQ(texts(p.current)[11], "Hardwood.");
    // In PART 2 the pass from the start stops at "Wood." against "Hardwood.", and the pass from
    // the end pairs "Glass." and the note as 2. The two left over become 5 and 4. PART 3 starts
    // afresh with 1, and the current list now has 17 elements.
    EXPECT_EQ(states(p.current),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 4, 2, 2, 1, 1, 1}));
    EXPECT_EQ(states(p.earlier), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 2, 2, 1, 1, 1}));
    expectLinksConsistent(p.current);
    expectLinksConsistent(p.earlier);
}

TEST(MetaListAlignment, MovedParagraphPairsBySearch) {
    auto moved = kThreeParts;
    std::swap(moved[9], moved[12]);  // Glass. and Steel. change places
    Pair p(moved, kThreeParts);
    EXPECT_EQ(p.current.size(), kThreeParts.size());
    // With "Steel." and "Glass." exchanged, both ends of the paragraph run differ, so neither pass
    // gets past them. All four elements are found by search, and as none is left over, nothing is
    // inserted.
    EXPECT_EQ(states(p.current), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 1, 1, 1}));
    expectLinksConsistent(p.current);
}

TEST(MetaListAlignment, TextBlanksAndFillersInTheMiddleAreNotSearched) {
    const std::vector<E> earlier = {{kPart, "PART 1 X"}, {1, "A."},  {kText, "old text"}, {kBlank, ""},
                                    {kFiller, ""},       {1, "B."},  {1, "Z."},          {kEnd, ""}};
    const std::vector<E> current = {{kPart, "PART 1 X"}, {1, "A."},  {kText, "new text"}, {kFiller, ""},
                                    {1, "B."},           {1, "Y."},  {1, "Z."},          {kEnd, ""}};
    Pair p(current, earlier);
    // "A." pairs from the start, "Z." and the end element from the end. In between, "B." is found
    // by search and "Y." is new, while the text and filler elements keep 0. They are not inserted
    // from the earlier list either.
    EXPECT_EQ(states(p.current), (std::vector<int>{1, 1, 0, 0, 3, 4, 2, 2}));
    EXPECT_EQ(states(p.earlier), (std::vector<int>{1, 1, 0, 0, 0, 3, 2, 2}));
}

TEST(MetaListAlignment, TextCutAtTheEndOfAPartIsMarkedButNotShown) {
    auto shorter = kThreeParts;
    shorter.erase(shorter.begin() + 11, shorter.begin() + 13);  // note and "Glass."
    Pair p(shorter, kThreeParts);
    // The removed elements come after the last element that PART 2 has in the current list. They
    // get state 5 in the earlier list only, so the current list does not grow.
    EXPECT_EQ(p.current.size(), shorter.size());
    EXPECT_EQ(states(p.earlier)[11], 5);
    EXPECT_EQ(states(p.earlier)[12], 5);
}

TEST(MetaListAlignment, PartHeadingsOnOneSideOnly) {
    const std::vector<E> plain = {{kTitle, "SECTION"}, {1, "One."}, {kEnd, ""}};
    // With PART headings in just one list there are no blocks to match up, so both lists keep
    // state 0 throughout, whichever one is the current list.
    Pair a(kThreeParts, plain);
    Pair b(plain, kThreeParts);
    for (const MyMetaList* l : {&a.current, &a.earlier, &b.current, &b.earlier})
        for (int s : states(*l)) EXPECT_EQ(s, 0);
    EXPECT_EQ(b.current.size(), plain.size());
}

TEST(MetaListAlignment, SectionsWithoutPartsCompareWhole) {
    const std::vector<E> earlier = {{kTitle, "SECTION"}, {1, "One."}, {1, "Two."}, {1, "Three."}, {kEnd, ""}};
    const std::vector<E> current = {{kTitle, "SECTION"}, {1, "One."}, {1, "Three."}, {1, "Four."}, {kEnd, ""}};
    Pair p(current, earlier);
    // "Two." is inserted ahead of "Three.", the element it preceded in the earlier list, and not
    // at the end of the section.
    EXPECT_EQ(texts(p.current), (std::vector<std::string>{"SECTION", "One.", "Two.", "Three.", "Four.", ""}));
    EXPECT_EQ(states(p.current), (std::vector<int>{1, 1, 5, 3, 4, 2}));
}

TEST(MetaListAlignment, WhatCountsAsTheSameText) {
    struct Case {
        std::string a, b;
        bool same;
    };
    // A nonbreaking blank entity is dropped altogether, while a line break counts as one blank,
    // even with a blank after it. Blanks at both ends are ignored; doubled blanks inside, letter
    // case and added letters all make a difference.
    const Case cases[] = {
        {"Steel&nbsp;plate", "Steelplate", true},
        {"Steel<br>plate", "Steel plate", true},
        {"Steel<br> plate", "Steel plate", true},
        {"  Steel plate  ", "Steel plate", true},
        {"Steel  plate", "Steel plate", false},
        {"steel plate", "Steel plate", false},
        {"Steel plates", "Steel plate", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        DocMeta a(1, 3), b(1, 3);
        a.text = c.a;
        b.text = c.b;
        EXPECT_EQ(MetaListAlignment::sameText(a, b), c.same);
        Pair p({{kPart, "PART 1 X"}, {1, c.a}, {kEnd, ""}}, {{kPart, "PART 1 X"}, {1, c.b}, {kEnd, ""}});
        // Different texts: the earlier one comes in before the new one.
        EXPECT_EQ(states(p.current), c.same ? (std::vector<int>{1, 1, 1}) : (std::vector<int>{1, 5, 4, 2}));
    }
}

TEST(MetaListAlignment, InsertedAndRemovedPartBlocks) {
    const std::vector<E> oneAndThree = {{kTitle, "S"}, {kPart, "PART 1 A"}, {1, "One."}, {kBlank, ""},
                                        {kPart, "PART 3 C"}, {1, "Three."}, {kEnd, ""}};
    const std::vector<E> all = {{kTitle, "S"},       {kPart, "PART 1 A"}, {1, "One."},    {kBlank, ""},
                                {kPart, "PART 2 B"}, {1, "Two."},     {kBlank, ""},     {kPart, "PART 3 C"},
                                {1, "Three."},       {kEnd, ""}};
    {
        SCOPED_TRACE("PART 2 inserted");
        Pair p(all, oneAndThree);
        // The inserted block has no counterpart: its heading and paragraph become 4, but its blank
        // line stays 0.
        EXPECT_EQ(states(p.current), (std::vector<int>{1, 1, 1, 1, 4, 4, 0, 1, 1, 1}));
        EXPECT_EQ(p.current.size(), all.size());
    }
    {
        SCOPED_TRACE("PART 2 removed");
        Pair p(oneAndThree, all);
        EXPECT_EQ(texts(p.current), (std::vector<std::string>{"S", "PART 1 A", "One.", "", "PART 2 B", "Two.", "",
                                                              "PART 3 C", "Three.", ""}));
        // A removed block comes in whole, blank line included, and here the blank line is marked 5
        // too. It is placed before PART 3, where it stood in the earlier version.
        EXPECT_EQ(states(p.current), (std::vector<int>{1, 1, 1, 1, 5, 5, 5, 1, 1, 1}));
        EXPECT_EQ(states(p.earlier)[4], 5);
    }
    const std::vector<E> oneAndTwo = {{kTitle, "S"}, {kPart, "PART 1 A"}, {1, "One."}, {kBlank, ""},
                                      {kPart, "PART 2 B"}, {1, "Two."}, {kBlank, ""}, {kEnd, ""}};
    {
        SCOPED_TRACE("PART 3 removed");
        Pair p(oneAndTwo, all);
        // With no later PART to stand before, the removed block goes in ahead of the end element,
        // which has to stay last.
        EXPECT_EQ(texts(p.current), (std::vector<std::string>{"S", "PART 1 A", "One.", "", "PART 2 B", "Two.", "",
                                                              "PART 3 C", "Three.", ""}));
        EXPECT_EQ(states(p.current)[7], 5);
        EXPECT_EQ(states(p.current)[8], 5);
    }
    {
        SCOPED_TRACE("PART 3 inserted");
        Pair p(all, oneAndTwo);
        EXPECT_EQ(states(p.current)[7], 4);
        EXPECT_EQ(states(p.current)[8], 4);
        EXPECT_EQ(p.current.size(), all.size());
    }
}

TEST(MetaListAlignment, PartBlocksInAnotherOrder) {
    const std::vector<E> ordered = {{kTitle, "S"}, {kPart, "PART 1 A"}, {1, "One."}, {kPart, "PART 2 B"},
                                    {1, "Two."},   {kPart, "PART 3 C"}, {1, "Three."}, {kEnd, ""}};
    const std::vector<E> swapped = {{kTitle, "S"}, {kPart, "PART 1 A"}, {1, "One."}, {kPart, "PART 3 C"},
                                    {1, "Three."}, {kPart, "PART 2 B"}, {1, "Two."}, {kEnd, ""}};
    Pair p(swapped, ordered);
    // Each PART is compared with the PART of the same number.
    EXPECT_EQ(states(p.current), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(p.current.size(), swapped.size());
    expectLinksConsistent(p.current);
}

TEST(MetaListAlignment, RepeatedParagraphIsNew) {
    Pair p({{kPart, "PART 1 A"}, {1, "Same."}, {1, "Same."}, {1, "Last."}, {kEnd, ""}},
           {{kPart, "PART 1 A"}, {1, "Same."}, {1, "Last."}, {kEnd, ""}});
    // An earlier element can be paired only once. The first "Same." takes it, "Last." pairs from
    // the end, and the second "Same." is left over as new.
    EXPECT_EQ(states(p.current), (std::vector<int>{1, 1, 4, 2, 2}));
    expectLinksConsistent(p.current);
    expectLinksConsistent(p.earlier);
}

TEST(MetaListAlignment, OddListsEndCleanly) {
    const std::vector<std::vector<E>> lists = {
        {},
        {{kEnd, ""}},
        {{kPart, "PART 1 A"}},
        {{kPart, "PART 2 A"}, {kPart, "PART 1 B"}, {kPart, "PART 2 C"}, {1, "x"}, {kPart, "PART 1 D"}},
        {{kPart, "PART 3 A"}, {1, "x"}, {1, "x"}, {kPart, "PART 3 B"}, {kBlank, ""}, {kPart, "PART 1 C"}},
        {{1, "x"}, {kNote, "x"}, {1, "x"}, {kPart, "PART 2 Z"}, {kFiller, ""}, {1, "y"}, {1, "x"}},
        kThreeParts,
    };
    // Runs each list against each other one and against itself, so empty lists, repeated PART
    // numbers and missing end elements meet in both roles.
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (std::size_t j = 0; j < lists.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " against " + std::to_string(j));
            Pair p(lists[i], lists[j]);
            for (int s : states(p.current)) EXPECT_TRUE(s >= 0 && s <= 5);
            // The current list can grow only by elements taken from the earlier one, so the sum of
            // both lengths is the upper limit.
            EXPECT_LE(p.current.size(), lists[i].size() + lists[j].size());
        }
}

TEST(MetaListAlignment, ThirdVersionPartners) {
    MyMetaList current, earlier, third;
    fill(current, {{kPart, "PART 1 A"}, {1, "Text."}, {1, "New."}, {kEnd, ""}});
    fill(earlier, {{kPart, "PART 1 A"}, {1, "Text."}, {kEnd, ""}});
    fill(third, {{kPart, "PARTIE 1 A"}, {1, "Texte.  "}, {kEnd, ""}});
    (*third.begin())->attribute = "__ ";
    auto o = earlier.begin();
    // Walks both lists in step, so they must have the same length and order. partner is a plain
    // pointer, and third has to outlive its use.
    for (auto t = third.begin(); t != third.end(); ++t, ++o) (*o)->partner = t->get();
    MetaListAlignment::alignMetaList(current, earlier);
    // Alignment must come first, since the states copied here and the pairs used by the next call
    // are its results.
    MetaListAlignment::copyMatchStatesToPartners(earlier);
    MetaListAlignment::takePartnerTexts(current, earlier);
    EXPECT_EQ(states(third), (std::vector<int>{1, 1, 2}));
    // "New." has no earlier counterpart, and so no partner to take a text from; it keeps its own.
    // The texts taken over lose their trailing blanks, as does the attribute.
    EXPECT_EQ(texts(current), (std::vector<std::string>{"PARTIE 1 A", "Texte.", "New.", ""}));
    EXPECT_EQ((*current.begin())->attribute, "__");
}
