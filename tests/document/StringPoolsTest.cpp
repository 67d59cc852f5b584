#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/parser/StringPools.h"

TEST(StringPools, EqualTextsShareOneEntryAndHandlesReadBack) {
    StringPools pools;
    const int id = internName(pools, "ID");
    const int rid = internName(pools, "RID");
    EXPECT_EQ(id, 1);
    EXPECT_EQ(internName(pools, "ID"), id);
    EXPECT_NE(rid, id);
    EXPECT_EQ(pools.name(id), "ID");
    EXPECT_EQ(pools.name(rid), "RID");
    EXPECT_EQ(pools.nameAreaUsed(), 3u + 4u);
    EXPECT_EQ(pools.name(0), "");
    EXPECT_EQ(pools.value(0), "");
}

TEST(StringPools, ValueFoundInsideALongerEntryKeepsItsOwnLength) {
    StringPools pools;
    const int longer = internValue(pools, "a5hello");  // stored as "7a5hello"
    const std::size_t used = pools.valueAreaUsed();
    const int inner = internValue(pools, "hello");     // "5hello" stands inside it
    EXPECT_EQ(pools.valueAreaUsed(), used);
    EXPECT_EQ(inner, longer + 2);
    EXPECT_EQ(pools.value(inner), "hello");
    EXPECT_EQ(pools.value(longer), "a5hello");
}

TEST(StringPools, FullPoolRefusesAndResetEmptiesBoth) {
    StringPools pools;
    int last = 0;
    int handles = 0;
    for (int i = 0; i < 1000; ++i) {
        const int h = internName(pools, "name" + std::to_string(i));
        if (h == 0) break;
        last = h;
        ++handles;
    }
    EXPECT_GT(handles, 100);
    EXPECT_LT(handles, 1000);
    EXPECT_LT(pools.nameAreaUsed(), StringPools::kNameAreaSize);
    EXPECT_EQ(pools.name(last), "name" + std::to_string(handles - 1));
    EXPECT_EQ(internValue(pools, std::string(StringPools::kMaxValueLength + 1, 'v')), 0);

    internValue(pools, "value");
    resetStringPools(pools);
    EXPECT_EQ(pools.nameAreaUsed(), 0u);
    EXPECT_EQ(pools.valueAreaUsed(), 0u);
    EXPECT_EQ(internName(pools, "ID"), 1);
}

namespace {

// The pools' rule in its plainest form: the first place in the area where
// the mark and the text stand together, else a new entry at the end.
struct PlainPool {
    std::string area;
    std::size_t capacity;
    int intern(char mark, std::string_view s) {
        const std::string entry = mark + std::string(s);
        const std::size_t at = area.find(entry);
        if (at != std::string::npos) return static_cast<int>(at) + 1;
        if (area.size() + entry.size() + 1 > capacity) return 0;
        area += entry;
        return static_cast<int>(area.size() - s.size());
    }
};

}  // namespace

// Texts of a few letters and digits, so that texts stand inside other
// entries and across the joint of two: every handle is the one the plain
// rule gives, looked up once or again, with the pools reset between rounds.
TEST(StringPools, HandlesAreThoseOfTheFirstPlaceInTheArea) {
    StringPools pools;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 6; ++round) {
        PlainPool names{{}, StringPools::kNameAreaSize};
        PlainPool values{{}, StringPools::kValueAreaSize};
        std::vector<std::string> seen;
        for (int i = 0; i < 4000; ++i) {
            std::string text;
            if (!seen.empty() && next(3) == 0) {
                text = seen[next(static_cast<std::uint32_t>(seen.size()))];
            } else {
                const std::uint32_t length = next(round < 3 ? 4 : 12);
                for (std::uint32_t k = 0; k < length; ++k) text.push_back("123ab\x01\x02\x03"[next(8)]);
                seen.push_back(text);
            }
            const bool name = next(2) == 0;
            if (name) {
                ASSERT_EQ(internName(pools, text), names.intern(static_cast<char>(text.size()), text)) << i;
            } else {
                ASSERT_EQ(internValue(pools, text), values.intern(static_cast<char>('0' + text.size()), text)) << i;
            }
        }
        EXPECT_EQ(pools.nameAreaUsed(), names.area.size());
        EXPECT_EQ(pools.valueAreaUsed(), values.area.size());
        resetStringPools(pools);
    }
}
