#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/HeaderLayout.h"
#include "store/DateTimeStamp.h"
#include "store/SectionEntry.h"
#include "store/SectionFormat.h"

// One version of one section: 512 bytes, 64 to a division block.
struct SectionRecord : SectionEntry {
    static constexpr std::size_t kSize = 512;
    static constexpr std::uint16_t kPreviousLinkFlag = 0x8000;

    SectionFormat format;                 // 224
    HeaderLayout layout;                  // 288
    std::uint16_t previousVersion = 0;    // 0x8000 + 12-bit code of the version it derives from; 0 none
    std::array<std::uint8_t, 2> carried450{};  // carried by Save As and copies
    std::uint16_t copyNumber = 0;
    std::array<std::uint8_t, 2> reserved454{};
    DateTimeStamp retired;                // empty: not retired
    std::uint32_t dataOffset = 0;         // data record offset from the division block; 0 no text
    std::array<std::uint8_t, 32> reserved480{};

    // As in a new division block: all zero but a reset header layout.
    void setDefaults();

    void readFrom(const std::uint8_t* bytes);  // 512 bytes
    void writeTo(std::uint8_t* bytes) const;   // 512 bytes

    bool operator==(const SectionRecord&) const = default;
};
