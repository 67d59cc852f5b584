#pragma once
#include <cstddef>
#include <cstdint>

#include "store/KVTPIO.h"

// One section of an open project as the store's section operations reach
// it: its record and the runtime entries of its division. A code that names
// no used position of a loaded division (bit 15, an unused slot, a division
// not loaded, a position past the division's count) resolves to nothing, so
// codes from callers and links read from files are checked before use.
struct SectionRef {
    codenum code = kNoSection;
    ProjectSlot* slot = nullptr;
    DivisionBlock* block = nullptr;
    DivisionState* state = nullptr;
    SectionRecord* record = nullptr;
    std::size_t index = 0;  // position - 1, for the DivisionState arrays

    explicit operator bool() const { return record != nullptr; }

    static SectionRef resolve(KVTPIO& pio, codenum code) {
        SectionRef ref;
        if (isNoSection(code) || pio.checkSlot(codeSlot(code)) != 0) return ref;
        ProjectSlot* s = pio.slotAt(codeSlot(code));
        if (!s->divisions) return ref;
        DivisionBlock* block = s->divisions->blockOf(codeDivision(code));
        DivisionState* state = s->divisions->stateOf(codeDivision(code));
        if (!block || !state || codeSection(code) > block->sectionCount) return ref;
        ref.code = code;
        ref.slot = s;
        ref.block = block;
        ref.state = state;
        ref.record = &block->record(codeSection(code));
        ref.index = static_cast<std::size_t>(codeSection(code) - 1);
        return ref;
    }

    bool isOpen() const { return state->openBuffer[index].has_value(); }
    bool isRetired() const { return record->retired.isSet(); }
    bool isMaster() const { return record->kind == SectionEntry::kKindMaster; }

    // The record and its block must be written at the next save.
    void markChanged() const {
        state->blockChanged = 1;
        state->recordChanged[index] = 1;
    }
};
