/*
 * Converts a division block between its members and its little-endian file image. The head check
 * comes before the first assignment, so a foreign block changes nothing. Reading and writing use
 * the same offsets, and the reserved fields are carried through, so what was read is written back.
 */
#include "store/DivisionBlock.h"

#include "platform/ByteOrder.h"
#include "platform/ResultCodes.h"
#include "store/RecordHead.h"

namespace {
constexpr char kMagic[4] = "PXZ";
}

void DivisionBlock::setDefaults() {
    link = 0;
    reserved12 = 0;
    reserved16 = 0;
    reserved20 = 0;
    sectionCount = 0;
    reserved24.fill(0);
    for (SectionRecord& r : records) r.setDefaults();
}

int DivisionBlock::readFrom(const std::uint8_t* bytes) {
    if (!recordhead::matches(bytes, kMagic, 0, kSize)) return rc::NOT_PROJECT_FILE;
    link = le::getI32(bytes + 8);
    reserved12 = le::getI32(bytes + 12);
    reserved16 = le::getI32(bytes + 16);
    reserved20 = le::getU16(bytes + 20);
    sectionCount = le::getU16(bytes + 22);
    le::getBytes(bytes + 24, reserved24);
    // The fields before the records fill 24 + 360 = 384 bytes, which is kRecordsOffset; record i
    // starts i record sizes further on.
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].readFrom(bytes + kRecordsOffset + SectionRecord::kSize * i);
    return rc::OK;
}

void DivisionBlock::writeTo(std::uint8_t* bytes) const {
    recordhead::write(bytes, kMagic, 0, kSize);
    le::putI32(bytes + 8, link);
    le::putI32(bytes + 12, reserved12);
    le::putI32(bytes + 16, reserved16);
    le::putU16(bytes + 20, reserved20);
    le::putU16(bytes + 22, sectionCount);
    le::putBytes(bytes + 24, reserved24);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].writeTo(bytes + kRecordsOffset + SectionRecord::kSize * i);
}
