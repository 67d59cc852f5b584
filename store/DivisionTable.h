#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "store/DivisionBlock.h"
#include "store/DivisionState.h"

// The division blocks of one open project with their runtime companions.
// Entry n-1 holds division n (1..count).
struct DivisionTable {
    static constexpr int kMaxDivisions = 64;

    std::uint16_t count = 0;
    std::array<std::uint32_t, kMaxDivisions> offset{};  // file offset of each block
    std::array<std::unique_ptr<DivisionBlock>, kMaxDivisions> block;
    std::array<std::unique_ptr<DivisionState>, kMaxDivisions> state;

    // Appends a new default block and its state at the given file offset:
    // the new division's number, or rc::NO_ROOM when 64 exist.
    int addDivision(std::uint32_t fileOffset, bool setDefaults = true);
    // Drops the last division (its state deletes its editor data files).
    void dropLastDivision();

    DivisionTable() = default;
    // Frees the blocks in the order they were made: the memory then goes
    // back to the system at once, not a piece per block.
    ~DivisionTable();
    DivisionTable(const DivisionTable&) = delete;
    DivisionTable& operator=(const DivisionTable&) = delete;

    DivisionBlock* blockOf(int division) const { return inRange(division) ? block[index(division)].get() : nullptr; }
    DivisionState* stateOf(int division) const { return inRange(division) ? state[index(division)].get() : nullptr; }

private:
    bool inRange(int division) const { return division >= 1 && division <= count; }
    static std::size_t index(int division) { return static_cast<std::size_t>(division - 1); }
};
