/*
 * Converts between the dialogs' working record and a section entry, in both directions.
 * applyExternalInfo packs the record's kind, language, file kind and path mode into mask, value
 * and flag bits of the entry, and the first readExternalInfo unpacks the same bits, so a change to
 * one side needs the matching change to the other. The second readExternalInfo fetches entry and
 * path from the store and hands them to the first. Reading begins with reset, so fields the entry
 * says nothing about hold their defaults.
 */
#include "workspace/dialogs/ExternalSectionInfo.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "common/FixedText.h"
#include "common/SectionNumberText.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "workspace/dialogs/SectionFieldChecks.h"

void ExternalSectionInfo::reset() {
    *this = ExternalSectionInfo{};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4.4d/%2.2d/%2.2d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    dateText = buffer;
}

namespace {

void setBit(std::uint8_t& byte, std::uint8_t bit, bool on) {
    byte = static_cast<std::uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

// The six number characters of an entry: a five-character number as it is,
// any other through its display form ("NN NN NN", levels dropped).  A number
// shorter than five characters is first padded as the dialogs keep it, so
// that every stored character comes from the text.
void storeNumber(SectionEntry& entry, const std::string& number) {
    // Cleared first, so that a text with fewer than six characters leaves zero bytes behind it and
    // nothing of the old number.
    entry.number.fill('\0');
    if (number.size() == 5) {
        setFixedText(entry.number, number);
    } else {
        const std::string shown = formatSectionNumberText(sectionNumberForField(number));
        // The places of the digits in "NN NN NN", skipping the blanks at 2 and 5: "01 23 45" is
        // stored as "012345". Text from position 8 on is not read.
        constexpr std::size_t kPositions[] = {0, 1, 3, 4, 6, 7};
        for (std::size_t i = 0; i < 6 && kPositions[i] < shown.size(); ++i)
            entry.number[i] = shown[kPositions[i]];
    }
    entry.level1 = 0;
    entry.level2 = 0;
}

}  // namespace

int applyExternalInfo(SectionEntry& entry, const ExternalSectionInfo& info) {
    std::array<std::uint8_t, SectionEntry::kSize> before{};
    entry.writeTo(before.data());

    setBit(entry.flags, kExternalFlag10, info.flag10 != 0);
    if (info.deletionEntry) {
        entry.languageMask |= 0x08;
        entry.languageValue |= 0x08;
        // The masks 0x87 and 0x78 share no bit, so the addition cannot carry and works as an OR:
        // the four bits come from the record, the others stay.
        entry.fileFlags = static_cast<std::uint8_t>((entry.fileFlags & 0x87) + (info.fileFlags & 0x78));
        entry.flags |= kExternalDeletion;
    } else {
        setBit(entry.flags, kExternalDeletion, false);
    }

    if (info.kind == 1 || info.kind == 2) {
        entry.attributeUse = info.pageCount;
        entry.flags |= kExternalNumberGiven;
        if (info.language) {
            entry.languageMask |= 0x01;
            setBit(entry.languageValue, 0x01, info.language == 'F');
        } else {
            // Both bits go, so that readExternalInfo finds no language and returns 0 for it.
            setBit(entry.languageMask, 0x01, false);
            setBit(entry.languageValue, 0x01, false);
        }
        storeNumber(entry, info.number);
        setFixedText(entry.headerDate, info.dateText, 15);
        setFixedText(entry.title, info.title, 79);
    } else {
        // Without a number the entry must not keep the text of an earlier kind, so these fields
        // are emptied along with the flag.
        entry.attributeUse = 0;
        entry.number.fill('\0');
        entry.level1 = 0;
        entry.level2 = 0;
        entry.headerDate.fill('\0');
        entry.title.fill('\0');
        setBit(entry.flags, kExternalNumberGiven, false);
    }

    if (info.kind == 2 || info.kind == 3) {
        // Value bits 0x08 and 0x10 together hold fileKind: 1 gives 0x08, 2 gives 0x18, 3 gives
        // 0x10 and 0 gives neither. Both mask bits are set because readExternalInfo counts a value
        // bit only when its mask bit is set too.
        entry.languageMask |= 0x18;
        if (info.fileKind == 1 || info.fileKind == 2) {
            entry.languageValue |= 0x08;
            setBit(entry.fileFlags, kExternalRelativePath, info.pathMode == 2);
            // Replaces the bits under 0x78 only; the relative-path bit 0x01 set just above lies
            // outside them and survives.
            entry.fileFlags = static_cast<std::uint8_t>((entry.fileFlags & ~0x78) | (info.fileFlags & 0x78));
        } else {
            setBit(entry.languageValue, 0x08, false);
        }
        entry.flags |= kExternalFileGiven;
        setBit(entry.languageValue, 0x10, info.fileKind == 2 || info.fileKind == 3);
    } else {
        setBit(entry.flags, kExternalFileGiven, false);
    }

    std::array<std::uint8_t, SectionEntry::kSize> after{};
    entry.writeTo(after.data());
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) return after[i] < before[i] ? -1 : 1;
    return 0;
}

void readExternalInfo(const SectionEntry& entry, const std::string* storedPath, ExternalSectionInfo& info) {
    info.reset();
    const bool numberGiven = entry.flags & kExternalNumberGiven;
    const bool fileGiven = entry.flags & kExternalFileGiven;
    // Both flags give 2, the number flag alone 1, the file flag alone 3. An entry with neither is
    // read as 1, so 0 is not returned.
    info.kind = numberGiven ? (fileGiven ? 2 : 1) : (fileGiven ? 3 : 1);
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
    info.language = (entry.languageMask & 0x01) ? ((entry.languageValue & 0x01) ? 'F' : 'E') : 0;
    info.flag10 = (entry.flags & kExternalFlag10) ? 1 : 0;
    info.deletionEntry = (entry.flags & kExternalDeletion) ? 1 : 0;
    if ((info.kind == 2 || info.kind == 3) && storedPath) info.relativePath = *storedPath;
    const bool both08 = (entry.languageMask & 0x08) && (entry.languageValue & 0x08);
    const bool both10 = (entry.languageMask & 0x10) && (entry.languageValue & 0x10);
    // Path mode and file flags are read for file kinds 1 and 2 only; for 0 and 3 they keep the
    // zeros from reset.
    if (both08) {
        info.fileKind = both10 ? 2 : 1;
        info.pathMode = (entry.fileFlags & kExternalRelativePath) ? 2 : 1;
        info.fileFlags = static_cast<std::uint8_t>(entry.fileFlags & 0x78);
    } else {
        info.fileKind = both10 ? 3 : 0;
    }
}

// When the record is not found, info and entry are left untouched. A path that cannot be read is
// no failure: the record is filled without it and the result is still 0.
int readExternalInfo(KVTPIO& pio, codenum code, ExternalSectionInfo& info, SectionEntry& entry) {
    const SectionRecord* record = pio.getSectionRecord(code);
    if (!record) return rc::BAD_ARGUMENT;
    entry = *record;
    std::string path;
    const bool havePath = pio.readSectionPath(code, path) == 0;
    readExternalInfo(entry, havePath ? &path : nullptr, info);
    return 0;
}
