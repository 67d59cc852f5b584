/*
 * Holds at most one drag as a flag, an options value and a source slot; clickIn uses it up and
 * leaves the copying itself to SectionCommands.
 */
#include "workspace/projectwindow/SectionDrag.h"

#include "workspace/commands/SectionCommands.h"

void SectionDrag::begin(int options, int sourceSlot) {
    dragging_ = true;
    options_ = options;
    sourceSlot_ = sourceSlot;
}

void SectionDrag::cancel() {
    dragging_ = false;
    options_ = 0;
    sourceSlot_ = kNoSlot;
}

void SectionDrag::sourceClosed(int slot) {
    if (dragging_ && slot == sourceSlot_) cancel();
}

SectionDrag::Drop SectionDrag::clickIn(KVTPIO& pio, int targetSlot) {
    Drop drop;
    if (!dragging_) return drop;
    // Both values are read before cancel() resets them; the drag is over even when the copy then
    // fails.
    const int source = sourceSlot_;
    const int options = options_;
    cancel();
    drop.ended = true;
    if (targetSlot == source) return drop;
    drop.copied = true;
    drop.result = SectionCommands::copyMarkedSections(pio, targetSlot, source, options, drop.count,
                                                      "CKVT2000PView::OnLButtonDown");
    return drop;
}

SectionDrag& SectionDrag::current() {
    static SectionDrag drag;
    return drag;
}
