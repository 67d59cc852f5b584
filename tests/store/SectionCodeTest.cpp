/*
 * Checks how a slot (1 to 8), a division and a section (1 to 64 each) are packed into one 15-bit
 * code, and how the 12-bit form without the slot is expanded again.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/SectionCode.h"

TEST(SectionCode, Limits) {
    EXPECT_EQ(makeCode(8, 64, 64), 0x7FFF);
    EXPECT_EQ(makeCode(1, 1, 1), 0);
    EXPECT_EQ(makeCode(3, 2, 5), (2 << 12) | (1 << 6) | 4);
}

TEST(SectionCode, EveryValidCodeSplitsBackAndNeverHasBit15) {
    std::set<codenum> seen;
    for (int slot = 1; slot <= 8; ++slot)
        for (int division = 1; division <= 64; ++division)
            for (int section = 1; section <= 64; ++section) {
                const codenum code = makeCode(slot, division, section);
                ASSERT_FALSE(isNoSection(code));
                ASSERT_EQ(codeSlot(code), slot);
                ASSERT_EQ(codeDivision(code), division);
                ASSERT_EQ(codeSection(code), section);
                seen.insert(code);
            }
    // As many different codes as triples, 32768, so no two triples share a code.
    EXPECT_EQ(seen.size(), 8u * 64u * 64u);
    EXPECT_TRUE(isNoSection(kNoSection));
}

TEST(SectionCode, TwelveBitFormDropsAndRegainsTheSlot) {
    const codenum code = makeCode(6, 40, 17);
    EXPECT_EQ(code12(code), makeCode(1, 40, 17));
    EXPECT_EQ(fullCode(code12(code), makeCode(6, 1, 1)), code);
    // A link stored as 0x8000 | 12-bit code turns back into the slot's code.
    EXPECT_EQ(fullCode(0x8000 | code12(code), makeCode(6, 3, 3)), code);
    // kNoCode12 gets no special treatment: it expands to the slot's last section, 0x1FFF here, so
    // it has to be recognised before fullCode is called.
    EXPECT_EQ(fullCode(kNoCode12, makeCode(2, 1, 1)), makeCode(2, 64, 64));
}
