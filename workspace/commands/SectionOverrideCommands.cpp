/*
 * Shows which format and header values of the current section differ from its project and puts one
 * of them, or all format overrides, back. Format values count as overrides by flag bits in the
 * record, while header values are compared with a reference layout built from the project header.
 * The update method works out text, check mark and enabling without changing the store; run calls
 * it again and goes on only if the command is enabled, then edits the record inside a section
 * properties transaction. Both therefore follow the same rules, and a change to update also
 * changes what run will accept.
 */
#include "workspace/commands/SectionOverrideCommands.h"

#include <algorithm>
#include <cstdio>

#include "common/HeaderLayout.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SectionRef.h"
#include "store/TransactionKind.h"

namespace {

// Bits 0x04 to 0x40, tested and cleared together by kResetAll. The other bits survive: 0xFD
// becomes 0x81.
constexpr std::uint8_t kOverrideBits = 0x7C;

// Returns 0 for an id outside the five format commands, and update and run use that as their test
// for taking the flag path.
std::uint8_t formatBitOf(int id) {
    switch (id) {
    case SectionOverrideCommands::kWidth: return SectionFormat::kWidthGiven;
    case SectionOverrideCommands::kFont: return SectionFormat::kFontGiven;
    case SectionOverrideCommands::kFontSize: return SectionFormat::kFontSizeGiven;
    case SectionOverrideCommands::kJustification: return SectionFormat::kJustificationGiven;
    case SectionOverrideCommands::kTabs: return SectionFormat::kIndentsGiven;
    default: return 0;
    }
}

// Called only from the default branches of the header switches, where the six item commands are
// the only ids left, so the final 0 is not reached from there.
int itemOf(int id) {
    switch (id) {
    case SectionOverrideCommands::kProjectItem: return HeaderLayout::ItemP;
    case SectionOverrideCommands::kSectionItem: return HeaderLayout::ItemS;
    case SectionOverrideCommands::kNumberItem: return HeaderLayout::ItemSNum;
    case SectionOverrideCommands::kPageItem: return HeaderLayout::ItemPg;
    case SectionOverrideCommands::kDateItem: return HeaderLayout::ItemDt;
    case SectionOverrideCommands::kSecondProjectItem: return HeaderLayout::ItemP2;
    default: return 0;
    }
}

const char* itemLabel(int item) {
    switch (item) {
    case HeaderLayout::ItemP: return "Project";
    case HeaderLayout::ItemS: return "Section";
    case HeaderLayout::ItemSNum: return "Number";
    case HeaderLayout::ItemPg: return "Page#";
    case HeaderLayout::ItemDt: return "Date";
    default: return "AltPTitle";
    }
}

bool sameRectangle(const HeaderItem& a, const HeaderItem& b) {
    return a.firstColumn == b.firstColumn && a.firstRow == b.firstRow && a.lastColumn == b.lastColumn &&
           a.lastRow == b.lastRow;
}

// An override bit counts only while kValid is also set; without it the remaining bits are ignored.
bool overrideSet(std::uint8_t flags, std::uint8_t bit) {
    return (flags & SectionFormat::kValid) && (flags & bit);
}

}  // namespace

const std::vector<int>& SectionOverrideCommands::ids() {
    static const std::vector<int> all = {kResetAll,  kWidth,      kFont,       kFontSize,   kJustification, kTabs,
                                         kHeaderLayoutMark, kLayoutType, kHeight, kColumns, kUnderline,
                                         kProjectItem, kSectionItem, kNumberItem, kPageItem, kDateItem,
                                         kSecondProjectItem};
    return all;
}

bool SectionOverrideCommands::owns(int id) {
    const auto& all = ids();
    return std::find(all.begin(), all.end(), id) != all.end();
}

void SectionOverrideCommands::referenceLayout(KVTPIO& store, codenum code, HeaderLayout& out) {
    const SectionRef ref = SectionRef::resolve(store, code);
    // Reset comes before the check, so a section that cannot be resolved leaves a clean layout in
    // out and not the caller's old contents.
    out.reset();
    if (!ref) return;
    const ProjectHeader& header = *ref.slot->header;
    if (header.customLayout) {
        out = header.layout;
        return;
    }
    // Chosen types 0 and 1 both give the KVT defaults; anything above 1 gives CSC.
    out.setLayoutType(header.chosenLayoutType > 1 ? HeaderLayout::LayoutCSC : HeaderLayout::LayoutKVT);
}

std::string SectionOverrideCommands::tabsText(const std::uint8_t* c) {
    // All ten columns must fit a pattern: 22, 27 up to 67 for KVT, 5, 10 up to 50 for CSC, or all
    // zero. One column off, such as 55 in place of the last 50, makes the table custom. The first
    // column alone differs between the patterns, so at most one flag stays true.
    bool kvt = true, csc = true, zero = true;
    for (int i = 0; i < 10; ++i) {
        kvt = kvt && c[i] == 22 + 5 * i;
        csc = csc && c[i] == 5 + 5 * i;
        zero = zero && c[i] == 0;
    }
    if (kvt) return namedText("cmd.tabs.kvt", "Tabs: KVT format");
    if (csc) return namedText("cmd.tabs.csc", "Tabs: CSC format");
    if (zero) return namedText("cmd.tabs.undefined", "Tabs: undefined");
    return namedText("cmd.tabs.custom", "Tabs: custom format");
}

int SectionOverrideCommands::headerRows(const HeaderLayout& layout) {
    if (HeaderLayout::typeClass(layout.layoutType) == 1)
        return layout.item(HeaderLayout::ItemP).lastRow - layout.item(HeaderLayout::ItemP).firstRow + 1;
    // First and last rows are both part of the header, hence the added 1: rows 1 to 4 give 4.
    return layout.item(HeaderLayout::ItemP2).lastRow - layout.item(HeaderLayout::ItemDt).firstRow + 1;
}

bool SectionOverrideCommands::canChange(const Selection& selection) const {
    const SectionRef ref = SectionRef::resolve(store_, selection.current);
    // A section that is missing or retired cannot be changed, nor can one that is open, because
    // its session works on the same record.
    if (!ref || ref.isRetired()) return false;
    // Open in a session (or otherwise open), or waiting in state 6: not now.
    if (ref.isOpen() || ref.state->editDocument[ref.index] || ref.record->state == SectionEntry::kStateSuperseded)
        return false;
    return true;
}

SectionOverrideCommands::Item SectionOverrideCommands::update(int id, const Selection& selection) {
    Item item;
    const SectionRef ref = SectionRef::resolve(store_, selection.current);
    // Resetting everything is refused when several rows are selected, since it would touch only
    // the current one. The other commands act on the current section whatever the number of
    // selected rows.
    if (id == kResetAll && (!ref || selection.selectedRows > 1)) return item;
    if (!ref) return item;
    const SectionFormat& f = ref.record->format;
    const std::uint8_t flags = f.flags;
    // Both bits are required: the own-layout bit means nothing unless the auxiliary flags are in
    // use.
    const bool auxMark = (f.auxFlags & SectionFormat::kAuxInUse) && (f.auxFlags & SectionFormat::kAuxOwnLayout);
    char text[160];
    auto retitle = [&](const std::string& t) {
        item.retitled = true;
        item.text = t;
    };
    bool condition = false;
    switch (id) {
    case kResetAll:
        condition = ((flags & SectionFormat::kValid) && (flags & kOverrideBits)) || auxMark;
        break;
    case kWidth:
        // The width is kept in hundredths and shares its field with other bits, so it is masked
        // first: 650 is shown as 6.50.
        std::snprintf(text, sizeof text, "%4.2f", (f.width & SectionFormat::kWidthMask) / 100.0);
        retitle(namedText("cmd.width", "Document Width: ") + std::string(text + std::string(text).find_first_not_of(' ')));
        break;
    case kFont:
        retitle(namedText("cmd.font", "Font: ") + f.fontNameText());
        break;
    case kFontSize:
        std::snprintf(text, sizeof text, "%d", f.fontSize);
        retitle(namedText("cmd.fontsize", "Font Size: ") + text);
        break;
    case kJustification:
        // ON or off is shown only when justification is overridden; otherwise the kJustified bit
        // is not consulted.
        retitle(std::string("Justification: ") +
                (overrideSet(flags, SectionFormat::kJustificationGiven)
                     ? ((flags & SectionFormat::kJustified) ? "ON" : "off")
                     : "undefined"));
        break;
    case kTabs:
        retitle(tabsText(f.indents.levelColumns.data()));
        break;
    case kHeaderLayoutMark: condition = auxMark; break;
    default: break;
    }
    // The five format commands got only their text in the switch; here the override bit decides
    // both check mark and enabling. The check mark stays even if canChange later disables the
    // item, so the user can still see the override.
    if (const std::uint8_t bit = formatBitOf(id)) {
        condition = overrideSet(flags, bit);
        item.checked = condition;
    }

    // This range relies on the ten header ids being consecutive, 32865 to 32874.
    // kHeaderLayoutMark, 32875, lies just outside it and is handled above. A new header id must
    // fall inside the range to be compared with the project.
    if (id >= kHeight && id <= kDateItem) {
        HeaderLayout r;
        referenceLayout(store_, selection.current, r);
        const HeaderLayout& s = ref.record->layout;
        const int sClass = HeaderLayout::typeClass(s.layoutType);
        const int rClass = HeaderLayout::typeClass(r.layoutType);
        switch (id) {
        case kLayoutType:
            retitle(std::string("Layout: ") + HeaderLayout::layoutName(sClass));
            condition = sClass != rClass;
            break;
        case kHeight:
            std::snprintf(text, sizeof text, "Height: %d lines", headerRows(s));
            retitle(text);
            condition = s.rowCount != r.rowCount;
            break;
        case kColumns:
            std::snprintf(text, sizeof text, "Width: %d columns", s.columnCount);
            retitle(text);
            condition = s.columnCount != r.columnCount;
            break;
        case kUnderline:
            // The underline names follow the layout names in the same table, so code 0 is looked
            // up at index 3.
            retitle(std::string("Underline: ") + HeaderLayout::layoutName(3 + s.underlineCode()));
            condition = s.underlineCode() != r.underlineCode();
            break;
        default: {
            const int k = itemOf(id);
            const HeaderItem& a = s.item(k);
            // The second project item is used only by layout types above 1. For lower types it
            // keeps its own text and stays disabled, even if its stored rectangle differs.
            if (k != HeaderLayout::ItemP2 || s.layoutType > 1) {
                std::snprintf(text, sizeof text, "%s: (%d,%d)-(%d,%d)", itemLabel(k), a.firstColumn, a.firstRow,
                              a.lastColumn, a.lastRow);
                retitle(text);
            }
            condition = !sameRectangle(a, r.item(k)) && (k != HeaderLayout::ItemP2 || s.layoutType > 1);
            break;
        }
        }
    }
    // Applied last, so a section that cannot be changed now still shows its values in the menu.
    item.enabled = condition && canChange(selection);
    return item;
}

bool SectionOverrideCommands::run(int id, const Selection& selection) {
    // An enabled answer also proves that the section resolves and can be changed, which is why the
    // reference below is used without another check.
    if (!owns(id) || !update(id, selection).enabled) return false;
    const codenum code = selection.current;
    const SectionRef ref = SectionRef::resolve(store_, code);
    store_.beginTransactionSectionProperties(TransactionKind::kResetOverride);
    SectionFormat& f = ref.record->format;
    if (id == kResetAll) {
        // Only the flag bits are cleared; font, width and the other values remain in the record
        // but no longer count as overrides.
        f.flags = static_cast<std::uint8_t>(f.flags & ~kOverrideBits);
        store_.setAuxFlagVal(code, SectionFormat::kAuxOwnLayout, 0);
    } else if (const std::uint8_t bit = formatBitOf(id)) {
        store_.setFlagVal(code, bit, 0);
    } else if (id == kHeaderLayoutMark) {
        store_.setAuxFlagVal(code, SectionFormat::kAuxOwnLayout, 0);
    } else {
        HeaderLayout r;
        referenceLayout(store_, code, r);
        HeaderLayout& s = ref.record->layout;
        switch (id) {
        case kLayoutType: {
            // setLayoutType brings in the defaults of the new type, so height, width and underline
            // are saved and put back. Each has its own command and must not change along with the
            // type.
            const std::uint8_t rows = s.rowCount, columns = s.columnCount, underline = s.underlineBits;
            s.setLayoutType(static_cast<std::uint8_t>(HeaderLayout::typeClass(r.layoutType)));
            s.rowCount = rows;
            s.columnCount = columns;
            s.underlineBits = underline;
            break;
        }
        case kHeight: s.rowCount = r.rowCount; break;
        case kColumns: s.columnCount = r.columnCount; break;
        case kUnderline:
            // Only the top and bottom underline bits come from the project; the section's other
            // bits in that byte are kept.
            s.underlineBits = static_cast<std::uint8_t>(
                (s.underlineBits & ~(HeaderLayout::kUnderlineBottom | HeaderLayout::kUnderlineTop)) |
                (r.underlineBits & (HeaderLayout::kUnderlineBottom | HeaderLayout::kUnderlineTop)));
            break;
        default: {
            const int k = itemOf(id);
            HeaderItem& a = s.item(k);
            const HeaderItem& b = r.item(k);
            // The four edges are copied one by one, the same four that sameRectangle compares, so
            // the command disables itself afterwards and any other field of the item is untouched.
            a.firstColumn = b.firstColumn;
            a.firstRow = b.firstRow;
            a.lastColumn = b.lastColumn;
            a.lastRow = b.lastRow;
            break;
        }
        }
    }
    // The record is marked as changed while the transaction is still open, so the edit belongs to
    // it when it closes.
    ref.markChanged();
    store_.closeTransactionSectionProperties(code);
    return true;
}
