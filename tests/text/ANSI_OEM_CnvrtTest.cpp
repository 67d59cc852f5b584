/*
 * Checks the one-byte conversion between OEM and ANSI codes in both directions, and how the tables
 * report pairs that conflict. The first test reads a converter as constructed: sample codes, then
 * the whole range each way, then the listed pairs. The second builds the tables again through
 * buildTables and reads both its messages and the lookups that result. A result of 0 means that
 * the code has no counterpart.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/ANSI_OEM_Cnvrt.h"

namespace {

TEST(ANSI_OEM_CnvrtTest, FixedResults) {
    const ANSI_OEM_Cnvrt c;
    struct Case {
        std::uint8_t from, to;
    };
    const Case oemToAnsi[] = {{0x82, 0xE9}, {0xE0, 0xB0}, {0xF8, 0xB0}, {0x7E, 0x7E}, {0xB0, 0x7E},
                              {0x90, 0xC9}, {0x41, 0x41}, {0xFF, 0xFF}, {0x20, 0x20}, {0x1F, 0x00},
                              {0x00, 0x00}, {0x5C, 0x5C}, {0xA9, 0x9C}};
    for (auto k : oemToAnsi) EXPECT_EQ(c.toAnsi(k.from), k.to) << std::hex << int(k.from);
    const Case ansiToOem[] = {{0xE9, 0x82}, {0xB0, 0xF8}, {0x7E, 0xB0}, {0xC9, 0x90},
                              {0xAB, 0xAE}, {0xBD, 0xAB}, {0x41, 0x41}, {0xAD, 0xAD},
                              {0x9C, 0xA9}};  // oe: the structured form's pair
    for (auto k : ansiToOem) EXPECT_EQ(c.toOem(k.from), k.to) << std::hex << int(k.from);

    // ANSI codes without an OEM counterpart.
    std::set<int> none;
    // The range stops before 0x9B because the codes from there to 0x9F do convert; 0x9C, for one,
    // gives 0xA9.
    for (int a = 0x80; a <= 0x9A; ++a) none.insert(a);
    for (int a : {0xA0, 0xA1, 0xA2, 0xA3, 0xA9, 0xAC, 0xAE, 0xAF, 0xF1, 0xF8, 0xFD}) none.insert(a);
    for (int a = 0; a < 256; ++a) {
        const bool zero = c.toOem(static_cast<std::uint8_t>(a)) == 0;
        EXPECT_EQ(zero, a < 32 || none.count(a) > 0) << std::hex << a;
    }
    // Every OEM code from 32 on has an ANSI counterpart; every listed pair
    // comes back the same way but for the second source of the degree sign.
    for (int o = 32; o < 256; ++o) EXPECT_NE(c.toAnsi(static_cast<std::uint8_t>(o)), 0) << std::hex << o;
    for (const auto& p : ANSI_OEM_Cnvrt::builtInPairs()) {
        EXPECT_EQ(c.toAnsi(p.oem), p.ansi);
        // OEM 0xE0 and 0xF8 both lead to ANSI 0xB0, and the way back can hold only one of them:
        // 0xF8.
        if (p.oem != 0xE0) {
            EXPECT_EQ(c.toOem(p.ansi), p.oem) << std::hex << int(p.oem);
        }
    }
}

TEST(ANSI_OEM_CnvrtTest, BuildingReportsOnlyContradictingPairs) {
    ANSI_OEM_Cnvrt c;
    EXPECT_TRUE(c.buildTables().empty());
    EXPECT_EQ(c.scratch, " ");

    // Both pairs start from OEM 0x82. The first keeps its place, and the second yields only a
    // message giving each code in hex, decimal and as a character.
    const std::vector<ANSI_OEM_Cnvrt::Pair> pairs = {{0x82, 0xE9}, {0x82, 0x65}};
    const auto messages = c.buildTables(pairs);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Attempted to convert OEM 82/130(\x82) to 65/101(e); currently assigned to e9/233(\xE9)!");
    EXPECT_EQ(c.toAnsi(0x82), 0xE9);
    EXPECT_EQ(c.toOem(0xE9), 0x82);
}

}  // namespace
