/*
 * Checks how search terms pick section records. A criteria object holds up to four terms and a
 * count; a record matches when one of the counted terms accepts it, and a term accepts it only
 * when its tests on entry type, kind, state, flags, mark and language all pass. Kind 9 and state
 * 12 in a term accept any value.
 */
#include <gtest/gtest.h>

#include "store/SectionCriteria.h"
#include "store/SectionRecord.h"

namespace {

// Entry type 0 is the default because a term has no "any" value for it: an untouched term accepts
// type 0 and refuses type 4.
SectionRecord section(std::int32_t entryType = 0, std::int32_t kind = 0, std::int32_t state = 4) {
    SectionRecord r;
    r.entryType = entryType;
    r.kind = kind;
    r.state = state;
    return r;
}

}  // namespace

TEST(SectionCriteria, ResetGivesFourAnyTermsAndMatchesNothing) {
    SectionCriteria c;
    c.add(1, 2, 3, 1);
    // Lies beyond the count of 1, so reset has to clear all four terms, not just the used ones.
    c.terms[3].descend = 1;
    c.reset();
    EXPECT_EQ(c.count, 0);
    for (const auto& t : c.terms) {
        EXPECT_EQ(t.entryType, 0);
        EXPECT_EQ(t.kind, 9);
        EXPECT_EQ(t.state, 12);
        EXPECT_EQ(t.flagMask, 255);
        EXPECT_EQ(t.languageMask, 0);
        EXPECT_EQ(t.languageValue, 0);
        EXPECT_EQ(t.needsMark, 0);
        EXPECT_EQ(t.descend, 0);
    }
    // The terms themselves would accept this record; the count of 0 is what makes the answer
    // false.
    EXPECT_FALSE(c.matches(section()));
    EXPECT_FALSE(c.descends());
}

TEST(SectionCriteria, AddFillsTheNextTermUpToFour) {
    SectionCriteria c;
    c.reset();
    c.add(1, 6, 0x04, 7);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.terms[0].kind, 1);
    EXPECT_EQ(c.terms[0].state, 6);
    EXPECT_EQ(c.terms[0].flagMask, 0x04);
    // The 7 passed in is stored as 1: needsMark is a yes or no.
    EXPECT_EQ(c.terms[0].needsMark, 1);
    EXPECT_EQ(c.terms[0].entryType, 0);
    EXPECT_EQ(c.terms[0].languageMask, 0);
    // Makes six calls in all; the last two find no free term and are dropped.
    for (int i = 0; i < 5; ++i) c.add(0, 4, 255, 0);
    EXPECT_EQ(c.count, 4);
}

TEST(SectionCriteria, TermTests) {
    struct Case {
        const char* what;
        SectionCriteria::Term term;
        SectionRecord record;
        bool matches;
    };
    auto term = [](auto&& edit) {
        SectionCriteria::Term t;
        edit(t);
        return t;
    };
    auto rec = [](auto&& edit) {
        SectionRecord r = section();
        edit(r);
        return r;
    };
    // The language cases show two conditions: the record's mask must have the asked bit, and the
    // values must agree on that bit alone. Mask 2, value 2 accepts a record with 3 and 3, since 3
    // & 2 is 2.
    const Case cases[] = {
        {"any term, any flags and mark", term([](auto&) {}), rec([](auto& r) { r.flags = 0xFF; r.mark = 3; }), true},
        {"entry type is exact", term([](auto&) {}), section(4), false},
        {"kind", term([](auto& t) { t.kind = 1; }), section(0, 1), true},
        {"kind differs", term([](auto& t) { t.kind = 1; }), section(0, 0), false},
        {"state", term([](auto& t) { t.state = 6; }), section(0, 0, 6), true},
        {"state differs", term([](auto& t) { t.state = 6; }), section(0, 0, 4), false},
        {"flag bit shared", term([](auto& t) { t.flagMask = 0x04; }), rec([](auto& r) { r.flags = 0x05; }), true},
        {"flag bit not shared", term([](auto& t) { t.flagMask = 0x04; }), rec([](auto& r) { r.flags = 0x02; }), false},
        {"mark needed and set", term([](auto& t) { t.needsMark = 1; }), rec([](auto& r) { r.mark = 1; }), true},
        {"mark needed, not set", term([](auto& t) { t.needsMark = 1; }), section(), false},
        {"French asked, French given", term([](auto& t) { t.languageMask = 1; t.languageValue = 1; }),
         rec([](auto& r) { r.languageMask = 1; r.languageValue = 1; }), true},
        {"French asked, English given", term([](auto& t) { t.languageMask = 1; t.languageValue = 1; }),
         rec([](auto& r) { r.languageMask = 1; r.languageValue = 0; }), false},
        {"French asked, no language given", term([](auto& t) { t.languageMask = 1; t.languageValue = 1; }),
         rec([](auto& r) { r.languageValue = 1; }), false},
        {"public copy asked", term([](auto& t) { t.languageMask = 2; t.languageValue = 2; }),
         rec([](auto& r) { r.languageMask = 3; r.languageValue = 3; }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.term.matches(c.record), c.matches);
    }
}

TEST(SectionCriteria, AnyOfTheUsedTermsMatches) {
    SectionCriteria c;
    c.reset();
    c.add(1, 12, 255, 0);  // masters
    c.add(9, 6, 255, 0);   // superseded versions
    EXPECT_TRUE(c.matches(section(0, 1, 4)));
    EXPECT_TRUE(c.matches(section(0, 0, 6)));
    EXPECT_FALSE(c.matches(section(0, 0, 4)));
    // Terms beyond the count are not looked at, whatever they hold.
    c.terms[2].kind = 0;
    // terms[2] would accept this record (kind 0, any state), so only the count of 2 keeps the
    // answer false.
    EXPECT_FALSE(c.matches(section(0, 0, 4)));
    c.terms[1].descend = 1;
    EXPECT_TRUE(c.descends());
}
