/*
 * Translates between the dialogs' records for external sections and project links and the packed
 * SectionEntry. applyExternalInfo and applyLinkInfo take a snapshot of the entry's bytes, write
 * the record's fields and flag bits into the entry and return a comparison with the snapshot, so 0
 * means nothing changed. readExternalInfo goes the other way and also asks KVTPIO for the file
 * path. A bit in languageMask says that a property is given, and the same bit in languageValue
 * says which way it is set.
 */
#include "workspace/ExternalSectionEntry.h"

#include <array>
#include <cstring>

#include "headers/SectionNumberText.h"
#include "store/FixedText.h"
#include "store/KVTPIO.h"
#include "store/ResultCodes.h"
#include "store/SectionEntry.h"

namespace {

constexpr std::uint8_t kNumberAndTitle = 0x08;
constexpr std::uint8_t kFlag10 = 0x10;
constexpr std::uint8_t kFileGiven = 0x20;
constexpr std::uint8_t kDeletion = 0x40;
// These three bits are used in both languageMask and languageValue. kRelativePath has the same
// value as kLanguage but belongs to fileFlags, so the two don't collide.
constexpr std::uint8_t kLanguage = 0x01;
constexpr std::uint8_t kExportable = 0x08;
constexpr std::uint8_t kOpenable = 0x10;
constexpr std::uint8_t kRelativePath = 0x01;

using EntryBytes = std::array<std::uint8_t, SectionEntry::kSize>;

EntryBytes bytesOf(const SectionEntry& entry) {
    EntryBytes bytes{};
    entry.writeTo(bytes.data());
    return bytes;
}

// Compares what writeTo produces, so a change counts only if it reaches the serialized form. The
// sign is plain byte order: callers can rely on zero against nonzero.
int compareBytes(const EntryBytes& before, const SectionEntry& entry) {
    const EntryBytes after = bytesOf(entry);
    const int c = std::memcmp(after.data(), before.data(), after.size());
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

void setBit(std::uint8_t& byte, std::uint8_t bit, bool on) {
    byte = static_cast<std::uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

// 'F' sets both bits, another nonzero letter sets the mask alone and reads back as 'E', and 0
// clears both.
void setLanguage(SectionEntry& entry, char language) {
    setBit(entry.languageMask, kLanguage, language != 0);
    setBit(entry.languageValue, kLanguage, language == 'F');
}

void clearNumberAndTitle(SectionEntry& entry) {
    entry.attributeUse = 0;
    entry.number.fill('\0');
    entry.level1 = 0;
    entry.level2 = 0;
    entry.headerDate.fill('\0');
    entry.title.fill('\0');
}

}  // namespace

// Apart from five-character numbers, the test looks at the display form: three pairs of filled
// characters with blanks at positions 2 and 5, as in "01 23 45". Text after the eighth character
// doesn't matter.
bool externalNumberStorable(std::string_view number) {
    if (number.size() == 5) return true;
    const std::string shown = formatSectionNumberText(number);
    if (shown.size() < 8 || shown[2] != ' ' || shown[5] != ' ') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
        if (shown[i] == ' ' || shown[i] == '\0') return false;
    return true;
}

int applyExternalInfo(SectionEntry& entry, const ExternalSectionInfo& info) {
    const EntryBytes before = bytesOf(entry);
    setBit(entry.flags, kFlag10, info.flag10 != 0);
    if (info.deletionEntry) {
        entry.languageMask |= kExportable;
        entry.languageValue |= kExportable;
        // The masks 0x87 and 0x78 share no bit, so the addition can't carry: 0x81 with a record
        // value of 0x18 gives 0x99.
        entry.fileFlags = static_cast<std::uint8_t>((entry.fileFlags & 0x87) + (info.fileFlags & 0x78));
        entry.flags |= kDeletion;
    } else {
        setBit(entry.flags, kDeletion, false);
    }

    // Kinds 1 and 2 carry number and title, kinds 2 and 3 carry a file. Kind 2 therefore passes
    // through this block and the file block below.
    if (info.kind == 1 || info.kind == 2) {
        entry.attributeUse = info.pageCount;
        entry.flags |= kNumberAndTitle;
        setLanguage(entry, info.language);
        // Cleared first, so a number that is neither five characters long nor storable leaves an
        // empty field, not the previous number.
        entry.number.fill('\0');
        if (info.number.size() == 5) {
            setFixedText(entry.number, info.number);
        } else if (externalNumberStorable(info.number)) {
            // The pairs of the display form; a level is not kept here.
            const std::string shown = formatSectionNumberText(info.number);
            // Skips the blanks at 2 and 5: "01 23 45" is stored as "012345".
            const char pairs[] = {shown[0], shown[1], shown[3], shown[4], shown[6], shown[7]};
            setFixedText(entry.number, std::string_view(pairs, 6));
        }
        entry.level1 = 0;
        entry.level2 = 0;
        setFixedText(entry.headerDate, info.dateText, 15);
        setFixedText(entry.title, info.title, 79);
    } else {
        clearNumberAndTitle(entry);
        setBit(entry.flags, kNumberAndTitle, false);
    }

    if (info.kind == 2 || info.kind == 3) {
        // fileKind selects the values: 1 is exportable, 2 exportable and openable, 3 openable
        // only, anything else neither. readExternalInfo relies on the same table.
        entry.languageMask |= kExportable | kOpenable;
        if (info.fileKind == 1 || info.fileKind == 2) {
            entry.languageValue |= kExportable;
            setBit(entry.fileFlags, kRelativePath, info.pathMode == 2);
            entry.fileFlags = static_cast<std::uint8_t>((entry.fileFlags & ~0x78) | (info.fileFlags & 0x78));
        } else {
            setBit(entry.languageValue, kExportable, false);
        }
        entry.flags |= kFileGiven;
        setBit(entry.languageValue, kOpenable, info.fileKind == 2 || info.fileKind == 3);
    } else {
        setBit(entry.flags, kFileGiven, false);
    }
    return compareBytes(before, entry);
}

void readExternalInfo(KVTPIO& pio, codenum code, ExternalSectionInfo& info, const SectionEntry& entry) {
    info.reset();
    const bool numbered = (entry.flags & kNumberAndTitle) != 0;
    const bool withFile = (entry.flags & kFileGiven) != 0;
    // An entry with neither flag reads as kind 1, the same as a number without a file.
    info.kind = numbered ? (withFile ? 2 : 1) : (withFile ? 3 : 1);
    info.useListFile = 0;
    const std::string stored = fixedText(entry.number);
    if (stored.size() == 6) {
        std::string shown = entry.formatBaseNumber();
        std::erase(shown, ' ');
        info.number = shown;
    } else {
        info.number = stored;
    }
    info.title = fixedText(entry.title);
    info.dateText = fixedText(entry.headerDate);
    info.pageCount = entry.attributeUse;
    info.language = (entry.languageMask & kLanguage) ? ((entry.languageValue & kLanguage) ? 'F' : 'E') : 0;
    info.flag10 = (entry.flags & kFlag10) ? 1 : 0;
    info.deletionEntry = (entry.flags & kDeletion) ? 1 : 0;
    if (info.kind == 2 || info.kind == 3) {
        std::string path;
        // A failed read leaves relativePath as reset left it; the other fields are still filled
        // and the caller gets no error.
        if (pio.readSectionPath(code, path) == rc::OK) info.relativePath = path;
    }
    const bool both08 = (entry.languageMask & kExportable) && (entry.languageValue & kExportable);
    const bool both10 = (entry.languageMask & kOpenable) && (entry.languageValue & kOpenable);
    if (both08) {
        info.fileKind = both10 ? 2 : 1;
        info.pathMode = (entry.fileFlags & kRelativePath) ? 2 : 1;
        info.fileFlags = static_cast<std::uint8_t>(entry.fileFlags & 0x78);
    } else {
        info.fileKind = both10 ? 3 : 0;
    }
}

int applyLinkInfo(SectionEntry& entry, const ProjectLinkInfo& info) {
    const EntryBytes before = bytesOf(entry);
    setBit(entry.flags, kFlag10, info.optionFlag != 0);
    // Kind 1 keeps the title and release text, while kind 2 empties them and raises the file flag
    // further down. Neither keeps a section number or page count.
    if (info.linkKind == 1) {
        entry.flags |= kNumberAndTitle;
        setLanguage(entry, info.language);
        entry.attributeUse = 0;
        entry.number.fill('\0');
        setFixedText(entry.headerDate, info.dateText, 15);
        setFixedText(entry.title, info.title, 79);
    } else if (info.linkKind == 2) {
        entry.flags |= kNumberAndTitle;
        entry.attributeUse = 0;
        entry.number.fill('\0');
        entry.headerDate.fill('\0');
        entry.title.fill('\0');
    }
    setBit(entry.fileFlags, kRelativePath, info.linkMode == 2);
    setBit(entry.flags, kFileGiven, info.linkKind == 2);
    return compareBytes(before, entry);
}
