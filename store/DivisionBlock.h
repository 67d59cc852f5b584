#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "store/SectionRecord.h"

// A 33152-byte division block ("PXZ") holding 64 section records.
struct DivisionBlock {
    static constexpr std::size_t kSize = 33152;
    static constexpr std::uint32_t kFirstOffset = 1648;
    static constexpr int kSections = 64;
    static constexpr std::size_t kRecordsOffset = 384;

    std::int32_t link = 0;        // distance to the next block of the chain; 0 last
    std::int32_t reserved12 = 0;
    std::int32_t reserved16 = 0;
    std::uint16_t reserved20 = 0;
    std::uint16_t sectionCount = 0;  // records used, 0..64
    std::array<std::uint8_t, 360> reserved24{};
    std::array<SectionRecord, kSections> records;  // records[n-1] holds section n

    // A new block: all zero but a reset header layout in every record.
    void setDefaults();

    SectionRecord& record(int section) { return records[static_cast<std::size_t>(section - 1)]; }
    const SectionRecord& record(int section) const { return records[static_cast<std::size_t>(section - 1)]; }

    // 0, or rc::NOT_PROJECT_FILE when the head is not a division block's;
    // the block is left unchanged on failure.
    int readFrom(const std::uint8_t* bytes);  // 33152 bytes
    void writeTo(std::uint8_t* bytes) const;  // 33152 bytes

    bool operator==(const DivisionBlock&) const = default;
};
