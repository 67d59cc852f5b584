// Handing a section's stored text out: into a file for the external editor,
// or into the section's open buffer, with the project's page header merged
// in when the section's own header layout differs from it.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"

namespace {

// The record of a code that names a section in use, else why not.
int findSection(KVTPIO& store, codenum code, SectionRecord*& record) {
    if (!isNoSection(code) && store.checkSlot(codeSlot(code)) != rc::OK) return rc::SLOT_UNUSED;
    record = store.getSectionRecord(code);
    if (!record) return rc::BAD_ARGUMENT;
    const DivisionBlock* block = store.slotAt(codeSlot(code))->divisions->blockOf(codeDivision(code));
    return codeSection(code) <= block->sectionCount ? rc::OK : rc::BAD_ARGUMENT;
}

// A section with stored text: where its record, runtime entry and data are.
struct StoredSection {
    SectionRecord* record = nullptr;
    ProjectSlot* slot = nullptr;
    DivisionState* state = nullptr;
    std::size_t index = 0;        // position in the division, from 0
    std::uint32_t offset = 0;     // file offset of its data record
};

int findStoredSection(KVTPIO& store, codenum code, StoredSection& found) {
    if (const int r = findSection(store, code, found.record); r != rc::OK) return r;
    if (found.record->dataOffset == 0) return rc::NO_STORED_TEXT;
    const int division = codeDivision(code);
    found.slot = store.slotAt(codeSlot(code));
    found.state = found.slot->divisions->stateOf(division);
    found.index = static_cast<std::size_t>(codeSection(code) - 1);
    found.offset = found.slot->divisions->offset[static_cast<std::size_t>(division - 1)] + found.record->dataOffset;
    return rc::OK;
}

// Whether the project's page header must be merged into the text handed
// out. forFile: the item gaps of the project's custom layout are compared
// as the section's own.
bool headerMergeDue(const ProjectHeader& project, const SectionRecord& section, bool forFile) {
    if (project.customLayout) {
        if (project.layout == section.layout) return false;
        if (!forFile) return true;
        HeaderLayout copy = section.layout;
        copy.copyItemGaps(project.layout);
        return !(copy == project.layout);
    }
    if (HeaderLayout::typeClass(project.chosenLayoutType) != HeaderLayout::typeClass(section.layout.layoutType))
        return true;
    HeaderLayout standard;
    standard.reset();
    standard.setLayoutType(section.layout.layoutType < 2 ? 1 : 2);
    return !(standard == section.layout);
}

// The project's header is not merged when no layout type is chosen, or
// when the section keeps a page header of its own.
bool headerCheckApplies(const ProjectHeader& project, const SectionFormat& format) {
    constexpr std::uint8_t kOwnHeader = SectionFormat::kAuxInUse | SectionFormat::kAuxOwnLayout;
    return project.chosenLayoutType != 0 && (format.auxFlags & kOwnHeader) != kOwnHeader;
}

}  // namespace

int KVTPIO::writeSectionToFile(codenum code, const std::string& path, SectionFormat& format, int outputOption) {
    StoredSection found;
    if (const int r = findStoredSection(*this, code, found); r != rc::OK) return r;
    SectionRecord* record = found.record;
    const int slot = codeSlot(code);
    ProjectSlot& s = *found.slot;
    const std::size_t i = found.index;
    DivisionState& state = *found.state;
    const std::uint32_t offset = found.offset;

    const std::string local = localPath(path);
    FileHandle file;
    if (local.empty() ||
        file.open(local, FileHandle::modeCreate | FileHandle::modeReadWrite | FileHandle::typeBinary) != 0)
        return rc::OPEN_FAILED;

    // Set before the text is read, so that the ruler line handed out shows it.
    if (record->flags & 0x04)
        format.auxFlags = (format.auxFlags & SectionFormat::kAuxInUse)
                              ? static_cast<std::uint8_t>(format.auxFlags | SectionFormat::kAuxBlankMarks)
                              : SectionFormat::kAuxBlankMarks;
    const bool master = record->kind == SectionEntry::kKindMaster;
    SectionDataHeader header;
    std::string text;
    if (const int r = loadSectionData(slot, offset, header, nullptr, &text, &format, outputOption, master ? 1 : 3,
                                      nullptr);
        r != rc::OK)
        return r;

    if (headerCheckApplies(*s.header, format) && headerMergeDue(*s.header, *record, true)) {
        // The merge works on the open text: lend it the buffer for the time.
        auto savedBuffer = std::move(state.openBuffer[i]);
        const std::int32_t savedLength = state.openLength[i];
        auto layout = std::make_unique<HeaderLayout>();
        layout->reset();
        const std::int32_t textLength = static_cast<std::int32_t>(text.size());
        state.openBuffer[i] = std::move(text);
        state.openLength[i] = textLength;
        mergeProjectHeaderIntoSection(code, nullptr, master ? 0 : record->kind, record->state, layout.get(), true);
        if (state.openBuffer[i]) text = std::move(*state.openBuffer[i]);
        state.openBuffer[i] = std::move(savedBuffer);
        state.openLength[i] = savedLength;
        state.pendingLayout[i] = std::move(layout);
    }
    if (file.write(text.data(), text.size()) != 0) return rc::WRITE_FAILED;
    // The editor must not get a file whose last bytes did not land.
    if (file.close() != 0) return rc::WRITE_FAILED;
    return rc::OK;
}

int KVTPIO::loadOpenSectionText(codenum code, int readMode, int merge, SectionFormat& format, int outputOption,
                                int* rulerLineLength) {
    if (rulerLineLength) *rulerLineLength = 0;
    StoredSection found;
    if (const int r = findStoredSection(*this, code, found); r != rc::OK) return r;
    SectionRecord* record = found.record;
    const int slot = codeSlot(code);
    ProjectSlot& s = *found.slot;
    const std::size_t i = found.index;
    DivisionState& state = *found.state;
    const std::uint32_t offset = found.offset;

    SectionDataHeader header;
    std::string leading;
    std::string text;
    if (const int r = loadSectionData(slot, offset, header, &leading, &text, &format, outputOption, readMode,
                                      rulerLineLength);
        r != rc::OK)
        return r;

    state.openLength[i] = static_cast<std::int32_t>(text.size());
    state.openBuffer[i] = std::move(text);
    if (header.leadingLength > 0)
        state.openLeadingString[i] = std::move(leading);
    else
        state.openLeadingString[i].reset();

    if (merge == 1 && headerCheckApplies(*s.header, format) && headerMergeDue(*s.header, *record, false)) {
        auto layout = std::make_unique<HeaderLayout>();
        layout->reset();
        const bool converted = readMode == 1 && record->kind == SectionEntry::kKindMaster;
        mergeProjectHeaderIntoSection(code, nullptr, converted ? 0 : record->kind, record->state, layout.get(), true);
        state.pendingLayout[i] = std::move(layout);
    }
    return rc::OK;
}
