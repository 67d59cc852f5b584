/*
 * Loads six page models from one slot and writes them back when the sheet is accepted. Applying
 * the page format, font and header pages yields flags that decide whether the header is refitted;
 * that step comes last so that it works from the applied values. A slot without a custom layout is
 * fitted on a scratch layout and gains a custom one only if the fit goes ahead.
 */
#include "workspace/propertysheets/ProjectPropertySheetModel.h"

#include "platform/MessageTexts.h"
#include "store/KVTPIO.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "workspace/propertysheets/ProjectSheetHost.h"

ProjectPropertySheetModel::ProjectPropertySheetModel(KVTPIO& pio, int slot, ProjectSheetHost& host)
    : pio_(pio), slot_(slot), host_(host) {
    general.load(pio, slot);
    pageFormat.load(pio, slot, host);
    paraFormat.load(pio, slot);
    font.load(pio, slot);
    header.load(pio, slot);
    contents.load(pio, slot, host.numberingDepth());
}

std::string ProjectPropertySheetModel::title(const MessageTexts& texts) {
    return texts.namedOr("pp.title", "Project Properties");
}

std::optional<std::string> ProjectPropertySheetModel::check() const { return pageFormat.check(); }

void ProjectPropertySheetModel::applyAll() {
    general.apply();
    const int widthChanged = pageFormat.apply();
    paraFormat.apply();
    const int fontChanged = font.apply();
    const int typeChanged = header.apply(host_);
    contents.apply();
    refitHeader(widthChanged != 0, fontChanged != 0, typeChanged != 0);
}

void ProjectPropertySheetModel::refitHeader(bool widthChanged, bool fontChanged, bool typeChanged) {
    if (pio_.checkSlot(slot_) != 0) return;
    ProjectSlot& s = *pio_.slotAt(slot_);
    ProjectHeader& h = *s.header;
    const int n = host_.charactersPerLine(slot_);

    // Stands in for the slot's layout when that is not custom, so the early return below leaves
    // the stored header untouched.
    HeaderLayout working;
    working.underlineBits = 6;
    working.layoutType = 0;
    working.rowCount = 3;
    working.columnCount = 72;
    working.itemCount = 5;
    working.reserved7 = 1;
    working.packedType1 = working.packedType2 = 0;
    working.clearItems();
    working.setLayoutType(0);

    const bool custom = h.customLayout != 0;
    HeaderLayout& layout = custom ? h.layout : working;
    if (!custom) {
        // A chosen type of 0 or 1 gives type 1, anything above gives type 2.
        const std::uint8_t type = h.chosenLayoutType > 1 ? 2 : 1;
        if (working.layoutType != type) working.setLayoutType(type);
        working.packedType1 = h.layout.packedType1;
        working.packedType2 = h.layout.packedType2;
    }
    // The column count is one byte: only a line length it can hold is fitted.
    if (n < 1 || n > 255 || n == layout.columnCount || !(widthChanged || fontChanged || typeChanged)) return;

    // Opened only after the last early return, so no path leaves the change open.
    beginPropertyChange(TransactionKind::kProjectHeader, TransactionState::kScopeProject);
    layout.columnCount = static_cast<std::uint8_t>(n);
    layout.fitToLineLength();
    if (!custom) {
        const bool type2 = HeaderLayout::typeClass(layout.layoutType) == 2;
        // Only the word of the type in use is taken from the fitted layout. With type 2,
        // packedType1 is saved here and put back after the whole-layout copy, which would
        // otherwise overwrite it.
        const std::uint32_t otherWord = type2 ? h.layout.packedType1 : h.layout.packedType2;
        h.layout = layout;
        (type2 ? h.layout.packedType1 : h.layout.packedType2) = otherWord;
        // From now on a refit works on h.layout directly.
        h.customLayout = 1;
    }
    s.headerChanged = 1;
    endPropertyChange(TransactionKind::kProjectHeader);
    host_.projectHeaderChanged(slot_);
}
