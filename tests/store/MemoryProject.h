#pragma once
// Test support: projects built only in the store's memory tables (no file),
// for the operations that walk and link what is already loaded.

#include <cstdint>

#include "store/KVTPIO.h"

namespace memproj {

struct Fields {
    std::int32_t entryType = 0;
    std::int32_t kind = 0;
    std::int32_t state = 4;
    std::uint8_t flags = 0;
    const char* number = "011100";
    codenum previous = kNoSection;  // the version it derives from
    bool retired = false;
};

// Appends a record to the slot's last division (a new one when it is full)
// and returns its code.
inline codenum add(KVTPIO& pio, int slot, const Fields& fields = {}) {
    DivisionTable& table = *pio.slotAt(slot)->divisions;
    if (table.count == 0 || table.blockOf(table.count)->sectionCount == DivisionBlock::kSections)
        table.addDivision(0);
    DivisionBlock& block = *table.blockOf(table.count);
    const int position = ++block.sectionCount;
    SectionRecord& r = block.record(position);
    r.entryType = fields.entryType;
    r.kind = fields.kind;
    r.state = fields.state;
    r.flags = fields.flags;
    for (int i = 0; i < 6 && fields.number[i]; ++i) r.number[static_cast<std::size_t>(i)] = fields.number[i];
    if (!isNoSection(fields.previous))
        r.previousVersion = static_cast<std::uint16_t>(0x8000 | code12(fields.previous));
    if (fields.retired) r.retired.set(2001, 2, 3, 4, 5, 6);
    return makeCode(slot, table.count, position);
}

inline SectionRecord& rec(KVTPIO& pio, codenum code) { return *pio.getSectionRecord(code); }

inline DivisionState& state(KVTPIO& pio, codenum code) {
    return *pio.slotAt(codeSlot(code))->divisions->stateOf(codeDivision(code));
}

inline std::size_t at(codenum code) { return static_cast<std::size_t>(codeSection(code) - 1); }

// A slot with an empty project.
inline int project(KVTPIO& pio) { return pio.takeFreeSlot(); }

}  // namespace memproj
