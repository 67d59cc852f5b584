/*
 * Checks two views of a section number: the display text made from raw digits, and the order that
 * compareSectionsByNumber gives to stored sections. The second needs real records, so its test
 * takes a slot, adds a division and writes the number fields directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/SectionNumberText.h"
#include "store/KVTPIO.h"
#include "store/SectionNumberDisplay.h"

TEST(SectionNumberText, DisplayFormByLength) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Six characters become three pairs, eight add a dotted pair and ten a second one: 0111310502
    // gives 01 11 31.05.02. Five and seven characters come back unchanged, as do texts already in
    // display form.
    const Case cases[] = {
        {"011100", "01 11 00"},
        {"01113105", "01 11 31.05"},
        {"011131.05", "01 11 31.05"},
        {"0111310502", "01 11 31.05.02"},
        {"01 11 00", "01 11 00"},
        {"09900", "09900"},
        {"0111000", "0111000"},
        {"", ""},
        {"01 11 00.13", "01 11 00.13"},
        {"A1B2C3", "A1 B2 C3"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatSectionNumberText(c.in), c.out) << '"' << c.in << '"';
}

namespace {

// Clears the field first so that nothing of an earlier number remains, then copies at most six
// characters.
void setNumber(SectionRecord& r, const char* digits, std::uint8_t level1 = 0) {
    r.number.fill(0);
    for (std::size_t i = 0; digits[i] != 0 && i < 6; ++i) r.number[i] = digits[i];
    r.level1 = level1;
}

}  // namespace

TEST(SectionNumberText, CompareSectionsByNumberOrdersByDisplayedNumber) {
    KVTPIO pio;
    const int slot = pio.takeFreeSlot();
    ASSERT_EQ(slot, 1);
    ASSERT_EQ(pio.slotAt(slot)->divisions->addDivision(DivisionBlock::kFirstOffset), 1);
    const codenum c1 = makeCode(slot, 1, 1), c2 = makeCode(slot, 1, 2), c3 = makeCode(slot, 1, 3),
                  c4 = makeCode(slot, 1, 4), c5 = makeCode(slot, 1, 5);
    setNumber(*pio.getSectionRecord(c1), "020500");
    // The present bit with 13 makes this 01 11 00.13, so it must sort after the plain 01 11 00 of
    // c3 and before the 02 05 00 of c1.
    setNumber(*pio.getSectionRecord(c2), "011100", SectionEntry::kLevelPresent | 13);
    setNumber(*pio.getSectionRecord(c3), "011100");
    setNumber(*pio.getSectionRecord(c4), "0A1100");
    setNumber(*pio.getSectionRecord(c5), "0a1100");

    std::vector<codenum> codes = {c1, c2, c3};
    std::sort(codes.begin(), codes.end(),
              [&](codenum a, codenum b) { return compareSectionsByNumber(pio, &a, &b) < 0; });
    EXPECT_EQ(codes, (std::vector<codenum>{c3, c2, c1}));

    // c4 and c5 differ only in the case of a letter and count as equal.
    EXPECT_EQ(compareSectionsByNumber(pio, &c4, &c5), 0);
    EXPECT_EQ(compareSectionsByNumber(pio, &c3, &c3), 0);
    EXPECT_GT(compareSectionsByNumber(pio, &c4, &c3), 0);
    // A code naming no section compares as an empty number, before any other.
    const codenum none = kNoSection;
    EXPECT_LT(compareSectionsByNumber(pio, &none, &c3), 0);
    EXPECT_GT(compareSectionsByNumber(pio, &c3, &none), 0);
}
