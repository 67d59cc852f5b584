/*
 * Walks the sections of in-memory projects under different criteria and compares the codes found,
 * in order, with the expected ones. Most checks go through the walk helper, which runs the same
 * walk as a firstSection and nextSection loop and as visitSections, so the two ways are held to
 * the same result. Linked projects are set up with link before a descending walk, which then
 * reports the linked project's sections in place of the entry. The last tests cover the find calls
 * and the walks limited to one language.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/KVTPIO.h"
#include "store/SectionCriteria.h"
#include "store/SectionRef.h"
#include "tests/store/MemoryProject.h"

using memproj::Fields;

namespace {

// Matches ordinary entries (entry type 0) of whatever kind, state and flags. reset leaves no term
// and add appends one, so the descend flag belongs to terms[0]; a test that wants other entries
// changes that term or adds a second.
SectionCriteria anyOrdinary(bool descend = false) {
    SectionCriteria c;
    c.reset();
    c.add(9, 12, 255, 0);
    c.terms[0].descend = descend ? 1 : 0;
    return c;
}

// Returns the codes in walk order after checking that visitSections agrees. A mismatch is reported
// here, so callers just compare the returned list.
std::vector<codenum> walk(KVTPIO& pio, int slot, const SectionCriteria& c, bool skipRetired = false) {
    std::vector<codenum> seen;
    for (codenum code = pio.firstSection(slot, skipRetired, c); !isNoSection(code);
         code = pio.nextSection(code, skipRetired, c)) {
        seen.push_back(code);
        // Keeps a walk that circles from hanging the test. It stops at 10001 codes, and the
        // visitor below returns false at the same count, so even then the two lists can be
        // compared.
        if (seen.size() > 10000) break;
    }
    // The one-walk visit gives the same sections, each with its own place,
    // and stops where asked.
    std::vector<codenum> visited;
    pio.visitSections(slot, skipRetired, c, [&](const SectionRef& ref) {
        EXPECT_EQ(ref.record, pio.getSectionRecord(ref.code));
        // index counts from 0 within the division, while section numbers in codes start at 1.
        EXPECT_EQ(ref.index + 1, static_cast<std::size_t>(codeSection(ref.code)));
        visited.push_back(ref.code);
        return visited.size() <= 10000;
    });
    EXPECT_EQ(visited, seen);
    // front() needs at least one section, so the early stop is not tried on an empty walk.
    // Returning false at the first call must leave exactly that one section.
    if (!seen.empty()) {
        std::vector<codenum> first;
        pio.visitSections(slot, skipRetired, c, [&](const SectionRef& ref) {
            first.push_back(ref.code);
            return false;
        });
        EXPECT_EQ(first, std::vector<codenum>{seen.front()});
    }
    return seen;
}

// Links the entry to a project open in another slot, as opening linked
// projects does.
void link(KVTPIO& pio, codenum entry, int linkedSlot) {
    // A failed ASSERT leaves this helper but not the test that called it; the use count is then
    // not raised for a link that was not made.
    ASSERT_TRUE(pio.setLinkedProjectSlot(entry, linkedSlot));
    ++pio.slotAt(linkedSlot)->linkUseCount;
}

}  // namespace

TEST(SectionWalk, VisitsOrdinarySectionsInDivisionOrderAcrossBlocks) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    std::vector<codenum> expected;
    for (int i = 0; i < 70; ++i) {
        // Entries 3, 13 and so on up to 63 are of type 1, seven in all, so 63 of the 70 are
        // expected. Six section bits number at most 64 sections in a division, so the walk has to
        // go on into a second one.
        const int type = i % 10 == 3 ? 1 : 0;  // some list-of-contents entries in between
        const codenum code = memproj::add(pio, slot, {.entryType = type, .kind = i % 3, .state = 4 + i % 3});
        if (type == 0) expected.push_back(code);
    }
    EXPECT_EQ(walk(pio, slot, anyOrdinary()), expected);
    EXPECT_EQ(codeDivision(expected.back()), 2);
}

TEST(SectionWalk, EmptyCriteriaMatchNothingAndMask255MatchesEveryFlagAndMark) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum plain = memproj::add(pio, slot, {.kind = 0, .state = 4});
    // All flag bits and a mark are set, the hardest case for a criterion that should ignore both.
    const codenum flagged = memproj::add(pio, slot, {.kind = 0, .state = 4, .flags = 0xFF});
    memproj::rec(pio, flagged).mark = 1;
    memproj::add(pio, slot, {.kind = 0, .state = 6});  // other state
    memproj::add(pio, slot, {.kind = 8, .state = 4});  // other kind

    SectionCriteria none;
    none.reset();
    // Without a term nothing matches; an empty list of criteria does not mean everything.
    EXPECT_EQ(pio.firstSection(slot, false, none), kNoSection);

    SectionCriteria kindState;
    kindState.reset();
    kindState.add(0, 4, 255, 0);
    EXPECT_EQ(walk(pio, slot, kindState), (std::vector<codenum>{plain, flagged}));

    SectionCriteria marked;
    marked.reset();
    // The last argument 1 asks for marked sections, while the 0 above accepts them marked or not.
    marked.add(0, 4, 255, 1);
    EXPECT_EQ(walk(pio, slot, marked), std::vector<codenum>{flagged});
}

TEST(SectionWalk, SkipsRetiredVersionsOnlyWhenAsked) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum a = memproj::add(pio, slot);
    // Placed between the two others, so that a walk that ended at a retired section instead of
    // passing over it would miss b.
    const codenum old = memproj::add(pio, slot, {.retired = true});
    const codenum b = memproj::add(pio, slot);
    EXPECT_EQ(walk(pio, slot, anyOrdinary(), true), (std::vector<codenum>{a, b}));
    EXPECT_EQ(walk(pio, slot, anyOrdinary(), false), (std::vector<codenum>{a, old, b}));
}

TEST(SectionWalk, DescendsIntoOpenLinkedProjectsInPlaceOfTheEntry) {
    KVTPIO pio;
    const int parent = memproj::project(pio);
    const int child = memproj::project(pio);
    const codenum a = memproj::add(pio, parent);
    const codenum entry = memproj::add(pio, parent, {.entryType = 4, .kind = 7});
    const codenum unopened = memproj::add(pio, parent, {.entryType = 4, .kind = 7});
    const codenum b = memproj::add(pio, parent);
    const codenum x = memproj::add(pio, child);
    const codenum y = memproj::add(pio, child);
    link(pio, entry, child);

    // The linked sections x and y stand where the entry was, and the walk then goes on in the
    // parent with b. Both link entries are missing because the criteria ask for entry type 0.
    EXPECT_EQ(walk(pio, parent, anyOrdinary(true)), (std::vector<codenum>{a, x, y, b}));
    // The child must not keep a place to return to once the walk is over, whether it ran to its
    // end or was stopped early.
    EXPECT_EQ(pio.slotAt(child)->linkReturnCode, kNoSection);

    // Without descending the entry is a section like any other.
    SectionCriteria links;
    links.reset();
    links.add(9, 12, 255, 0);
    links.terms[0].entryType = 4;
    EXPECT_EQ(walk(pio, parent, links), (std::vector<codenum>{entry, unopened}));
    // Descending, an entry whose project is not open is still tested.
    links.terms[0].descend = 1;
    // The linked project is entered in place of entry, but its sections x and y are of type 0 and
    // fail the same term, so the unopened entry is all that is left.
    EXPECT_EQ(walk(pio, parent, links), std::vector<codenum>{unopened});
}

TEST(SectionWalk, NeverEntersAProjectAlreadyOnTheWalk) {
    KVTPIO pio;
    const int one = memproj::project(pio);
    const int two = memproj::project(pio);
    const codenum a = memproj::add(pio, one);
    const codenum toTwo = memproj::add(pio, one, {.entryType = 4, .kind = 7});
    const codenum toSelf = memproj::add(pio, one, {.entryType = 4, .kind = 7});
    const codenum x = memproj::add(pio, two);
    const codenum backToOne = memproj::add(pio, two, {.entryType = 4, .kind = 7});
    link(pio, toTwo, two);
    link(pio, toSelf, one);
    link(pio, backToOne, one);

    SectionCriteria c = anyOrdinary(true);
    c.add(9, 12, 255, 0);
    c.terms[1].entryType = 4;  // also report the entries that are not entered
    // From one: a, then toTwo is entered and gives x; backToOne leads to a project already on the
    // walk, so it is reported instead of entered, and so is toSelf. Starting from two, backToOne
    // is entered and toTwo becomes the entry that leads back.
    EXPECT_EQ(walk(pio, one, c), (std::vector<codenum>{a, x, backToOne, toSelf}));
    EXPECT_EQ(walk(pio, two, c), (std::vector<codenum>{x, a, toTwo, toSelf}));
}

TEST(SectionWalk, BadCodesAndSlotsEndTheWalk) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum a = memproj::add(pio, slot);
    const SectionCriteria c = anyOrdinary();
    // Bad slots and codes give kNoSection, the same value as the end of a walk, so a loop that
    // tests for it ends without a separate error check.
    EXPECT_EQ(pio.firstSection(0, false, c), kNoSection);
    EXPECT_EQ(pio.firstSection(5, false, c), kNoSection);  // unused
    EXPECT_EQ(pio.nextSection(kNoSection, false, c), kNoSection);
    EXPECT_EQ(pio.nextSection(makeCode(slot, 1, 9), false, c), kNoSection);  // past the count
    EXPECT_EQ(pio.nextSection(makeCode(slot, 3, 1), false, c), kNoSection);  // no such division
    EXPECT_EQ(pio.nextSection(makeCode(4, 1, 1), false, c), kNoSection);
    // A linked slot number that names no open project is not entered.
    const codenum entry = memproj::add(pio, slot, {.entryType = 4, .kind = 7});
    pio.setLinkedProjectSlot(entry, 7);
    EXPECT_EQ(walk(pio, slot, anyOrdinary(true)), std::vector<codenum>{a});
}

TEST(SectionWalk, FindByTypeAndFindNext) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    // Retired and ahead of top, so the search by type must pass over it to find top.
    memproj::add(pio, slot, {.entryType = 1, .retired = true});
    const codenum top = memproj::add(pio, slot, {.entryType = 1});
    const codenum s1 = memproj::add(pio, slot, {.kind = 0, .state = 4, .flags = 0x04});
    memproj::add(pio, slot, {.kind = 0, .state = 4, .flags = 0x04, .retired = true});
    memproj::add(pio, slot, {.kind = 0, .state = 4, .flags = 0x02});
    const codenum s2 = memproj::add(pio, slot, {.kind = 0, .state = 6, .flags = 0x05});
    EXPECT_EQ(pio.findSectionByType(slot, 1), top);
    EXPECT_EQ(pio.findSectionByType(slot, 2), kNoSection);
    // The search starts after the given code, which is why s1 leads to s2 and not to itself. Flag
    // 0x04 is tested as a bit: s2 matches with 0x05, the section with 0x02 does not, and the
    // retired one is skipped because of the true.
    EXPECT_EQ(pio.findNextSection(top, true, 0, 12, 0x04), s1);
    EXPECT_EQ(pio.findNextSection(s1, true, 0, 12, 0x04), s2);
    EXPECT_EQ(pio.findNextSection(s2, true, 0, 12, 0x04), kNoSection);
}

TEST(SectionWalk, LanguageOfSectionsAndLanguageWalks) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    struct Case {
        Fields fields;
        std::uint8_t langMask, langValue, formatFlags;
        bool english, french;
    };
    // Masters and the kinds 5 and 8 without an entry language belong to both. Otherwise the
    // entry's language decides when its mask bit is set (value 1 French, 0 English), even against
    // a French format as in the third case. Failing that, the format decides: 0x81 is valid and
    // French, while 0x01 lacks the valid bit 0x80 and counts as English.
    const Case cases[] = {
        {{.kind = 1}, 0x01, 0x01, 0x81, true, true},   // a master belongs to both
        {{.kind = 0}, 0x01, 0x01, 0x00, false, true},  // the entry's language decides
        {{.kind = 5}, 0x01, 0x00, 0x81, true, false},
        {{.kind = 5}, 0x00, 0x00, 0x81, true, true},   // outside files: both
        {{.kind = 8}, 0x00, 0x00, 0x00, true, true},
        {{.kind = 0}, 0x00, 0x00, 0x81, false, true},  // a valid French format
        {{.kind = 0}, 0x00, 0x00, 0x01, true, false},  // not valid: English
    };
    std::vector<codenum> french;
    codenum lastEnglish = kNoSection;
    for (const Case& c : cases) {
        const codenum code = memproj::add(pio, slot, c.fields);
        SectionRecord& r = memproj::rec(pio, code);
        r.languageMask = c.langMask;
        r.languageValue = c.langValue;
        r.format.flags = c.formatFlags;
        EXPECT_EQ(pio.sectionMatchesLanguage(code, 1), c.english) << code;
        EXPECT_EQ(pio.sectionMatchesLanguage(code, 2), c.french) << code;
        // Language 3 takes in both, so each case must match whatever its fields say.
        EXPECT_TRUE(pio.sectionMatchesLanguage(code, 3));
        if (c.french) french.push_back(code);
        if (c.english) lastEnglish = code;
    }
    const SectionCriteria any = anyOrdinary();
    std::vector<codenum> seen;
    for (codenum code = pio.firstSectionInLanguage(slot, false, any, 2); !isNoSection(code);
         code = pio.nextSectionInLanguage(code, false, any, 2))
        seen.push_back(code);
    // The codes were collected in the order of adding, which is also the walk's order, so the
    // lists must be equal: five of the seven cases are French or both.
    EXPECT_EQ(seen, french);
    EXPECT_EQ(pio.lastSectionInLanguage(slot, false, any, 1), lastEnglish);
    // Even the value that accepts both languages needs an existing section.
    EXPECT_FALSE(pio.sectionMatchesLanguage(kNoSection, 3));
}
