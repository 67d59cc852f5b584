#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The 28-byte paragraph indent table, the last 28 bytes (36-63) of every
// SectionFormat.
struct ParaIndents {
    static constexpr std::size_t kSize = 28;
    static constexpr int kLevels = 13;

    std::uint8_t noteIndent = 0;                  // the editor's note line
    std::uint8_t titleIndent = 0;                 // the section title line (the ruler's base value)
    std::array<std::uint8_t, kLevels> levelColumns{};  // indent column of levels 1..13
    std::array<std::uint8_t, kLevels> levelValues{};   // per level: first value high nibble, second low

    // The factory (KVT) table: 0, 3, columns 22, 27 ... 82, level 1 values 1 and 1.
    void setDefaults();

    void readFrom(const std::uint8_t* bytes);  // 28 bytes
    void writeTo(std::uint8_t* bytes) const;   // 28 bytes

    bool operator==(const ParaIndents&) const = default;
};
