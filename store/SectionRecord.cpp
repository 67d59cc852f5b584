/*
 * Extends the 224-byte entry to the full 512-byte section record. Reading and writing first run
 * the base part, then the format, layout and version fields at fixed offsets that must agree in
 * both.
 */
#include "store/SectionRecord.h"

#include "platform/ByteOrder.h"

void SectionRecord::setDefaults() {
    *this = SectionRecord{};
    // A reset layout differs from a zeroed one, so this must follow the assignment, which would
    // overwrite it.
    layout.reset();
}

void SectionRecord::readFrom(const std::uint8_t* bytes) {
    // The base name is needed: unqualified, the call would recurse into this function.
    SectionEntry::readFrom(bytes);
    format.readFrom(bytes + 224);
    layout.readFrom(bytes + 288);
    previousVersion = le::getU16(bytes + 448);
    le::getBytes(bytes + 450, carried450);
    copyNumber = le::getU16(bytes + 452);
    le::getBytes(bytes + 454, reserved454);
    retired.readFrom(bytes + 456);
    dataOffset = le::getU32(bytes + 476);
    le::getBytes(bytes + 480, reserved480);
}

void SectionRecord::writeTo(std::uint8_t* bytes) const {
    SectionEntry::writeTo(bytes);
    format.writeTo(bytes + 224);
    layout.writeTo(bytes + 288);
    le::putU16(bytes + 448, previousVersion);
    le::putBytes(bytes + 450, carried450);
    le::putU16(bytes + 452, copyNumber);
    le::putBytes(bytes + 454, reserved454);
    retired.writeTo(bytes + 456);
    le::putU32(bytes + 476, dataOffset);
    le::putBytes(bytes + 480, reserved480);
}
