/*
 * Hands out and frees the project slots and finds section records through them. A slot is usable
 * only between takeFreeSlot and releaseSlot, which inUse records and checkSlot tests. A section
 * code is resolved in steps: its slot, then its division block, then the record inside that block.
 */
#include "store/KVTPIO.h"

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"

KVTPIO::~KVTPIO() {
    for (int slot = 1; slot <= kSlots; ++slot) releaseSlot(slot);
}

int KVTPIO::takeFreeSlot() {
    for (int n = 1; n <= kSlots; ++n) {
        ProjectSlot& s = slots_[static_cast<std::size_t>(n - 1)];
        if (s.inUse) continue;
        // Starting from a fresh slot leaves nothing of an earlier project behind.
        s = ProjectSlot{};
        s.inUse = 1;
        s.header = std::make_unique<ProjectHeader>();
        s.header->setDefaults();
        s.divisions = std::make_unique<DivisionTable>();
        s.events = std::make_unique<EventTable>();
        return n;
    }
    return rc::NO_FREE_SLOT;
}

void KVTPIO::releaseSlot(int slot) {
    if (checkSlot(slot) != rc::OK) return;
    // The divisions' states delete the editor data files they still name;
    // the file object closes the file.
    const std::string scratch = slotAt(slot)->scratchCopy;
    *slotAt(slot) = ProjectSlot{};
    // The path was copied out before the slot was reset, and the file is deleted only after that
    // reset has closed it.
    if (!scratch.empty()) deleteFile(scratch);
}

int KVTPIO::checkSlot(int slot) const {
    const ProjectSlot* s = slotAt(slot);
    return s && s->inUse ? rc::OK : rc::SLOT_UNUSED;
}

ProjectSlot* KVTPIO::slotAt(int slot) {
    return slot >= 1 && slot <= kSlots ? &slots_[static_cast<std::size_t>(slot - 1)] : nullptr;
}

const ProjectSlot* KVTPIO::slotAt(int slot) const {
    return slot >= 1 && slot <= kSlots ? &slots_[static_cast<std::size_t>(slot - 1)] : nullptr;
}

SectionRecord* KVTPIO::getSectionRecord(codenum code) {
    // checkSlot also rules out a null slotAt below.
    if (isNoSection(code) || checkSlot(codeSlot(code)) != rc::OK) return nullptr;
    DivisionBlock* block = slotAt(codeSlot(code))->divisions->blockOf(codeDivision(code));
    // The pointer leads into the block itself, so it is valid only while the division stays
    // loaded.
    return block ? &block->record(codeSection(code)) : nullptr;
}

std::string KVTPIO::formatSectionNumber(codenum code) {
    const SectionRecord* record = getSectionRecord(code);
    return record ? record->formatNumber() : std::string();
}
