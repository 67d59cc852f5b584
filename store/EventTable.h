#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "store/EventBlock.h"

// The event blocks of one open project. Entry n-1 holds block n (1..count).
struct EventTable {
    static constexpr int kMaxBlocks = 11;

    std::uint16_t count = 0;
    std::array<std::uint32_t, kMaxBlocks> offset{};
    std::array<std::unique_ptr<EventBlock>, kMaxBlocks> block;
    std::array<std::int32_t, kMaxBlocks> changed{};  // the block must be written

    // Appends an empty block at the given file offset: its number, or
    // rc::NO_ROOM when the table is full.
    int addBlock(std::uint32_t fileOffset);
};
