// New sections made from existing ones: a master's filtered, editable copy
// in the same project, and copies of marked sections in another project.

#include <algorithm>
#include <map>
#include <string>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionCodeList.h"
#include "store/SectionLookup.h"
#include "store/SectionNumberDisplay.h"
#include "store/SectionRef.h"

namespace {

// Bits of copyFlags. kCopyTakeHeader overrides the two compare bits: the target project then takes
// over the source's header settings, so differences from them are not marked on the copies.
constexpr int kCopyCompareLayouts = 0x01;
constexpr int kCopyCompareFormats = 0x02;
constexpr int kCopyTakeHeader = 0x04;
// Bits 1 and 2; bit 0 of the same language bytes is the language mark, so a filter cannot disturb
// it.
constexpr std::uint8_t kFilterBits = 0x06;
// Bounds the walk back through earlier versions, so that links running in a circle still come to
// an end.
constexpr int kMaxChainSteps = 4096;

// Makes room in a type-1 layout for a section number `width` columns wide:
// the number, page and date items start further left, the title ends
// further left when it is wide enough. No column goes below 1.
void widenForNumber(HeaderLayout& layout, int width) {
    // Types 0 and 1 share this arrangement of items; layouts of a higher type are left as they
    // are.
    if (layout.layoutType > 1) return;
    // Columns are inclusive, hence the + 1. The field must hold the number and 8 columns more.
    // With a field from 60 to 71 (12 columns) and a width of 8, d is 8 + 8 - 12 = 4, so the number
    // item starts at 56.
    const int field = layout.item(HeaderLayout::ItemSNum).lastColumn - layout.item(HeaderLayout::ItemSNum).firstColumn + 1;
    if (width <= field - 8) return;
    const int d = width + 8 - field;
    for (int k : {HeaderLayout::ItemSNum, HeaderLayout::ItemPg, HeaderLayout::ItemDt}) {
        HeaderItem& item = layout.item(k);
        // The limit is applied before the cast: a negative column would wrap to a large one in the
        // 8-bit field.
        item.firstColumn = static_cast<std::uint8_t>(std::max(1, item.firstColumn - d));
    }
    HeaderItem& title = layout.item(HeaderLayout::ItemS);
    // A title narrower than d columns keeps its end. One of exactly d columns would end before its
    // start, so it stops there: from 10 to 13 with d = 4, 13 - 4 = 9 becomes 10 and one column
    // remains.
    if (title.lastColumn - title.firstColumn + 1 >= d)
        title.lastColumn = static_cast<std::uint8_t>(std::max<int>(title.firstColumn, title.lastColumn - d));
}

// Whether a copied section's layout fits the target project's page header.
bool layoutMatchesProject(const ProjectHeader& project, const HeaderLayout& layout) {
    // A custom layout must match in full, item gaps included.
    if (project.customLayout) return layout == project.layout;
    // Types 0 and 1 count as one class, 2 and above as the other. Within the same class the
    // section must still equal the untouched standard layout, so any change of its own makes it
    // differ.
    const bool projectTwo = project.chosenLayoutType >= 2;
    if (projectTwo != (layout.layoutType >= 2)) return false;
    HeaderLayout standard;
    standard.reset();
    standard.setType(projectTwo ? 2 : 1);
    return layout == standard;
}

// The names are compared as text when the source's name is terminated, so leftover bytes behind
// the terminator do not count as a difference. A source name that fills the whole field has no
// terminator, and then the complete fields are compared.
bool fontNamesDiffer(const SectionFormat& source, const SectionFormat& target) {
    const auto end = std::find(source.fontName.begin(), source.fontName.end(), '\0');
    if (end == source.fontName.end()) return source.fontName != target.fontName;
    return source.fontNameText() != target.fontNameText();
}

}  // namespace

// True when at least one of the bits is set; a code that names no section gives false.
bool KVTPIO::testAuxFlags(codenum code, std::uint8_t bits) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref && (ref.record->format.auxFlags & bits) != 0;
}

// Reads the section's text through the filter, borrows the section's open buffer to merge the
// project's page header into it, and stores the result as a new section linked back to the source.
// On failure newCode stays kNoSection.
int KVTPIO::spawnFilteredSection(codenum masterCode, codenum& newCode, int numberFormat, int filterFlags, bool french) {
    newCode = kNoSection;
    SectionRef master;
    if (const int r = lookUpSection(*this, masterCode, master); r != rc::OK) return r;
    // The section's open buffer is borrowed further down, so an edit held there would be
    // overwritten.
    if (master.isOpen()) return rc::SECTION_OPEN;
    if (master.record->dataOffset == 0) return rc::NO_STORED_TEXT;
    const int slot = codeSlot(masterCode);
    const bool isMaster = master.isMaster();

    SectionFormat format;
    format.setDefaults();
    effectiveSectionFormat(format, master.slot->header->defaultFormat, master.record->format);
    // A master is copied in the language asked for, any other section in its own.
    const bool inFrench = isMaster ? french : isFrenchVersion(*master.record);
    // A section that is neither a master nor marked with a language keeps the language bit of its
    // effective format.
    if (isMaster || (master.record->languageMask & 0x01)) {
        if (inFrench)
            format.flags = static_cast<std::uint8_t>(format.flags | SectionFormat::kFrench);
        else
            format.flags = static_cast<std::uint8_t>(format.flags & ~SectionFormat::kFrench);
    }

    // Entry, layout and link are copied by value, because adding the new section may move the
    // source's record.
    SectionEntry entry = *master.record;
    HeaderLayout layout = master.record->layout;
    const std::uint16_t previousLink = static_cast<std::uint16_t>(SectionRecord::kPreviousLinkFlag | code12(masterCode));

    SectionDataHeader header;
    std::string leading;
    std::string text;
    int rulerLineLength = 0;
    const int filter = filterFlags & kFilterBits;
    // Nothing has been changed up to here, so a failed read needs no undoing.
    if (const int r = loadSectionData(slot, sectionDataOffset(master), header, &leading, &text, &format, numberFormat,
                                      isMaster ? 1 : 3, &rulerLineLength, filter);
        r != rc::OK)
        return r;

    if (isMaster) {
        entry.kind = SectionEntry::kKindOrdinary;
        entry.state = SectionEntry::kStateFirstVersion;
        // The master's language mark is dropped and the filter recorded instead: a mask of 0x01
        // with filter 0x06 becomes 0x06. Bit 0 is set again below when a French text has no valid
        // format.
        entry.languageMask = static_cast<std::uint8_t>((entry.languageMask & ~0x01) | filter);
        entry.languageValue = static_cast<std::uint8_t>(entry.languageValue | filter);
        int mode = numberFormat;
        int width = 8;
        sectionNumberDisplay(getSectionFileBase(masterCode, false), mode, width);
        // The layout is widened before the text is read with it, so that the entry's details and
        // the stored layout rest on the same columns.
        widenForNumber(layout, width);
        readSectionInfoFromBuffer(french, text, layout, entry);
    }

    // The merge works on the master's open text for the time.
    master.state->openLength[master.index] = static_cast<std::int32_t>(text.size());
    // Moved only after its length was taken, since a moved-from string has no dependable size.
    master.state->openBuffer[master.index] = std::move(text);
    // The new record keeps the widened layout, so that a later rebuild of
    // its header has room for the number.
    HeaderLayout merged;
    // Unlike the hand-out methods, this merges without first comparing the layouts. It passes the
    // new entry's kind and state, which for a master differ from those in its record.
    mergeProjectHeaderIntoSection(masterCode, nullptr, entry.kind, entry.state, &merged, true);
    std::string mergedText = std::move(*master.state->openBuffer[master.index]);
    // The source is closed again before the add, so that a failure there does not leave it looking
    // open.
    master.state->openBuffer[master.index].reset();
    master.state->openLength[master.index] = 0;
    master.state->openLeadingString[master.index].reset();

    codenum made = kNoSection;
    // A text the filter has emptied is refused here with SHORT_READ, unless the entry is a link to
    // another project.
    const int r = addSectionBuffer(slot, entry, header.leadingLength > 0 ? &leading : nullptr, made, mergedText, nullptr);
    if (r != rc::OK) return r;

    // The division table may have grown: look both up again.
    const SectionRef from = SectionRef::resolve(*this, masterCode);
    const SectionRef fresh = SectionRef::resolve(*this, made);
    // The source's runtime entry names itself and the copy's names the source, so both carry the
    // same master code.
    from.state->masterCode[from.index] = code12(masterCode);
    fresh.record->previousVersion = previousLink;
    fresh.state->masterCode[fresh.index] = code12(masterCode);
    // Replaces whatever layout the add left in the record with the one widened above.
    fresh.record->layout = layout;
    // The copy is in the language of its text, also when that text has no ruler.
    if (fresh.record->format.flags & SectionFormat::kValid) {
        if (inFrench)
            fresh.record->format.flags |= SectionFormat::kFrench;
        else
            fresh.record->format.flags &= static_cast<std::uint8_t>(~SectionFormat::kFrench);
    } else if (inFrench) {
        fresh.record->languageMask |= 0x01;
        fresh.record->languageValue |= 0x01;
    }
    fresh.markChanged();
    newCode = made;
    return rc::OK;
}

// Adds one section of another project to the target as a new, unlinked entry and marks where it
// departs from the target's defaults. The slots must differ and the source must be closed.
int KVTPIO::copySectionToProject(int targetSlot, codenum sourceCode, int copyFlags, std::uint16_t copyNumber,
                                 codenum& newCode) {
    newCode = kNoSection;
    if (checkSlot(targetSlot) != rc::OK) return rc::SLOT_UNUSED;
    SectionRef source;
    if (const int r = lookUpSection(*this, sourceCode, source); r != rc::OK) return r;
    if (codeSlot(sourceCode) == targetSlot) return rc::BAD_ARGUMENT;
    if (source.isOpen()) return rc::SECTION_OPEN;

    const SectionEntry entry = *source.record;
    // Kept aside because adding a section clears this stamp; it is put back below, so a retired
    // version arrives retired.
    const DateTimeStamp retired = source.record->retired;
    std::string leading;
    std::string text;
    bool hasLeading = false;
    // A section without stored text is still copied, as an entry without data.
    const bool hasData = source.record->dataOffset != 0;
    if (hasData) {
        SectionDataHeader header;
        // A failed read must not become an empty copy.
        if (const int r = loadSectionData(codeSlot(sourceCode), sectionDataOffset(source), header, &leading, &text,
                                          nullptr, 0, 3, nullptr);
            r != rc::OK)
            return r;
        hasLeading = header.leadingLength > 0;
    }

    codenum made = kNoSection;
    // Such an entry may consist of a leading string alone, so addSectionBuffer accepts it with an
    // empty text. Other empty texts go through addSection instead, as addSectionBuffer would
    // refuse them.
    const bool linkEntry =
        entry.entryType == SectionEntry::kEntryLinkedProject && entry.kind == SectionEntry::kKindLinkAdded;
    int r;
    if (hasData && (!text.empty() || linkEntry))
        r = addSectionBuffer(targetSlot, entry, hasLeading ? &leading : nullptr, made, text, nullptr);
    else
        r = addSection(targetSlot, entry, nullptr, made, hasLeading ? &leading : nullptr, nullptr);
    if (r != rc::OK) return r;

    const SectionRef from = SectionRef::resolve(*this, sourceCode);
    const SectionRef copy = SectionRef::resolve(*this, made);
    copy.record->retired = retired;
    // The source's own format and layout win over anything the add derived from the text.
    copy.record->format = from.record->format;
    copy.record->layout = from.record->layout;
    // The source's link is a code within its own project and would name an unrelated section here.
    // copySelectedSectionsToProject sets new links once the copies exist.
    copy.record->previousVersion = 0;
    copy.record->carried450 = from.record->carried450;
    copy.record->copyNumber = from.record->copyNumber;
    copy.markChanged();

    const ProjectHeader& project = *copy.slot->header;
    if ((copyFlags & kCopyCompareLayouts) && !(copyFlags & kCopyTakeHeader) &&
        !layoutMatchesProject(project, copy.record->layout))
        setAuxFlagVal(made, SectionFormat::kAuxOwnLayout, 1);
    // A value that differs from the target's default is marked as the section's own, so that the
    // default does not replace it. With font size 12 in the section and 10 in the project,
    // kFontSizeGiven is set and the copy stays at 12.
    if ((copyFlags & kCopyCompareFormats) && !(copyFlags & kCopyTakeHeader)) {
        const SectionFormat& a = from.record->format;
        const SectionFormat& b = project.defaultFormat;
        if ((a.flags & SectionFormat::kJustified) != (b.flags & SectionFormat::kJustified))
            setFlagVal(made, SectionFormat::kJustificationGiven, 1);
        if ((a.width & SectionFormat::kWidthMask) != (b.width & SectionFormat::kWidthMask))
            setFlagVal(made, SectionFormat::kWidthGiven, 1);
        if (fontNamesDiffer(a, b)) setFlagVal(made, SectionFormat::kFontGiven, 1);
        if (a.fontSize != b.fontSize) setFlagVal(made, SectionFormat::kFontSizeGiven, 1);
        if (!(a.indents == b.indents)) setFlagVal(made, SectionFormat::kIndentsGiven, 1);
    }
    copy.record->copyNumber = copyNumber;
    newCode = made;
    return rc::OK;
}

// Copies the marked sections in two passes, then links the copies among themselves and saves them
// if the target asks for it. If a copy fails, those already made stay in the target and count
// tells how many; the copy counter is not advanced and no links are set.
int KVTPIO::copySelectedSectionsToProject(int targetSlot, int sourceSlot, int& count, int copyFlags) {
    count = 0;
    if (checkSlot(targetSlot) != rc::OK || checkSlot(sourceSlot) != rc::OK) return rc::SLOT_UNUSED;
    if (targetSlot == sourceSlot) return rc::BAD_ARGUMENT;
    ProjectSlot& target = *slotAt(targetSlot);
    ProjectSlot& source = *slotAt(sourceSlot);
    if (!source.divisions) return rc::OK;

    if (copyFlags & kCopyTakeHeader) {
        ProjectHeader& to = *target.header;
        const ProjectHeader& from = *source.header;
        to.chosenLayoutType = from.chosenLayoutType;
        to.customLayout = from.customLayout;
        to.byte99 = from.byte99;
        to.layout = from.layout;
        // The packed types are not carried over; they are cleared before the rows are computed
        // anew.
        to.layout.packedType1 = 0;
        to.layout.packedType2 = 0;
        to.layout.recomputeRows();
        to.area260 = from.area260;
        to.value432 = from.value432;
        to.printFlagsSet = from.printFlagsSet;
        to.printFlagsValues = from.printFlagsValues;
        to.margins = from.margins;
        to.defaultFormat = from.defaultFormat;
        to.contentsOptions = from.contentsOptions;
        to.byte481 = from.byte481;
        to.byte482 = from.byte482;
        to.byte483 = from.byte483;
        to.value484 = from.value484;
        to.contentsNumberSuffix = from.contentsNumberSuffix;
        target.headerChanged = 1;
    }

    const DivisionTable& table = *source.divisions;
    // Visits in order of division, then position. Copies go into the other slot, so the table
    // walked here does not grow meanwhile.
    auto eachSource = [&](auto&& visit) {
        for (int d = 1; d <= table.count; ++d) {
            const DivisionBlock* block = table.blockOf(d);
            for (int p = 1; block && p <= block->sectionCount; ++p) visit(makeCode(sourceSlot, d, p));
        }
    };

    // A version whose sibling in a conflict is not copied goes in the second
    // pass, after the versions it may derive from.
    eachSource([&](codenum code) {
        const SectionRef ref = SectionRef::resolve(*this, code);
        const std::uint16_t parent = ref.state->conflictParent[ref.index];
        if (parent == kNoCode12) return;
        const SectionRef p = SectionRef::resolve(*this, fullCode(parent, code));
        if (!p) return;
        // Zero means that no version is derived there.
        const std::uint16_t first = p.state->firstDerived[p.index];
        const std::uint16_t second = p.state->secondDerived[p.index];
        const SectionRef f = first ? SectionRef::resolve(*this, fullCode(first, code)) : SectionRef{};
        const SectionRef s = second ? SectionRef::resolve(*this, fullCode(second, code)) : SectionRef{};
        // If a parent has derived versions A and B and only A, the first, is marked, A's mark goes
        // from 1 to 2. If B is marked too, A stays in the first pass. Meeting the parent again
        // changes nothing, as A no longer has mark 1.
        if (f && f.state->mark[f.index] == 1 && !(s && s.state->mark[s.index] > 0)) f.state->mark[f.index] = 2;
    });
    clearSectionListIndexes(sourceSlot);

    int marked = 0;
    eachSource([&](codenum code) {
        if (getSectionMark(code) > 0) ++marked;
    });
    // The list's capacity is a 16-bit number, so a larger count is capped instead of wrapping to a
    // small one.
    SectionCodeList list(static_cast<std::uint16_t>(std::min(marked, 0xFFFF)), kNoSection);
    std::map<codenum, codenum> copies;  // source code -> its copy
    // One number is shared by all copies of this run; the header's counter follows only after both
    // passes succeed.
    const std::uint16_t copyNumber = static_cast<std::uint16_t>(target.header->copyCounter + 1);

    for (int pass = 1; pass <= 2; ++pass) {
        int failure = rc::OK;
        eachSource([&](codenum code) {
            // A return ends just this visit, so after a failure the remaining sections are passed
            // over one by one.
            if (failure != rc::OK || getSectionMark(code) != pass) return;
            codenum made = kNoSection;
            if (const int r = copySectionToProject(targetSlot, code, copyFlags, copyNumber, made); r != rc::OK) {
                failure = r;
                return;
            }
            ++count;
            // Copies beyond the capacity are still made and counted, but are missing from the list
            // saved below.
            if (list.lastIndex + 1 < list.capacity) list.items[static_cast<std::size_t>(++list.lastIndex)] = made;
            copies[code] = made;
            setSectionListIndex(code, static_cast<std::int16_t>(made));
        });
        if (failure != rc::OK) return failure;
    }
    ++target.header->copyCounter;
    target.headerChanged = 1;

    // A copy links to the copy of its nearest copied predecessor.
    for (const auto& [code, made] : copies) {
        // Done after both passes, since a predecessor may be copied later than its successor. If
        // version 3 follows 2 and 2 follows 1, and only 1 and 3 were copied, the walk from 3
        // passes 2 and links the copy of 3 to the copy of 1. Without a copied predecessor the link
        // stays 0.
        codenum at = code;
        for (int step = 0; step < kMaxChainSteps; ++step) {
            std::uint16_t previous = 0;
            if (!getPreviousVersion(at, true, previous)) break;
            at = fullCode(previous, code);
            if (const auto found = copies.find(at); found != copies.end()) {
                SectionRef copy = SectionRef::resolve(*this, made);
                copy.record->previousVersion =
                    static_cast<std::uint16_t>(SectionRecord::kPreviousLinkFlag | code12(found->second));
                copy.markChanged();
                break;
            }
        }
    }

    // Saving waits until the links are set, so that the records are written with them. When the
    // header was taken over, nothing is saved here and the changes stay marked.
    if (target.autoSave && !(copyFlags & kCopyTakeHeader)) {
        list.sort();
        if (const int r = saveSections(list, true); r != rc::OK) return r;
    }
    // Comes last because the previousVersion fields it depends on were changed just above.
    rebuildVersionLinks(targetSlot);
    return rc::OK;
}
