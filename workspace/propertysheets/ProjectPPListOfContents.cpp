/*
 * Edits the list of contents settings: five option bits, a number kept as three digits, and two
 * text files embedded as sections. load fills the members from the header and the current entries,
 * and takeFile reads a picked file into memory without touching the project. apply writes the
 * options and the number in one transaction, then hands each text to saveBuffer. saveBuffer runs
 * its own transactions, adding the new entry before the old one is retired.
 */
#include "workspace/propertysheets/ProjectPPListOfContents.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/FileHelpers.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/PathMapper.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "workspace/propertysheets/ProjectSheetHost.h"

namespace {

constexpr int kAddEmbeddedText = 20;

void warn(const std::string& text, MessageIcon icon = MessageIcon::None) {
    MessageSink::current().show(text, programTitle(), icon, MessageButtons::Ok);
}

// Pads with zeros to at least three digits: 7 becomes "007", while 1234 stays "1234".
std::string threeDigits(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%3.3ld", value);
    return text;
}

}  // namespace

void ProjectPPListOfContents::load(KVTPIO& pio, int slot, int numberingDepth) {
    pio_ = &pio;
    slot_ = slot;
    if (pio.checkSlot(slot) != 0) return;
    const ProjectHeader& h = *pio.slotAt(slot)->header;
    for (std::size_t i = 0; i < switches.size(); ++i) switches[i] = (h.contentsOptions & kSwitchBits[i]) != 0;
    // Entry types 1 and 2 are the top and bottom files, as fileOf maps them.
    for (int type = 1; type <= 2; ++type) {
        TextFile& f = fileOf(type);
        f.code = pio.findSectionByType(slot, type);
        std::string stored;
        if (!isNoSection(f.code) && pio.readSectionPath(f.code, stored) == rc::OK && !stored.empty())
            f.path = PathMapper::current().toLocalLexical(stored);
    }
    // The stored field may fill its whole array without a terminating zero, so its length is
    // bounded by the array size.
    const std::string stored(h.contentsNumberSuffix.data(),
                             strnlen(h.contentsNumberSuffix.data(), h.contentsNumberSuffix.size()));
    long value = std::strtol(stored.c_str(), nullptr, 10);
    // An empty or non-numeric field also reads as 0, so it too becomes 111 once the numbering
    // depth is 3 or more; below that the page shows "000".
    if (value == 0 && numberingDepth >= 3) value = 111;
    number = threeDigits(value);
}

void ProjectPPListOfContents::onPickFile(int entryType, ProjectSheetHost& host) {
    if (const std::optional<std::string> path = host.pickTextFile()) takeFile(entryType, *path);
}

void ProjectPPListOfContents::takeFile(int entryType, const std::string& chosen) {
    TextFile& f = fileOf(entryType);
    // Dropped before anything can fail: after a refusal or a read error there is no text, and
    // saveBuffer then stores nothing for this entry.
    f.text.reset();
    std::string path = chosen;
    while (!path.empty() && path.back() == ' ') path.pop_back();
    f.path = path;
    const std::size_t limit = entryType == 1 ? kTopLimit : kBottomLimit;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A file of exactly the limit passes, so 8000 bytes are accepted for the top file and 8001
    // refused. If the size cannot be found, the read below decides.
    if (!ec && size > limit) {
        // Cutting the text would store a list that ends in mid-line.
        char count[32];
        std::snprintf(count, sizeof count, "%zu", limit);
        warn(MessageTexts::current().format(3103, "The file is too large: at most %1 bytes can be kept.", {count}),
             MessageIcon::Warning);
        return;
    }
    std::string text;
    if (readFileToBuffer(path, text, limit) != rc::OK) return;
    if (text.empty()) {
        warn("Warning: File is empty!");
        return;
    }
    f.text = std::move(text);
}

void ProjectPPListOfContents::apply() {
    if (!pio_ || pio_->checkSlot(slot_) != 0) return;
    ProjectSlot& s = *pio_->slotAt(slot_);
    ProjectHeader& h = *s.header;
    beginPropertyChange(TransactionKind::kProjectContents, TransactionState::kScopeProject);
    // Each pass touches its own bit, so the order of the indexes does not affect the result.
    for (const std::size_t i : {0u, 2u, 1u, 3u, 4u}) {
        const std::uint8_t bit = kSwitchBits[i];
        if (switches[i] != ((h.contentsOptions & bit) != 0)) {
            // Sets or clears one bit and leaves the others: options 0x05 with switch 2 (0x04)
            // turned off become 0x01.
            h.contentsOptions = static_cast<std::uint8_t>(switches[i] ? (h.contentsOptions | bit) : (h.contentsOptions & ~bit));
            s.headerChanged = 1;
        }
    }
    // The typed text is brought to the stored form here: "7" is passed on as "007", and a text
    // without a number as "000".
    pio_->setLOCNumberSuffix(slot_, threeDigits(std::strtol(number.c_str(), nullptr, 10)));
    endPropertyChange(TransactionKind::kProjectContents);
    // Called after the transaction has ended, since saveBuffer begins others of its own.
    saveBuffer(top, 1);
    saveBuffer(bottom, 2);
}

void ProjectPPListOfContents::saveBuffer(TextFile& file, int entryType) {
    // No text means no file was picked since the last load or the pick was refused; the current
    // entry then stays.
    if (!file.text || file.text->empty()) return;
    const codenum old = file.code;
    // The project keeps the file's path in its stored (Windows) form.
    const std::string storedPath = PathMapper::current().toStored(file.path);
    if (!isNoSection(old)) {
        std::string path;
        if (pio_->readSectionPath(old, path) != rc::OK) return;
        std::string stored;
        std::size_t length = 0;
        if (pio_->copySectionText(old, stored, length, file.text->size() + 1) != rc::OK) return;
        // Both path and content must match. The same content under another path is stored again,
        // so that the entry carries the new path.
        if (path == storedPath && stored == *file.text) return;  // the same file again: nothing to store
    }
    // The new entry goes in first; the old one is retired only once it is
    // there, so the project always keeps one current entry.
    SectionEntry entry;
    entry.entryType = entryType;
    entry.kind = 8;
    entry.state = 11;
    codenum added = kNoSection;
    beginPropertyChange(kAddEmbeddedText, TransactionState::kScopeSection);
    const int r = pio_->addSectionBuffer(slot_, entry, &storedPath, added, *file.text);
    endPropertyChange(kAddEmbeddedText);
    // Both failure returns come before the old entry is retired and before file.code changes, so
    // the earlier entry remains the current one.
    if (r == rc::NO_ROOM) {
        warn(MessageTexts::current().format(213, "The project has no room for another section."), MessageIcon::Warning);
        return;
    }
    if (r != rc::OK) {
        warn("Error: Creating new file of data!");
        return;
    }
    if (!isNoSection(old)) {
        // Retired without its own auto-save: the save below writes both
        // records at once, so the file never holds neither or both current.
        pio_->beginTransactionSectionProperties(TransactionKind::kRetireFile);
        pio_->retireSectionVersion(old);
        TransactionKind::end(TransactionKind::kRetireFile);
    }
    // From here on the new entry is the one a later saveBuffer compares with and retires.
    file.code = added;
    if (pio_->slotAt(slot_)->autoSave) {
        // old is still passed along when there was no earlier entry; it then holds no section. A
        // failed save is reported, but the entry is not taken back.
        if (const int saved = pio_->saveSection(added, old); saved != rc::OK) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "ProjectPPListOfContents::saveBuffer - Error auto-saving the List of Contents imbedded file, rc=%d.",
                          saved);
            warn(text, MessageIcon::Warning);
        }
    }
}
