/*
 * Converts the project header between its 672-byte file image and a ProjectHeader. Both directions
 * use the same fixed offsets, so moving a field in one needs the same move in the other. Reading
 * checks the closing tag, the head and the version before it assigns anything, which keeps the
 * object intact on failure. setDefaults prepares the header of a new project without any file
 * image.
 */
#include "store/ProjectHeader.h"

#include "common/FixedText.h"
#include "platform/ByteOrder.h"
#include "platform/ResultCodes.h"
#include "store/RecordHead.h"

namespace {
constexpr char kMagic[4] = "ZEB";
// The tag fills the last four bytes of the record (668 + 4 = 672), directly after area588, which
// ends at 588 + 80 = 668.
constexpr std::size_t kTagOffset = 668;
constexpr std::uint8_t kTag[4] = {0x11, 'M', 'E', 'T'};
}  // namespace

// Starts from an empty header, so fields not set below, such as customLayout and copyCounter, are
// zero even when the object held another project before.
void ProjectHeader::setDefaults(std::int32_t type, std::uint8_t lang, std::uint8_t layoutType) {
    *this = ProjectHeader{};
    version = kVersion;
    projectType = type;
    language = lang;
    setName("NewProject");
    chosenLayoutType = layoutType;
    layout.reset();
    margins = {25, 25, 25, 25};
    contentsOptions = kContentsDivisionTitles | kContentsDivisionNumbers | kContentsUnderlineTitles;
    defaultFormat.setDefaults();
    // Has to come after the format's own setDefaults, as it replaces the flags as a whole.
    defaultFormat.flags = SectionFormat::kValid;
    value582 = 10;
    // The reset leaves 0 here, which is outside the form's range of 2 to 5.
    numberingForm = 2;
}

std::string ProjectHeader::nameText() const { return fixedText(name); }

void ProjectHeader::setName(std::string_view text) { setFixedText(name, text); }

int ProjectHeader::readFrom(const std::uint8_t* bytes) {
    // The closing tag is required for older versions too, so this test stands before the choice by
    // version.
    for (std::size_t i = 0; i < 4; ++i)
        if (bytes[kTagOffset + i] != kTag[i]) return rc::NOT_PROJECT_FILE;
    // The newest head is taken at once; an older one needs only the magic,
    // 0x11 and the length, and then a version the reader knows.
    if (!recordhead::matches(bytes, kMagic, kVersion, kSize)) {
        // Version 3, for example, fails matches() but passes this test, so the next one can answer
        // NEWER_VERSION instead of NOT_PROJECT_FILE. Version 1 passes both and is read with the
        // same offsets as version 2.
        if (!recordhead::hasMagic(bytes, kMagic) || bytes[3] != 0x11 || le::getU16(bytes + 6) != kSize)
            return rc::NOT_PROJECT_FILE;
        if (bytes[4] > kVersion) return rc::NEWER_VERSION;
    }

    version = bytes[4];
    projectType = le::getI32(bytes + 8);
    language = bytes[12];
    le::getBytes(bytes + 13, name);
    reserved94 = le::getU16(bytes + 94);
    readOnly = bytes[96];
    chosenLayoutType = bytes[97];
    customLayout = bytes[98];
    byte99 = bytes[99];
    layout.readFrom(bytes + 100);
    le::getBytes(bytes + 260, area260);
    value420 = le::getI32(bytes + 420);
    value424 = le::getI32(bytes + 424);
    value428 = le::getI32(bytes + 428);
    value432 = le::getU16(bytes + 432);
    printFlagsSet = le::getU16(bytes + 434);
    printFlagsValues = le::getU16(bytes + 436);
    copyCounter = le::getU16(bytes + 438);
    releaseWord = le::getU32(bytes + 440);
    le::getBytes(bytes + 444, area444);
    // Four 16-bit values at 472, 474, 476 and 478, ending right before contentsOptions at 480.
    for (std::size_t i = 0; i < margins.size(); ++i) margins[i] = le::getU16(bytes + 472 + 2 * i);
    contentsOptions = bytes[480];
    byte481 = bytes[481];
    byte482 = bytes[482];
    byte483 = bytes[483];
    value484 = le::getI32(bytes + 484);
    le::getBytes(bytes + 488, contentsNumberSuffix);
    le::getBytes(bytes + 492, area492);
    defaultFormat.readFrom(bytes + 516);
    value580 = le::getU16(bytes + 580);
    value582 = le::getU16(bytes + 582);
    numberingForm = le::getI32(bytes + 584);
    le::getBytes(bytes + 588, area588);
    return rc::OK;
}

void ProjectHeader::writeTo(std::uint8_t* bytes) const {
    // Writes the version the object holds, not kVersion: a header read as version 1 goes out as
    // version 1 again.
    recordhead::write(bytes, kMagic, version, kSize);
    le::putI32(bytes + 8, projectType);
    bytes[12] = language;
    le::putBytes(bytes + 13, name);
    le::putU16(bytes + 94, reserved94);
    bytes[96] = readOnly;
    bytes[97] = chosenLayoutType;
    bytes[98] = customLayout;
    bytes[99] = byte99;
    layout.writeTo(bytes + 100);
    le::putBytes(bytes + 260, area260);
    le::putI32(bytes + 420, value420);
    le::putI32(bytes + 424, value424);
    le::putI32(bytes + 428, value428);
    le::putU16(bytes + 432, value432);
    le::putU16(bytes + 434, printFlagsSet);
    le::putU16(bytes + 436, printFlagsValues);
    le::putU16(bytes + 438, copyCounter);
    le::putU32(bytes + 440, releaseWord);
    le::putBytes(bytes + 444, area444);
    for (std::size_t i = 0; i < margins.size(); ++i) le::putU16(bytes + 472 + 2 * i, margins[i]);
    bytes[480] = contentsOptions;
    bytes[481] = byte481;
    bytes[482] = byte482;
    bytes[483] = byte483;
    le::putI32(bytes + 484, value484);
    le::putBytes(bytes + 488, contentsNumberSuffix);
    le::putBytes(bytes + 492, area492);
    defaultFormat.writeTo(bytes + 516);
    le::putU16(bytes + 580, value580);
    le::putU16(bytes + 582, value582);
    le::putI32(bytes + 584, numberingForm);
    le::putBytes(bytes + 588, area588);
    for (std::size_t i = 0; i < 4; ++i) bytes[kTagOffset + i] = kTag[i];
}
