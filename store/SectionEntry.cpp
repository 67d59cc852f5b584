/*
 * Parses and formats section numbers and moves the entry's fields to and from their 224-byte form.
 * Both parsers clear the number and levels first, then store the digits without separators and
 * each level with its presence bit. The formatters put blanks and dots back from those same
 * fields. readFrom and writeTo mirror each other offset by offset and check nothing.
 */
#include "store/SectionEntry.h"

#include <cstdio>

#include "common/FixedText.h"
#include "platform/ByteOrder.h"

namespace {

// Leading decimal digits of at most two characters; 0 when there are none.
int twoDigitValue(std::string_view text) {
    // Stops at the first character that is no digit: "7x" gives 7, "x7" gives 0.
    int value = 0;
    for (std::size_t i = 0; i < text.size() && i < 2; ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

void appendLevel(std::string& out, std::uint8_t level) {
    char buf[8];
    // The mask drops the presence bit and the precision keeps a leading zero, so 0x85 becomes
    // ".05".
    std::snprintf(buf, sizeof buf, ".%2.2d", level & 0x7F);
    out += buf;
}

}  // namespace

int SectionEntry::parseNumber(std::string_view text) {
    number.fill('\0');
    level1 = 0;
    level2 = 0;

    const std::size_t n = text.size();
    std::string_view rest;
    // Here rest stays empty, so these two forms return 0 with both levels absent. The NUL after
    // the digits comes from the fill above.
    if (n == 5 || (n == 6 && text.find(' ') == std::string_view::npos)) {
        for (std::size_t i = 0; i < n; ++i) number[i] = text[i];
    } else {
        // Three pairs at 0, 3 and 6; anything shorter is no number at all.
        if (n < 8) return 0;
        // The separators are skipped without being checked: "01 11 00" is stored as "011100".
        constexpr std::size_t kPairs[] = {0, 1, 3, 4, 6, 7};
        for (std::size_t i = 0; i < 6; ++i) number[i] = text[kPairs[i]];
        rest = text.substr(8);
    }

    if (rest.empty()) return 0;
    // rest begins with the separator, and being non-empty it makes substr(1) valid. For ".05" the
    // value is 5 and the stored byte 0x85; the presence bit tells a level of 0 from no level.
    level1 = static_cast<std::uint8_t>(kLevelPresent | twoDigitValue(rest.substr(1)));
    return 1;
}

// Unlike parseNumber, this takes a level only when both its digits are there, and its result
// reports the second level. "01 11 00.05" sets level1 to 0x85 yet returns 0; "01 11 00.05.12" also
// sets level2 to 0x8C and returns 1.
int SectionEntry::setNumberFromText(std::string_view text) {
    number.fill('\0');
    level1 = 0;
    level2 = 0;
    const std::size_t n = text.size();
    if (n == 5 || (n == 6 && text.find(' ') == std::string_view::npos)) {
        for (std::size_t i = 0; i < n; ++i) number[i] = text[i];
        return 0;
    }
    if (n < 8) return 0;
    constexpr std::size_t kPairs[] = {0, 1, 3, 4, 6, 7};
    for (std::size_t i = 0; i < 6; ++i) number[i] = text[kPairs[i]];
    // A level is the two characters after the separator that ends the number.
    if (n < 11) return 0;
    level1 = static_cast<std::uint8_t>(kLevelPresent | twoDigitValue(text.substr(9, 2)));
    if (n < 14) return 0;
    level2 = static_cast<std::uint8_t>(kLevelPresent | twoDigitValue(text.substr(12, 2)));
    return 1;
}

std::string SectionEntry::formatBaseNumber() const {
    // A NUL in the sixth place means a five-character or empty number, which has no pairs to
    // separate.
    if (number[5] == '\0') return fixedText(number);
    // Each pair stops at a NUL, as a "%2.2s" would.
    std::string out;
    for (std::size_t pair = 0; pair < 3; ++pair) {
        if (pair > 0) out += ' ';
        for (std::size_t i = 2 * pair; i < 2 * pair + 2 && number[i] != '\0'; ++i) out += number[i];
    }
    return out;
}

std::string SectionEntry::formatNumber() const {
    std::string out = formatBaseNumber();
    // Levels follow only a full "NN NN NN" (and the second only the first).
    if (out.size() == 8 && (level1 & kLevelPresent)) {
        appendLevel(out, level1);
        // "01 11 00" plus ".05" makes 11 characters. A level byte read from a record can hold up
        // to 127, and three digits would make 12, which leaves the second level out.
        if (out.size() == 11 && (level2 & kLevelPresent)) appendLevel(out, level2);
    }
    return out;
}

void SectionEntry::readFrom(const std::uint8_t* bytes) {
    entryType = le::getI32(bytes);
    kind = le::getI32(bytes + 4);
    state = le::getI32(bytes + 8);
    stamp.readFrom(bytes + 12);
    flags = bytes[32];
    attributeUse = bytes[33];
    level1 = bytes[34];
    level2 = bytes[35];
    packageMask = le::getU32(bytes + 36);
    le::getBytes(bytes + 40, reserved40);
    mark = bytes[46];
    fileFlags = bytes[47];
    languageMask = bytes[48];
    languageValue = bytes[49];
    userNumber = le::getU16(bytes + 50);
    divisionMask = le::getU32(bytes + 52);
    releaseIndex = bytes[56];
    // The texts lie end to end: 57 + 7 = 64, 64 + 16 = 80, 80 + 80 = 160, 160 + 64 = 224. Resizing
    // one moves those after it.
    le::getBytes(bytes + 57, number);
    le::getBytes(bytes + 64, headerDate);
    le::getBytes(bytes + 80, title);
    le::getBytes(bytes + 160, fileName);
}

void SectionEntry::writeTo(std::uint8_t* bytes) const {
    le::putI32(bytes, entryType);
    le::putI32(bytes + 4, kind);
    le::putI32(bytes + 8, state);
    stamp.writeTo(bytes + 12);
    bytes[32] = flags;
    bytes[33] = attributeUse;
    bytes[34] = level1;
    bytes[35] = level2;
    le::putU32(bytes + 36, packageMask);
    le::putBytes(bytes + 40, reserved40);
    bytes[46] = mark;
    bytes[47] = fileFlags;
    bytes[48] = languageMask;
    bytes[49] = languageValue;
    le::putU16(bytes + 50, userNumber);
    le::putU32(bytes + 52, divisionMask);
    bytes[56] = releaseIndex;
    le::putBytes(bytes + 57, number);
    le::putBytes(bytes + 64, headerDate);
    le::putBytes(bytes + 80, title);
    le::putBytes(bytes + 160, fileName);
}
