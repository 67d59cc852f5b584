/*
 * Appends event blocks while there is room, each starting as unchanged; the new count is the
 * block's number.
 */
#include "store/EventTable.h"

#include "platform/ResultCodes.h"

int EventTable::addBlock(std::uint32_t fileOffset) {
    if (count >= kMaxBlocks) return rc::NO_ROOM;
    const std::size_t i = count;
    block[i] = std::make_unique<EventBlock>();
    offset[i] = fileOffset;
    changed[i] = 0;
    return ++count;
}
