/*
 * Changes and tests flag bits and the document width in the format data of sections and projects.
 * Section calls resolve a code to its record, and project calls check the slot first; the tests
 * answer 0 when that fails. Setters change memory only and mark the change for a later save.
 */
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"

namespace {

// Bit 7 of a flag byte says the byte has been set; a byte without it counts
// as never set, so the first request always writes it.
int setFlagBits(const SectionRef& ref, std::uint8_t& byte, std::uint8_t bits, int on) {
    // Returns 1 for a change, 0 for none. Clearing 0x04 in a byte of 0x00 still stores 0x80 and
    // returns 1; repeating it returns 0.
    if ((byte & 0x80) && ((byte & bits) != 0) == (on != 0)) return 0;
    if (on)
        byte = static_cast<std::uint8_t>(byte | bits);
    else
        byte = static_cast<std::uint8_t>(byte & ~bits);
    byte = static_cast<std::uint8_t>(byte | 0x80);
    ref.markChanged();
    return 1;
}

}  // namespace

int KVTPIO::setFlagVal(codenum code, std::uint8_t bits, int on) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? setFlagBits(ref, ref.record->format.flags, bits, on) : rc::BAD_ARGUMENT;
}

int KVTPIO::setAuxFlagVal(codenum code, std::uint8_t bits, int on) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? setFlagBits(ref, ref.record->format.auxFlags, bits, on) : rc::BAD_ARGUMENT;
}

int KVTPIO::testSectionFlag(codenum code, std::uint8_t mask) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref && (ref.record->format.flags & mask) ? 1 : 0;
}

int KVTPIO::setDocWidth(int slot, std::uint16_t width) {
    if (checkSlot(slot) != rc::OK) return rc::SLOT_UNUSED;
    ProjectSlot& s = *slotAt(slot);
    SectionFormat& format = s.header->defaultFormat;
    width &= SectionFormat::kWidthMask;
    if (width == (format.width & SectionFormat::kWidthMask)) return rc::OK;
    // Stored before applyProjectDefaults, which copies this width into sections that have none of
    // their own; the other order would spread the old width.
    format.width = width;
    const int result = applyProjectDefaults(slot, SectionFormat::kWidthGiven);
    s.headerChanged = 1;
    return result;
}

int KVTPIO::isProjectFlagGiven(int slot, std::uint16_t mask) {
    return checkSlot(slot) == rc::OK && (slotAt(slot)->header->printFlagsSet & mask) ? 1 : 0;
}

// A 0 can also mean the flag was never given; isProjectFlagGiven tells the two apart.
int KVTPIO::getProjectFlagValue(int slot, std::uint16_t mask) {
    return checkSlot(slot) == rc::OK && (slotAt(slot)->header->printFlagsValues & mask) ? 1 : 0;
}

int KVTPIO::testDefaultFormatFlag(int slot, std::uint8_t mask) {
    return checkSlot(slot) == rc::OK && (slotAt(slot)->header->defaultFormat.flags & mask) ? 1 : 0;
}
