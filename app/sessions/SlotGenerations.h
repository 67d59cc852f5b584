#pragma once
// Which project a slot holds over time: each open of a project into a slot
// starts a new generation, so that a late message of an edit session can
// tell whether its project is still the one in the slot.

#include <array>
#include <cstdint>

#include "store/KVTPIO.h"

class SlotGenerations {
public:
    // A project was opened (or created) in the slot.
    void opened(int slot) {
        if (slot >= 1 && slot <= KVTPIO::kSlots) ++generation_[static_cast<std::size_t>(slot - 1)];
    }
    // 0 for a slot number outside 1..8.
    std::uint32_t current(int slot) const {
        return slot >= 1 && slot <= KVTPIO::kSlots ? generation_[static_cast<std::size_t>(slot - 1)] : 0;
    }

private:
    std::array<std::uint32_t, KVTPIO::kSlots> generation_{};
};
