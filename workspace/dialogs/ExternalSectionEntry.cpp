/*
 * Writes a project-link record into a section entry and tests whether a section number fits one.
 * applyLinkInfo takes an image of the entry's bytes before its first change and compares it with
 * the image afterwards, so its result covers any byte that writeTo puts out.
 */
#include "workspace/dialogs/ExternalSectionEntry.h"

#include <array>
#include <cstring>

#include "common/FixedText.h"
#include "common/SectionNumberText.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionEntry.h"

namespace {

constexpr std::uint8_t kNumberAndTitle = 0x08;
constexpr std::uint8_t kFlag10 = 0x10;
constexpr std::uint8_t kFileGiven = 0x20;
constexpr std::uint8_t kDeletion = 0x40;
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

// The sign is that of the new bytes against the old: -1 when the first differing byte became
// smaller. memcmp promises a sign only, hence the reduction to -1, 0 and 1.
int compareBytes(const EntryBytes& before, const SectionEntry& entry) {
    const EntryBytes after = bytesOf(entry);
    const int c = std::memcmp(after.data(), before.data(), after.size());
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

void setBit(std::uint8_t& byte, std::uint8_t bit, bool on) {
    byte = static_cast<std::uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

// The mask bit says that a language is given, the value bit that it is French: 'F' sets both, 'E'
// the mask alone, 0 clears both.
void setLanguage(SectionEntry& entry, char language) {
    setBit(entry.languageMask, kLanguage, language != 0);
    setBit(entry.languageValue, kLanguage, language == 'F');
}

}  // namespace

bool externalNumberStorable(std::string_view number) {
    if (number.size() == 5) return true;
    const std::string shown = formatSectionNumberText(number);
    if (shown.size() < 8 || shown[2] != ' ' || shown[5] != ' ') return false;
    // Positions 2 and 5 are the blanks between the pairs; the other six must be filled, so "01 23
    // 45" passes and "01 2  45" does not.
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
        if (shown[i] == ' ' || shown[i] == '\0') return false;
    return true;
}

int applyLinkInfo(SectionEntry& entry, const ProjectLinkInfo& info) {
    const EntryBytes before = bytesOf(entry);
    setBit(entry.flags, kFlag10, info.flag != 0);
    if (info.linkKind == 1) {
        entry.flags |= kNumberAndTitle;
        setLanguage(entry, 0);  // the link dialog gives no language
        entry.attributeUse = 0;
        entry.number.fill('\0');
        setFixedText(entry.headerDate, info.releaseText, 15);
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
