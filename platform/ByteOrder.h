#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Little-endian packing of file record fields, one byte at a time, so that a
// record's layout never depends on the host or on struct padding.
namespace le {

inline std::uint16_t getU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t getI16(const std::uint8_t* p) { return static_cast<std::int16_t>(getU16(p)); }
inline std::uint32_t getU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::int32_t getI32(const std::uint8_t* p) { return static_cast<std::int32_t>(getU32(p)); }

inline void putU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putI16(std::uint8_t* p, std::int16_t v) { putU16(p, static_cast<std::uint16_t>(v)); }
inline void putU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void putI32(std::uint8_t* p, std::int32_t v) { putU32(p, static_cast<std::uint32_t>(v)); }

// Byte and text fields (arrays of char or uint8_t) are copied as they stand,
// in one block copy (a loop of single bytes costs most of reading an index).
template <typename T, std::size_t N>
void getBytes(const std::uint8_t* p, std::array<T, N>& field) {
    static_assert(sizeof(T) == 1);
    std::memcpy(field.data(), p, N);
}
template <typename T, std::size_t N>
void putBytes(std::uint8_t* p, const std::array<T, N>& field) {
    static_assert(sizeof(T) == 1);
    std::memcpy(p, field.data(), N);
}

}  // namespace le
