#include "document/ByteScan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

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
                const char* found = findByte(p, p + length, '&');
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
    EXPECT_EQ(findByte(text.data(), text.data() + text.size(), '\xB6'), text.data() + 6);
    EXPECT_EQ(findByte(text.data(), text.data() + text.size(), '\0'), text.data() + 2);
    EXPECT_EQ(findByte(text.data() + 7, text.data() + text.size(), '\xB6'), text.data() + text.size() - 1);
    EXPECT_EQ(findByte(text.data(), text.data() + 2, '\0'), nullptr);
}

}  // namespace
