#include <gtest/gtest.h>

#include <string>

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
