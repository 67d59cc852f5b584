#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "store/RulerRecord.h"

// The 160-byte head of a section data record ("KVT"). The record goes on
// with the leading string, the text without its ruler line, and 0xFF bytes
// up to a multiple of 16 of the two.
struct SectionDataHeader {
    static constexpr std::size_t kSize = 160;
    static constexpr std::uint8_t kPadByte = 0xFF;

    std::uint16_t leadingLength = 0;  // path of a linked project or outside file; 0 none
    std::uint16_t reserved10 = 0;
    std::uint32_t textLength = 0;     // stored text, without the ruler line
    std::array<std::uint8_t, 48> reserved16{};
    RulerRecord ruler;                // 64

    // All zero with a default ruler.
    void setDefaults();

    // Padding after leading string and text of these lengths.
    static constexpr std::uint64_t paddingFor(std::uint64_t storedBytes) { return (16 - storedBytes % 16) % 16; }
    // The whole record: head, leading string, text and padding.
    std::uint64_t recordSize() const {
        const std::uint64_t stored = std::uint64_t{leadingLength} + textLength;
        return kSize + stored + paddingFor(stored);
    }

    // 0, or rc::NOT_PROJECT_FILE when it does not begin with "KVT"; the
    // header is left unchanged on failure.
    int readFrom(const std::uint8_t* bytes);  // 160 bytes
    void writeTo(std::uint8_t* bytes) const;  // 160 bytes

    bool operator==(const SectionDataHeader&) const = default;
};
