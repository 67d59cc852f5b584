#include <algorithm>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"

int KVTPIO::releaseLinkedProjects(int slot) {
    if (checkSlot(slot) != rc::OK || !slotAt(slot)->divisions) return rc::SLOT_UNUSED;
    int result = 0;
    const DivisionTable& table = *slotAt(slot)->divisions;
    for (int d = 1; d <= table.count; ++d) {
        const DivisionBlock* block = table.blockOf(d);
        DivisionState* state = table.stateOf(d);
        if (!block || !state) continue;
        const int used = std::min<int>(block->sectionCount, DivisionBlock::kSections);
        for (int p = 1; p <= used; ++p) {
            std::int32_t& linked = state->linkedSlot[static_cast<std::size_t>(p - 1)];
            if (block->record(p).entryType != SectionEntry::kEntryLinkedProject ||
                linked == DivisionState::kNoLinkedSlot)
                continue;
            const int other = linked;
            linked = DivisionState::kNoLinkedSlot;
            // A slot number that no longer names an open project (or names
            // this one) only loses its entry.
            if (other == slot || checkSlot(other) != rc::OK) continue;
            ProjectSlot& target = *slotAt(other);
            // A project no link opened (the user's own) is never closed here.
            if (target.linkUseCount == 0) continue;
            if (target.linkUseCount > 1) {
                --target.linkUseCount;
                continue;
            }
            target.linkUseCount = 0;
            result = commitAndCloseProject(other);
        }
    }
    return result;
}
