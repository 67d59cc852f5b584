#include "document/lexer/ByteScan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Every range [from, to) of a 48-byte buffer (sixteen more readable after
// it), with the wanted byte at every place inside, before and after the
// range, and with look-alikes past its end: the first one inside is found.
TEST(ByteScanTest, FindsFirstByteInsideRangeOnly) {
    std::array<char, 48 + bytescan::kStep> buffer{};
    for (std::size_t from = 0; from <= 40; ++from)
        for (std::size_t to = from; to <= 48; ++to) {
            buffer.fill('a');
            EXPECT_EQ(bytescan::find(buffer.data(), from, to, '<'), bytescan::npos) << from << " " << to;
            for (std::size_t at = 0; at < buffer.size(); ++at) {
                buffer.fill('a');
                buffer[at] = '<';
                const std::size_t want = (at >= from && at < to) ? at : bytescan::npos;
                ASSERT_EQ(bytescan::find(buffer.data(), from, to, '<'), want) << from << " " << to << " " << at;
                // A second one later changes nothing; one past the end neither.
                if (at + 1 < buffer.size()) {
                    buffer[at + 1] = '<';
                    const std::size_t want2 = want != bytescan::npos ? want : (at + 1 >= from && at + 1 < to ? at + 1 : bytescan::npos);
                    ASSERT_EQ(bytescan::find(buffer.data(), from, to, '<'), want2) << from << " " << to << " " << at;
                }
            }
        }
}

TEST(ByteScanTest, FindsBytesWithTheHighBitSet) {
    std::array<char, 40> buffer{};
    buffer.fill(static_cast<char>(0xB6));
    buffer[17] = static_cast<char>(0xB7);
    EXPECT_EQ(bytescan::find(buffer.data(), 0, 24, static_cast<char>(0xB7)), 17u);
    EXPECT_EQ(bytescan::find(buffer.data(), 3, 24, static_cast<char>(0xB6)), 3u);
    EXPECT_EQ(bytescan::find(buffer.data(), 18, 24, static_cast<char>(0xB7)), bytescan::npos);
}

// Copies of every length near a step: the n bytes arrive, nothing before the
// target is touched, and nothing past the rounded-up length.
TEST(ByteScanTest, CopiesEveryLengthInWholeSteps) {
    std::array<char, 96> source{};
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('A' + i % 50);
    for (std::size_t n = 0; n <= 64; ++n) {
        std::array<char, 100> target{};
        target.fill('.');
        bytescan::copy(target.data() + 2, source.data() + 1, n);
        EXPECT_EQ(std::memcmp(target.data() + 2, source.data() + 1, n), 0) << n;
        EXPECT_EQ(target[0], '.');
        EXPECT_EQ(target[1], '.');
        EXPECT_EQ(bytescan::stepped(n) % bytescan::kStep, 0u);
        EXPECT_GE(bytescan::stepped(n), n);
        EXPECT_LT(bytescan::stepped(n), n + bytescan::kStep);
        for (std::size_t i = 2 + bytescan::stepped(n); i < target.size(); ++i) ASSERT_EQ(target[i], '.') << n << " " << i;
    }
    std::array<char, 90> target{};
    target.fill('.');
    bytescan::copyFixed<80>(target.data() + 3, source.data() + 5);
    EXPECT_EQ(std::memcmp(target.data() + 3, source.data() + 5, 80), 0);
    EXPECT_EQ(std::string_view(target.data(), 3), "...");
    EXPECT_EQ(std::string_view(target.data() + 83, 7), ".......");
}

// Every length up to 40 and every position of the byte (or none), the
// range at every alignment and in an allocation of exactly its size, so
// that the sanitizer sees any read past its end.
TEST(ByteScanTest, FindsTheFirstByteAtEveryOffsetAndLength) {
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t shift = 0; shift < 16; ++shift) {
            for (std::size_t at = 0; at <= length; ++at) {  // at == length: absent
                auto block = std::make_unique<char[]>(shift + length + 1);
                char* p = block.get() + shift;
                for (std::size_t i = 0; i < length; ++i) p[i] = static_cast<char>('a' + i % 26);
                if (at < length) p[at] = '&';
                // A second hit after the first must not be taken.
                if (at + 3 < length) p[at + 3] = '&';
                // Past the range: never found.
                p[length] = '&';
                const char* found = bytescan::findByte(p, p + length, '&');
                if (at < length) {
                    EXPECT_EQ(found, p + at) << "length " << length << " shift " << shift << " at " << at;
                } else {
                    EXPECT_EQ(found, nullptr) << "length " << length << " shift " << shift;
                }
            }
        }
    }
}

TEST(ByteScanTest, HighBytesAndNeighboursAreToldApart) {
    // 0xB6 and 0xB7, 0x00 and 0x01: a borrow between bytes must not make a
    // false hit before the true one.
    const std::string text = std::string("\x01\x01\x00\x00\xB7\xB7\xB6", 7) + std::string(20, '\x01') + "\xB6";
    EXPECT_EQ(bytescan::findByte(text.data(), text.data() + text.size(), '\xB6'), text.data() + 6);
    EXPECT_EQ(bytescan::findByte(text.data(), text.data() + text.size(), '\0'), text.data() + 2);
    EXPECT_EQ(bytescan::findByte(text.data() + 7, text.data() + text.size(), '\xB6'), text.data() + text.size() - 1);
    EXPECT_EQ(bytescan::findByte(text.data(), text.data() + 2, '\0'), nullptr);
}


TEST(ByteScanTest, CopyFindingCopiesAndTellsOnlyOfTheBytesCopied) {
    // Every length around the sixteen-byte steps; the byte sought just past
    // the range (read and written by the step) must not count.
    for (std::size_t length = 0; length <= 50; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            std::string from(length + 16, 'x');
            if (at < length) from[at] = '&';
            from[length] = '&';
            std::string to(length + 16, '.');
            const bool found = bytescan::copyFinding(to.data(), from.data(), length, '&');
            EXPECT_EQ(found, at < length) << "length " << length << " at " << at;
            EXPECT_EQ(to.substr(0, length), from.substr(0, length)) << "length " << length;
        }
    }
}

}  // namespace
