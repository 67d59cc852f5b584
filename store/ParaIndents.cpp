/*
 * Sets default paragraph indents and copies them to and from a fixed byte layout that readFrom and
 * writeTo must share.
 */
#include "store/ParaIndents.h"

#include "platform/ByteOrder.h"

void ParaIndents::setDefaults() {
    noteIndent = 0;
    titleIndent = 3;
    // Columns step by five: level 1 gets 22, level 2 gets 27.
    for (int level = 1; level <= kLevels; ++level)
        levelColumns[static_cast<std::size_t>(level - 1)] = static_cast<std::uint8_t>(17 + 5 * level);
    levelValues.fill(0);
    levelValues[0] = 0x11;
}

void ParaIndents::readFrom(const std::uint8_t* bytes) {
    noteIndent = bytes[0];
    titleIndent = bytes[1];
    le::getBytes(bytes + 2, levelColumns);
    le::getBytes(bytes + 15, levelValues);
}

void ParaIndents::writeTo(std::uint8_t* bytes) const {
    bytes[0] = noteIndent;
    bytes[1] = titleIndent;
    le::putBytes(bytes + 2, levelColumns);
    le::putBytes(bytes + 15, levelValues);
}
