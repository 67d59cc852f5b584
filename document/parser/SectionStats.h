#pragma once
// The statistics of one section content, copied into the parser after each
// section: the section totals, the three PARTs and the spec notes standing
// directly in the section content, then the two reference totals.

#include <array>
#include <cstdint>

#include "document/parser/StatsKindRecord.h"

struct SectionStats {
    static constexpr int kTotals = 0;
    static constexpr int kPart1 = 1;  // general
    static constexpr int kPart2 = 2;  // products
    static constexpr int kPart3 = 3;  // execution
    static constexpr int kSpecNotes = 4;
    static constexpr int kRecords = 5;

    std::array<StatsKindRecord, kRecords> records{};
    std::int32_t standardRefTotal = 0;
    std::int32_t sectionRefTotal = 0;

    StatsKindRecord& operator[](int record) { return records[static_cast<std::size_t>(record)]; }
    const StatsKindRecord& operator[](int record) const { return records[static_cast<std::size_t>(record)]; }

    friend bool operator==(const SectionStats&, const SectionStats&) = default;
};
