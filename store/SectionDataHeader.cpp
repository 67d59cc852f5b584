/*
 * Converts the head of a section data record between its fields and its 160 bytes. readFrom and
 * writeTo use the same offsets, so a change to one needs the same change in the other.
 */
#include "store/SectionDataHeader.h"

#include "platform/ByteOrder.h"
#include "platform/ResultCodes.h"
#include "store/RecordHead.h"

namespace {
constexpr char kMagic[4] = "KVT";
}

void SectionDataHeader::setDefaults() {
    leadingLength = 0;
    reserved10 = 0;
    textLength = 0;
    reserved16.fill(0);
    ruler.setDefaults();
}

int SectionDataHeader::readFrom(const std::uint8_t* bytes) {
    // Only the magic is checked; the rest of the head is taken as it stands.
    if (!recordhead::hasMagic(bytes, kMagic)) return rc::NOT_PROJECT_FILE;
    leadingLength = le::getU16(bytes + 8);
    reserved10 = le::getU16(bytes + 10);
    textLength = le::getU32(bytes + 12);
    le::getBytes(bytes + 16, reserved16);
    // The 48 reserved bytes start at 16 and end before 64, where the ruler begins.
    ruler.readFrom(bytes + 64);
    return rc::OK;
}

void SectionDataHeader::writeTo(std::uint8_t* bytes) const {
    recordhead::write(bytes, kMagic, 0, kSize);
    le::putU16(bytes + 8, leadingLength);
    le::putU16(bytes + 10, reserved10);
    le::putU32(bytes + 12, textLength);
    le::putBytes(bytes + 16, reserved16);
    ruler.writeTo(bytes + 64);
}
