/*
 * Adds and drops divisions at the end only, keeping block, state and offset in step with count.
 * Entries below count are filled, so blockOf and stateOf can rely on it.
 */
#include "store/DivisionTable.h"

#include "platform/ResultCodes.h"

int DivisionTable::addDivision(std::uint32_t fileOffset, bool setDefaults) {
    if (count >= kMaxDivisions) return rc::NO_ROOM;
    const std::size_t i = count;
    block[i] = std::make_unique<DivisionBlock>();
    if (setDefaults) block[i]->setDefaults();
    state[i] = std::make_unique<DivisionState>();
    offset[i] = fileOffset;
    // The new count is also the new division's number.
    return ++count;
}

void DivisionTable::dropLastDivision() {
    if (count == 0) return;
    const std::size_t i = --count;
    block[i].reset();
    state[i].reset();
    offset[i] = 0;
}

DivisionTable::~DivisionTable() {
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i].reset();
        state[i].reset();
    }
}
