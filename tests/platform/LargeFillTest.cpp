#include "platform/LargeFill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The room is only a speed matter: what the text holds must come through
// the reservation and its huge-page advice unchanged, at every size.
TEST(LargeFill, ReservingKeepsTheTextAndGivesTheRoomAskedFor) {
    const std::size_t kMegabyte = std::size_t{1} << 20;
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{100}, 4 * kMegabyte - 1, 4 * kMegabyte,
                                    5 * kMegabyte + 1234, 6 * kMegabyte - 64, 6 * kMegabyte, 20 * kMegabyte}) {
        SCOPED_TRACE(bytes);
        std::string text("ruler line\0with a zero", 22);
        const std::string before = text;
        reserveLargeFill(text, bytes);
        EXPECT_GE(text.capacity(), bytes);
        EXPECT_EQ(text, before);
        // Filling it through every page reads back what was written.
        text.resize(std::max(bytes, before.size()), 'x');
        for (std::size_t at = before.size(); at < text.size(); at += 4096) text[at] = static_cast<char>('a' + at % 26);
        for (std::size_t at = before.size(); at < text.size(); at += 4096)
            ASSERT_EQ(text[at], static_cast<char>('a' + at % 26));
        EXPECT_EQ(text.compare(0, before.size(), before), 0);
    }
}

// A room of a quarter megabyte or more is whole huge pages with the
// allocator's few words: a master of one to four megabytes used to be
// filled in small pages, one fault each, and took longer to convert than
// one of five.
TEST(LargeFill, RoomsOfAQuarterMegabyteOrMoreAreWholeHugePages) {
    const std::size_t kHuge = std::size_t{2} << 20;
    const std::size_t kAllocatorWords = 64;
    for (const std::size_t bytes : {std::size_t{256} << 10, std::size_t{1} << 20, kHuge - kAllocatorWords,
                                    kHuge, 3 * kHuge + 5}) {
        SCOPED_TRACE(bytes);
        std::string text;
        reserveLargeFill(text, bytes);
        EXPECT_GE(text.capacity(), bytes);
        EXPECT_EQ((text.capacity() + kAllocatorWords) % kHuge, 0u);
        EXPECT_LT(text.capacity(), bytes + kHuge);
    }
    std::string small;
    reserveLargeFill(small, 100 << 10);
    EXPECT_LT(small.capacity(), kHuge / 2);
}

TEST(LargeFill, HugeAlignedBlocksStartOnAHugePageAndHoldWhatIsWritten) {
    const std::size_t kHuge = std::size_t{2} << 20;
    EXPECT_EQ(mapHugeAligned(0), nullptr);
    EXPECT_EQ(mapHugeAligned(kHuge + 4096), nullptr);
    for (const std::size_t bytes : {kHuge, 3 * kHuge}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<char*>(mapHugeAligned(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHuge, 0u);
        for (std::size_t at = 0; at < bytes; at += 4096) block[at] = static_cast<char>(at / 4096);
        block[bytes - 1] = 'z';
        for (std::size_t at = 0; at < bytes; at += 4096) ASSERT_EQ(block[at], static_cast<char>(at / 4096));
        EXPECT_EQ(block[bytes - 1], 'z');
        unmapHugeAligned(block, bytes);
    }
}
