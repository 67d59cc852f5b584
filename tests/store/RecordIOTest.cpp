#include <gtest/gtest.h>

#include <cstring>

#include "store/DivisionBlock.h"
#include "store/ProjectHeader.h"
#include "store/RulerRecord.h"
#include "tests/store/ProjectFixture.h"

namespace {

const std::uint8_t* bytesOf(const fixture::Bytes& b) { return reinterpret_cast<const std::uint8_t*>(b.data()); }

// The hand-written records must agree with the records' own defaults, or
// every test built on them would check the wrong thing.
TEST(ProjectFixtureTest, HandWrittenRecordsMatchRecordDefaults) {
    ProjectHeader header;
    ASSERT_EQ(header.readFrom(bytesOf(fixture::headerBytes())), 0);
    ProjectHeader expected;
    expected.setDefaults(3, 0, 0);
    EXPECT_EQ(header, expected);

    DivisionBlock block;
    ASSERT_EQ(block.readFrom(bytesOf(fixture::divisionBlockBytes())), 0);
    auto fresh = std::make_unique<DivisionBlock>();
    fresh->setDefaults();
    EXPECT_TRUE(block == *fresh);

    RulerRecord ruler;
    ruler.setDefaults();
    std::uint8_t raw[96];
    ruler.writeTo(raw);
    fixture::Format invalid;
    invalid.flags = 0;
    EXPECT_EQ(fixture::Bytes(reinterpret_cast<char*>(raw), 96), fixture::rulerBytes(invalid));
}

}  // namespace
