// Section versions: adding them, handing a section's text out (to the
// editor's data file or into memory), and storing an edit as a new version.

#include <cstdio>
#include <string>
#include <utility>

#include "common/FileHelpers.h"
#include "platform/FileHandle.h"
#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionRef.h"

namespace {

// 0, or why the code names no section.
int checkCode(KVTPIO& pio, codenum code) {
    if (SectionRef::resolve(pio, code)) return rc::OK;
    if (!isNoSection(code) && pio.checkSlot(codeSlot(code)) != rc::OK) return rc::SLOT_UNUSED;
    return rc::BAD_ARGUMENT;
}

// The checks every hand-out makes first.
int checkClosedWithText(KVTPIO& pio, codenum code, SectionRef& ref) {
    if (const int bad = checkCode(pio, code)) return bad;
    ref = SectionRef::resolve(pio, code);
    if (ref.isOpen()) return rc::SECTION_OPEN;
    if (ref.record->dataOffset == 0) return rc::NO_STORED_TEXT;
    return rc::OK;
}

std::uint32_t dataRecordOffset(const SectionRef& ref) {
    return ref.slot->divisions->offset[static_cast<std::size_t>(codeDivision(ref.code) - 1)] + ref.record->dataOffset;
}

void setFrenchBit(SectionFormat& format, bool french) {
    if (french)
        format.flags = static_cast<std::uint8_t>(format.flags | SectionFormat::kFrench);
    else
        format.flags = static_cast<std::uint8_t>(format.flags & ~SectionFormat::kFrench);
}

// The format a section's text is handed out with: the project's defaults
// overlaid with what the section gives itself; a master's language is the
// caller's choice. A section marked with a language is handed out in it
// (the ruler's language byte), whatever its format says, so that the edit
// comes back in the same language.
SectionFormat workingFormat(const SectionRef& ref, bool french) {
    SectionFormat format;
    format.setDefaults();
    KVTPIO::effectiveSectionFormat(format, ref.slot->header->defaultFormat, ref.record->format);
    if (ref.isMaster())
        setFrenchBit(format, french);
    else if (ref.record->languageMask & 0x01)
        setFrenchBit(format, (ref.record->languageValue & 0x01) != 0);
    return format;
}

bool pathInUse(KVTPIO& pio, const std::string& path) {
    for (int slot = 1; slot <= KVTPIO::kSlots; ++slot) {
        if (pio.checkSlot(slot) != rc::OK || !pio.slotAt(slot)->divisions) continue;
        const DivisionTable& table = *pio.slotAt(slot)->divisions;
        for (int d = 1; d <= table.count; ++d) {
            const DivisionState* state = table.stateOf(d);
            for (int p = 1; state && p <= DivisionState::kSections; ++p) {
                const std::string* held = state->editorDataFile(p);
                if (held && *held == path) return true;
            }
        }
    }
    return false;
}

// The editor's data file of a section: the Windows drive, "\Temp\", the
// base name and ".spd"; "%s_%d" keeps it apart from the data files of other
// open sections (and from files another instance left or still uses).
int editorDataFilePath(KVTPIO& pio, const std::string& base, std::string& path) {
    if (base.empty()) return rc::NO_TEMP_NAME;
    std::string folder;
    if (TempFolder::locate(folder) != rc::OK) return rc::NO_TEMP_NAME;
    const std::string drive = g_sysio && !g_sysio->settings.WindowsDrive.empty() ? g_sysio->settings.WindowsDrive : "C:";
    const std::string stem = drive + "\\Temp\\";
    auto taken = [&pio](const std::string& candidate) {
        return pathInUse(pio, candidate) || fileExists(candidate);
    };
    std::string candidate = stem + base + ".spd";
    for (int n = 1; taken(candidate); ++n) {
        if (n > 9999) return rc::NO_TEMP_NAME;
        char numbered[300];
        std::snprintf(numbered, sizeof numbered, "%s_%d", base.c_str(), n);
        candidate = stem + numbered + ".spd";
    }
    path = candidate;
    return rc::OK;
}

// Opens the editor's data file (the editor may still be letting go of it)
// and deletes it: 0 or rc::NOT_REMOVED.
int removeEditorDataFile(const std::string& path) {
    FileHandle file;
    if (openFileWithRetry(file, path, FileHandle::modeRead | FileHandle::shareDenyWrite) != rc::OK)
        return rc::NOT_REMOVED;
    file.close();
    return deleteFile(path) ? rc::OK : rc::NOT_REMOVED;
}

void clearPending(const SectionRef& ref) {
    ref.state->pendingFormat[ref.index].reset();
    ref.state->pendingLayout[ref.index].reset();
}

}  // namespace

int KVTPIO::addSection(int slot, const SectionEntry& entry, const std::string* outsidePath, codenum& newCode,
                       const std::string* leadingString, const SectionFormat* previousFormat) {
    if (!outsidePath && !(leadingString && entry.kind == SectionEntry::kKindLinkAdded))
        return addSectionWith(slot, entry, newCode, {});
    return addSectionWith(slot, entry, newCode, [&](codenum code) {
        if (const int r = addSectionData(code, outsidePath, leadingString, previousFormat); r < 0) return r;
        SectionRecord& record = *getSectionRecord(code);
        if (entry.state == 0 || entry.state == 1 || entry.state == 3)
            record.format.flags &= static_cast<std::uint8_t>(0x83);
        if (record.format.auxFlags == SectionFormat::kAuxInUse) record.format.auxFlags = 0;
        return rc::OK;
    });
}

int KVTPIO::addSectionWith(int slot, const SectionEntry& entry, codenum& newCode,
                           const std::function<int(codenum)>& storeData) {
    newCode = kNoSection;
    if (checkSlot(slot) != rc::OK) return rc::SLOT_UNUSED;
    if (const int r = appendEventBlock(slot); r != rc::OK) return r;
    if (const int r = appendDivision(slot); r != rc::OK) return r;

    DivisionTable& table = *slotAt(slot)->divisions;
    const int division = table.count;
    DivisionBlock& block = *table.blockOf(division);
    DivisionState& state = *table.stateOf(division);
    if (block.sectionCount >= DivisionBlock::kSections) return rc::NO_ROOM;
    const int position = ++block.sectionCount;
    const std::size_t i = static_cast<std::size_t>(position - 1);

    SectionRecord& record = block.record(position);
    const SectionRecord unused = record;
    const std::int32_t marks[3] = {state.countChanged, state.blockChanged, state.recordChanged[i]};
    static_cast<SectionEntry&>(record) = entry;
    record.previousVersion = 0;
    record.dataOffset = 0;
    record.copyNumber = 0;
    record.retired.clear();
    state.openBuffer[i].reset();
    state.openLength[i] = 0;
    state.openLeadingString[i].reset();
    state.editDocument[i] = nullptr;
    state.countChanged = 1;
    state.blockChanged = 1;
    state.recordChanged[i] = 1;
    const codenum code = makeCode(slot, division, position);

    if (storeData) {
        if (const int r = storeData(code); r < 0) {
            // A version without its text is no version: the place is given
            // back, so that no later save writes an empty section.
            record = unused;
            --block.sectionCount;
            state.countChanged = marks[0];
            state.blockChanged = marks[1];
            state.recordChanged[i] = marks[2];
            return r;
        }
    }
    newCode = code;
    return rc::OK;
}

int KVTPIO::addSectionBuffer(int slot, const SectionEntry& entry, const std::string* leadingString, codenum& newCode,
                             const std::string& text, const SectionFormat* previousFormat) {
    newCode = kNoSection;
    const bool linkEntry =
        entry.entryType == SectionEntry::kEntryLinkedProject && entry.kind == SectionEntry::kKindLinkAdded;
    if (text.empty() && !linkEntry) return rc::SHORT_READ;
    return addSectionWith(slot, entry, newCode, [&](codenum code) {
        return storeSectionData(code, nullptr, text.empty() ? nullptr : &text, leadingString, previousFormat);
    });
}

int KVTPIO::extractSectionToTemp(codenum code, std::string& path, bool french, int numberFormat) {
    SectionRef ref;
    if (const int bad = checkCode(*this, code)) return bad;
    ref = SectionRef::resolve(*this, code);
    if (ref.isOpen()) return rc::SECTION_OPEN;
    path.clear();
    if (ref.record->dataOffset == 0) return rc::NO_STORED_TEXT;

    std::string target;
    if (const int r = editorDataFilePath(*this, getSectionFileBase(code, false), target); r != rc::OK) return r;
    SectionFormat format = workingFormat(ref, french);
    ref.state->pendingFormat[ref.index] = std::make_unique<SectionFormat>(format);
    if (const int r = writeSectionToFile(code, target, format, numberFormat); r != rc::OK) {
        // Nothing is open: no pending copies, no half-written file.
        clearPending(ref);
        deleteFile(target);
        return r;
    }
    ref.state->openBuffer[ref.index] = target;
    ref.state->openLength[ref.index] = 0;
    ref.state->openLeadingString[ref.index].reset();
    path = target;
    return rc::OK;
}

int KVTPIO::ZopenSection(codenum code, int language, bool masterConversion, int numberFormat, bool merge, bool plain,
                         int* rulerLineLength, bool keepFormat) {
    if (rulerLineLength) *rulerLineLength = 0;
    SectionRef ref;
    if (const int r = checkClosedWithText(*this, code, ref); r != rc::OK) return r;
    SectionFormat format = workingFormat(ref, language == 1);
    if (keepFormat) ref.state->pendingFormat[ref.index] = std::make_unique<SectionFormat>(format);
    const int readMode = masterConversion && ref.isMaster() ? 1 : (plain ? 2 : 0);
    const int r = loadOpenSectionText(code, readMode, merge ? 1 : 0, format, numberFormat, rulerLineLength);
    if (r != rc::OK) clearPending(ref);
    return r;
}

int KVTPIO::checkSectionData(codenum code, bool french) {
    SectionRef ref;
    if (const int r = checkClosedWithText(*this, code, ref); r != rc::OK) return r;
    const SectionFormat format = workingFormat(ref, french);
    SectionDataHeader header;
    return loadSectionData(codeSlot(code), dataRecordOffset(ref), header, nullptr, nullptr, &format, 0,
                           ref.isMaster() ? 1 : 3, nullptr);
}

int KVTPIO::readSectionPath(codenum code, std::string& path) {
    path.clear();
    SectionRef ref;
    if (const int r = checkClosedWithText(*this, code, ref); r != rc::OK) return r;
    SectionDataHeader header;
    return readSectionDataRecord(codeSlot(code), dataRecordOffset(ref), header, &path, nullptr);
}

int KVTPIO::copySectionText(codenum code, std::string& destination, std::size_t& length, std::size_t maximum) {
    length = 0;
    if (const int r = ZopenSection(code, 2, false, 0, false, true, nullptr, false); r != rc::OK) return r;
    const std::string& text = *getSectionBuffer(code);
    destination.assign(text, 0, std::min(maximum, text.size()));
    length = destination.size();
    return resetSection(code);
}

int KVTPIO::zcloseSection(codenum code, std::string text, codenum& newCode, bool useProjectLayout) {
    newCode = kNoSection;
    if (const int bad = checkCode(*this, code)) return bad;
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref.isOpen()) return rc::SECTION_NOT_OPEN;
    // An empty text would read as an editor data file's path.
    if (text.empty()) return rc::SHORT_READ;
    // A text handed in replaces an edit kept in the editor's data file.
    if (const std::string* dataFile = ref.state->editorDataFile(codeSection(code))) deleteFile(*dataFile);
    ref.state->openLength[ref.index] = static_cast<std::int32_t>(text.size());
    ref.state->openBuffer[ref.index] = std::move(text);
    return closeSection(code, newCode, false, useProjectLayout);
}

int KVTPIO::closeSection(codenum code, codenum& newCode, bool keepOpen, bool useProjectLayout) {
    newCode = kNoSection;
    if (const int bad = checkCode(*this, code)) return bad;
    const SectionRef old = SectionRef::resolve(*this, code);
    if (!old.isOpen()) return rc::SECTION_NOT_OPEN;
    const int slot = codeSlot(code);
    ProjectHeader& project = *old.slot->header;

    std::string leading;
    bool hasLeading = false;
    if (old.record->dataOffset != 0) {
        SectionDataHeader header;
        if (const int r = readSectionDataRecord(slot, dataRecordOffset(old), header, &leading, nullptr); r != rc::OK)
            return r;
        hasLeading = header.leadingLength > 0;
    }

    SectionEntry entry = *old.record;
    if (entry.kind == SectionEntry::kKindMaster || entry.kind == SectionEntry::kKindBothLanguages)
        entry.kind = SectionEntry::kKindOrdinary;
    entry.state = keepOpen ? SectionEntry::kStateOpen : SectionEntry::kStateNormal;
    // A language mark stays (it is what the list shows); its value is set below.
    if (old.record->kind == SectionEntry::kKindMaster)
        entry.languageMask &= static_cast<std::uint8_t>(~0x01);
    entry.flags &= static_cast<std::uint8_t>(~0x03);
    entry.packageMask = 0;
    entry.mark = 0;
    entry.userNumber = 0;
    entry.divisionMask = 0;
    entry.releaseIndex = 0;
    entry.stamp.setNow();

    const std::size_t i = old.index;
    const HeaderLayout* readLayout = old.state->pendingLayout[i].get();
    if (!readLayout) readLayout = useProjectLayout && project.customLayout ? &project.layout : &old.record->layout;
    // The language the text was handed out in (a master's is the one asked
    // for); the new version keeps it.
    const SectionFormat* handedOut = old.state->pendingFormat[i].get();
    const bool french =
        ((handedOut ? *handedOut
                    : workingFormat(old, (old.record->format.flags & SectionFormat::kFrench) != 0))
             .flags &
         SectionFormat::kFrench) != 0;
    if (entry.languageMask & 0x01)
        entry.languageValue = static_cast<std::uint8_t>((entry.languageValue & ~0x01) | (french ? 0x01 : 0));
    const std::string& open = *old.state->openBuffer[i];
    const bool inMemory = old.state->openLength[i] != 0;
    if (inMemory)
        readSectionInfoFromBuffer(french, open, *readLayout, entry);
    else
        readSectionInfoFromFile(french, open, *readLayout, &entry);

    codenum made = kNoSection;
    const std::string* leadingString = hasLeading ? &leading : nullptr;
    const SectionFormat* pendingFormat = old.state->pendingFormat[i].get();
    const int added = inMemory ? addSectionBuffer(slot, entry, leadingString, made, open, pendingFormat)
                               : addSection(slot, entry, &open, made, leadingString, pendingFormat);
    if (added != rc::OK) return added;
    newCode = made;
    // Superseded only once the new version exists: a failed add (no room, a
    // failed append) leaves the old version current and open.
    if (old.record->state == SectionEntry::kStateOpen) {
        old.record->state = SectionEntry::kStateSuperseded;
        old.markChanged();
    }

    // The old version gives up its open state; what it held is ours now.
    OpenSectionParts parts;
    freeSectionBuffers(code, true, &parts);

    // Already retired: the new version stays as it is, unlinked. The memory
    // goes; an editor data file stays, so that the edit is not lost.
    if (const int r = retireSectionVersion(code); r != rc::OK) return r;
    linkSectionVersion(made, code);

    const SectionRef fresh = SectionRef::resolve(*this, made);
    if (parts.pendingLayout)
        fresh.record->layout = *parts.pendingLayout;
    else if (useProjectLayout && project.customLayout)
        fresh.record->layout = project.layout;
    else
        fresh.record->layout = old.record->layout;
    fresh.record->layout.recomputeRows();
    // The editor may hand back a blank language byte: the language stays.
    if (fresh.record->format.flags & SectionFormat::kValid)
        setFrenchBit(fresh.record->format, french);
    else if (french) {
        fresh.record->languageMask |= 0x01;
        fresh.record->languageValue |= 0x01;
    }
    fresh.markChanged();

    if (keepOpen) {
        fresh.state->openBuffer[fresh.index] = std::move(parts.buffer);
        fresh.state->openLength[fresh.index] = parts.length;
        fresh.state->pendingFormat[fresh.index] = std::move(parts.pendingFormat);
        return rc::OK;
    }
    if (parts.length == 0 && parts.buffer && !parts.buffer->empty()) return removeEditorDataFile(*parts.buffer);
    return rc::OK;
}

int KVTPIO::discardSectionChanges(codenum code) {
    if (const int bad = checkCode(*this, code)) return bad;
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref.isOpen()) return rc::SECTION_NOT_OPEN;
    int result = rc::OK;
    if (const std::string* dataFile = ref.state->editorDataFile(codeSection(code)))
        result = removeEditorDataFile(*dataFile);
    freeSectionBuffers(code, false);
    if (ref.record->state == SectionEntry::kStateOpen) {
        ref.record->state = SectionEntry::kStateNormal;
        ref.markChanged();
    }
    return result;
}

int KVTPIO::removeTemporarySection(codenum code) {
    if (const int bad = checkCode(*this, code)) return bad;
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (ref.record->entryType != SectionEntry::kEntryPrintSeries || ref.record->state != SectionEntry::kStateTemporary)
        return rc::BAD_ARGUMENT;
    freeSectionBuffers(code, false);
    freeEditSessionOptions(code);
    ref.state->editDocument[ref.index] = nullptr;
    DivisionTable& table = *ref.slot->divisions;
    DivisionBlock& block = *table.blockOf(codeDivision(code));
    if (codeDivision(code) != table.count || codeSection(code) != block.sectionCount) {
        // A later section holds the place after it: the entry stays, never
        // listed, and a count written with the others must find it whole.
        ref.markChanged();
        return rc::OK;
    }
    SectionRecord unused;
    unused.setDefaults();
    *ref.record = unused;
    ref.state->recordChanged[ref.index] = 0;
    --block.sectionCount;
    return rc::OK;
}

int KVTPIO::resetSection(codenum code) {
    if (const int bad = checkCode(*this, code)) return bad;
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref.isOpen()) return rc::SECTION_NOT_OPEN;
    freeSectionBuffers(code, false);
    return rc::OK;
}

int KVTPIO::retireSectionVersion(codenum code) {
    if (const int bad = checkCode(*this, code)) return bad;
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (ref.isOpen()) return rc::SECTION_OPEN;
    if (ref.isRetired()) return rc::ALREADY_RETIRED;
    if (ref.isMaster()) return rc::OK;
    ref.record->retired.setNow();
    ref.markChanged();
    return rc::OK;
}
