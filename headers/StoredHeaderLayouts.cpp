/*
 * Hands out pointers straight into the project table's stored header layouts, so a change made
 * through one alters the record itself. The two functions that take a slot share one slot check,
 * which turns a refused slot into a null header. Only the conversion marks the header as changed;
 * a caller that edits through a handed-out pointer gets no mark here.
 */
#include "headers/StoredHeaderLayouts.h"

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"

namespace {

ProjectHeader* headerOf(KVTPIO& pio, int slot) {
    if (pio.checkSlot(slot) != rc::OK) return nullptr;
    return pio.slotAt(slot)->header.get();
}

}  // namespace

int getProjectHeaderLayout(KVTPIO& pio, int slot, HeaderLayout*& layout) {
    ProjectHeader* header = headerOf(pio, slot);
    if (header == nullptr) {
        layout = nullptr;
        return rc::SLOT_UNUSED;
    }
    layout = &header->layout;
    return header->customLayout != 0 ? 1 : 0;
}

int getSectionHeaderLayout(KVTPIO& pio, codenum code, HeaderLayout*& layout) {
    SectionRecord* record = isNoSection(code) ? nullptr : pio.getSectionRecord(code);
    if (record == nullptr) {
        layout = nullptr;
        return rc::BAD_ARGUMENT;
    }
    layout = &record->layout;
    return 1;
}

int convertHeaderLayout(KVTPIO& pio, int slot) {
    ProjectHeader* header = headerOf(pio, slot);
    if (header == nullptr) return rc::SLOT_UNUSED;
    if (header->customLayout == 0) return 0;
    if (header->layout.convertToType(header->chosenLayoutType) == 0) return 0;
    pio.slotAt(slot)->headerChanged = 1;
    return 1;
}
