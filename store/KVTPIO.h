#pragma once
#include <array>
#include <string>

#include "store/ProjectSlot.h"
#include "store/SectionCode.h"
#include "store/SectionRecord.h"

// The project table: 8 slots, each holding one open project. Operations
// taking a slot number return rc::SLOT_UNUSED for a number outside 1..8 or
// a slot not in use.
class KVTPIO {
public:
    static constexpr int kSlots = 8;

    KVTPIO() = default;
    // Releases every slot in use; nothing is written, truncated or deleted
    // beyond the data files of sections still handed to the editor.
    ~KVTPIO();
    KVTPIO(const KVTPIO&) = delete;
    KVTPIO& operator=(const KVTPIO&) = delete;

    // Takes the lowest free slot and gives it a default header and empty
    // division and event tables: the slot number, or rc::NO_FREE_SLOT.
    int takeFreeSlot();
    // Frees everything the slot holds and makes it unused again; the file
    // is closed. Does nothing for a bad or unused slot.
    void releaseSlot(int slot);

    int checkSlot(int slot) const;  // 0 or rc::SLOT_UNUSED
    // Slot 1..8, used or not; null for any other number.
    ProjectSlot* slotAt(int slot);
    const ProjectSlot* slotAt(int slot) const;

    // The section's record inside its division block; null when the code
    // names no section of a loaded division.
    SectionRecord* getSectionRecord(codenum code);
    // The display form of the section's number; empty for a bad code.
    std::string formatSectionNumber(codenum code);

private:
    std::array<ProjectSlot, kSlots> slots_;
};
