/*
 * Converts an event block between its members and its file image, checking the head before any
 * member changes. The entries are copied as raw bytes.
 */
#include "store/EventBlock.h"

#include "platform/ByteOrder.h"
#include "platform/ResultCodes.h"
#include "store/RecordHead.h"

namespace {
constexpr char kMagic[4] = "EVT";
}

int EventBlock::readFrom(const std::uint8_t* bytes) {
    if (!recordhead::matches(bytes, kMagic, 0, kSize)) return rc::NOT_PROJECT_FILE;
    link = le::getI32(bytes + 8);
    used = bytes[12];
    full = bytes[13];
    reserved14 = le::getU16(bytes + 14);
    le::getBytes(bytes + 16, shortEntries);
    // The 24 short entries of 8 bytes end at 16 + 192 = 208; 24 long ones of 32 bytes end at 976.
    le::getBytes(bytes + 208, longEntries);
    return rc::OK;
}

void EventBlock::writeTo(std::uint8_t* bytes) const {
    recordhead::write(bytes, kMagic, 0, kSize);
    le::putI32(bytes + 8, link);
    bytes[12] = used;
    bytes[13] = full;
    le::putU16(bytes + 14, reserved14);
    le::putBytes(bytes + 16, shortEntries);
    le::putBytes(bytes + 208, longEntries);
}
