/*
 * Supplies the default section format and converts it to and from 64 bytes. Reading and writing
 * must keep the same offsets, and the indent table handles its own bytes from 36 on.
 */
#include "store/SectionFormat.h"

#include "common/FixedText.h"
#include "platform/ByteOrder.h"

void SectionFormat::setDefaults() {
    width = kDefaultWidth;
    setFontName("Courier New");
    auxFlags = 0;
    fontSize = 11;
    flags = 0;
    indents.setDefaults();
}

std::string SectionFormat::fontNameText() const { return fixedText(fontName); }

void SectionFormat::setFontName(std::string_view name) { setFixedText(fontName, name, kFontNameSize); }

void SectionFormat::readFrom(const std::uint8_t* bytes) {
    width = le::getU16(bytes);
    // The name fills bytes 2 to 32, so auxFlags follows at 33 with no byte spare for a terminator.
    le::getBytes(bytes + 2, fontName);
    auxFlags = bytes[33];
    fontSize = bytes[34];
    flags = bytes[35];
    indents.readFrom(bytes + 36);
}

void SectionFormat::writeTo(std::uint8_t* bytes) const {
    le::putU16(bytes, width);
    le::putBytes(bytes + 2, fontName);
    bytes[33] = auxFlags;
    bytes[34] = fontSize;
    bytes[35] = flags;
    indents.writeTo(bytes + 36);
}
