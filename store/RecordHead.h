#pragma once
#include <cstdint>

#include "platform/ByteOrder.h"

// The 8-byte head of every fixed project file record: three magic letters,
// 0x11, a version byte, 0x01 and the record length.
namespace recordhead {

inline constexpr std::uint32_t kSize = 8;

inline void write(std::uint8_t* p, const char (&magic)[4], std::uint8_t version, std::uint16_t length) {
    p[0] = static_cast<std::uint8_t>(magic[0]);
    p[1] = static_cast<std::uint8_t>(magic[1]);
    p[2] = static_cast<std::uint8_t>(magic[2]);
    p[3] = 0x11;
    p[4] = version;
    p[5] = 0x01;
    le::putU16(p + 6, length);
}

inline bool hasMagic(const std::uint8_t* p, const char (&magic)[4]) {
    return p[0] == static_cast<std::uint8_t>(magic[0]) && p[1] == static_cast<std::uint8_t>(magic[1]) &&
           p[2] == static_cast<std::uint8_t>(magic[2]);
}

// All eight bytes as write() would give them.
inline bool matches(const std::uint8_t* p, const char (&magic)[4], std::uint8_t version, std::uint16_t length) {
    return hasMagic(p, magic) && p[3] == 0x11 && p[4] == version && p[5] == 0x01 && le::getU16(p + 6) == length;
}

}  // namespace recordhead
