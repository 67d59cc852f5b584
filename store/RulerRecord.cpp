/*
 * Turns the 96-byte ruler record into named fields and back, and builds the factory ruler.
 * readFrom and writeTo share one set of offsets, which cover bytes 0 to 95 without a gap, so a
 * change to one must be made in the other. Values pass through as stored, still carrying their
 * offset of 32.
 */
#include "store/RulerRecord.h"

#include <algorithm>

#include "platform/ByteOrder.h"

namespace {
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kBar = '!';
}  // namespace

void RulerRecord::setDefaults() {
    lead = {0x00, 0x03};
    marks = {kBar, kBar};
    columnChar = '6';
    justified = kBlank;
    // Set before the level columns, which are cut to it. The margin is 104; level 1 gives 32 + 17
    // + 5 = 54, level 11 reaches 104 exactly, and levels 12 and 13 (109 and 114) are held at 104.
    rightMargin = 32 + 72;
    // The factory level columns 22, 27 ... 82, each at most the right margin.
    for (int level = 1; level <= kLevels; ++level)
        levelColumns[static_cast<std::size_t>(level - 1)] =
            static_cast<std::uint8_t>(std::min(32 + 17 + 5 * level, static_cast<int>(rightMargin)));
    // Must follow the loop, as it copies the last level's finished column.
    levelRepeat.fill(levelColumns[kLevels - 1]);
    byte22 = kBar;
    validity = kUndefined;
    bytes24 = {kBlank, kBar, kBlank, kBar};
    noteIndent = 32 + 0;
    baseValue = 32 + 3;
    lowNibbles.fill(kBlank);
    lowNibbles[0] = 32 + 1;
    bytes43.fill(kBlank);
    french = kBlank;
    highNibbles.fill(kBlank);
    // Any nonzero first entry makes hasFontPart() true, so the factory ruler has a font part.
    highNibbles[0] = 32 + 1;
    bytes59.fill(kBlank);
    fontSize = 32 + 11;
    fontName.fill('\0');
    bytes94.fill(0);
}

// The caller must supply at least kSize readable bytes; no length is passed.
void RulerRecord::readFrom(const std::uint8_t* bytes) {
    le::getBytes(bytes, lead);
    le::getBytes(bytes + 2, marks);
    columnChar = bytes[4];
    justified = bytes[5];
    le::getBytes(bytes + 6, levelColumns);
    le::getBytes(bytes + 19, levelRepeat);
    rightMargin = bytes[21];
    byte22 = bytes[22];
    validity = bytes[23];
    le::getBytes(bytes + 24, bytes24);
    noteIndent = bytes[28];
    baseValue = bytes[29];
    le::getBytes(bytes + 30, lowNibbles);
    le::getBytes(bytes + 43, bytes43);
    french = bytes[45];
    le::getBytes(bytes + 46, highNibbles);
    le::getBytes(bytes + 59, bytes59);
    fontSize = bytes[61];
    le::getBytes(bytes + 62, fontName);
    le::getBytes(bytes + 94, bytes94);
}

void RulerRecord::writeTo(std::uint8_t* bytes) const {
    le::putBytes(bytes, lead);
    le::putBytes(bytes + 2, marks);
    bytes[4] = columnChar;
    bytes[5] = justified;
    le::putBytes(bytes + 6, levelColumns);
    le::putBytes(bytes + 19, levelRepeat);
    bytes[21] = rightMargin;
    bytes[22] = byte22;
    bytes[23] = validity;
    le::putBytes(bytes + 24, bytes24);
    bytes[28] = noteIndent;
    bytes[29] = baseValue;
    le::putBytes(bytes + 30, lowNibbles);
    le::putBytes(bytes + 43, bytes43);
    bytes[45] = french;
    le::putBytes(bytes + 46, highNibbles);
    le::putBytes(bytes + 59, bytes59);
    bytes[61] = fontSize;
    le::putBytes(bytes + 62, fontName);
    le::putBytes(bytes + 94, bytes94);
}
