/*
 * Keeps a working copy of a header layout and turns splitter drags, row counts and commands into
 * changes of it. loadLayout fills the copy, then builds the splitter tree and binds the item
 * panes, which both depend on the layout type just set. A drag enters through snap(), whose
 * snapper sends packed words back to onItemOperation. Resize takes a snapshot for Cancel to
 * restore, while OK checks the layout and stores it through the KVTPIO. Changed texts go to the
 * binder as events instead. Windows and binder may both be null.
 */
#include "app/headereditor/StdHeadSplit.h"

#include <algorithm>
#include <string>

#include "app/headereditor/HeaderEditorTexts.h"
#include "app/headereditor/HeaderEditorWindows.h"
#include "app/headereditor/HeaderEventSink.h"
#include "app/shell/StorableText.h"
#include "common/ANSI_OEM_Cnvrt.h"
#include "common/HdrData.h"
#include "headers/StoredHeaderLayouts.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/ProjectSlot.h"
#include "store/SettingsBlock.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"

namespace {

// Clamps before narrowing, so that 300 becomes 255 and not 44, and -1 becomes 0 and not 255.
std::uint8_t byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

// Starts from a reset layout with a matching tree and bound panes, so the object is usable before
// loadLayout. Until then layoutType_ is 1 and the tree has the type 1 shape.
StdHeadSplit::StdHeadSplit(KVTPIO& pio, const SettingsBlock& settings) : pio_(pio), settings_(settings) {
    working_.reset();
    saved_ = working_;
    buildTree();
    bindItemPanes();
}

bool StdHeadSplit::sectionLayoutView() const { return settings_.ViewHeaderSectionLayout != 0; }

// A section's own layout is used only when the section view is on, the code names a section and
// the lookup returns 1. Every other case clears code_ and falls back to the project's layout. The
// row count goes out through rows and the layout type is the result.
int StdHeadSplit::loadLayout(int slot, codenum code, int& rows) {
    slot_ = slot;
    code_ = sectionLayoutView() ? code : kNoSection;
    HeaderLayout* section = nullptr;
    if (!isNoSection(code_) && getSectionHeaderLayout(pio_, code_, section) == 1) {
        working_ = *section;
    } else {
        code_ = kNoSection;
        const ProjectSlot* s = pio_.slotAt(slot);
        // This type matters only when the project has no stored layout; without a slot or a header
        // it is 1.
        const int chosen = (s != nullptr && s->header) ? HeaderLayout::typeClass(s->header->chosenLayoutType) : 1;
        HeaderLayout* stored = nullptr;
        if (getProjectHeaderLayout(pio_, slot, stored) == 1) {
            // The conversion runs before the copy, so the working layout takes what it leaves in
            // the stored one.
            if (stored->layoutType != HeaderLayout::LayoutUnknown) convertHeaderLayout(pio_, slot);
            working_ = *stored;
            // Only gaps that fail the check are recomputed; those that pass are kept as stored.
            for (int k = 1; k <= 6; ++k)
                if (working_.checkItemGap(k, false) == 0) working_.recomputeItemGap(k);
        } else {
            working_.reset();
            working_.setLayoutType(static_cast<std::uint8_t>(chosen));
        }
    }
    // These cached values must follow the layout before the next two calls, since buildTree and
    // bindItemPanes branch on layoutType_.
    layoutType_ = HeaderLayout::typeClass(working_.layoutType);
    columnCount_ = working_.columnCount;
    rows = working_.rowCount;
    buildTree();
    bindItemPanes();
    return layoutType_;
}

// Type 2 stacks three bands of two items each. Type 1 puts P and S side by side, followed by a
// stack of SNum, Pg and Dt. The cells point at other elements of splits_, so those addresses must
// stay valid; the class cannot be copied, which keeps the tree from pointing into another object.
void StdHeadSplit::buildTree() {
    using Cell = HeaderSplitSnap::Cell;
    // Clearing every split first leaves no cell of the previous type behind when the type changes.
    for (auto& s : splits_) s = {};
    splits_[Hrz1ntal] = {false, false, {Cell{HeaderLayout::ItemDt}, Cell{HeaderLayout::ItemSNum}}};
    splits_[Hrz2ntal] = {false, false, {Cell{HeaderLayout::ItemP}, Cell{HeaderLayout::ItemS}}};
    splits_[Hrz3ntal] = {false, false, {Cell{HeaderLayout::ItemP2, nullptr, 1}, Cell{HeaderLayout::ItemPg, nullptr, 1}}};
    if (layoutType_ == 2) {
        splits_[Vertical] = {true, false,
                             {Cell{0, &splits_[Hrz1ntal]}, Cell{0, &splits_[Hrz2ntal]}, Cell{0, &splits_[Hrz3ntal]}}};
        splits_[Hrzontal] = {false, true, {Cell{0, &splits_[Vertical]}, Cell{}}};
    } else {
        splits_[Vertical] = {true, false,
                             {Cell{HeaderLayout::ItemSNum}, Cell{HeaderLayout::ItemPg},
                              Cell{HeaderLayout::ItemDt, nullptr, 1}}};
        splits_[Hrzontal] = {false, true,
                             {Cell{HeaderLayout::ItemP, nullptr, 1}, Cell{HeaderLayout::ItemS, nullptr, 1},
                              Cell{0, &splits_[Vertical]}, Cell{}}};
    }
}

// Each pane gets a pointer into working_, so later edits of an item need no new binding. The
// alignment and the width-mark flag are set here from the current layout and type, and change only
// with another call. Any alignment other than right counts as left.
void StdHeadSplit::bindItemPanes() {
    for (int k = 1; k <= 6; ++k) {
        HeaderItemText& p = pane(k);
        p.itemNumber = k;
        p.item = &working_.item(k);
        p.alignment = working_.item(k).alignment == HeaderItem::kAlignRight ? HeaderItem::kAlignRight
                                                                            : HeaderItem::kAlignLeft;
        if (layoutType_ == 2)
            p.widthMarks = k == HeaderLayout::ItemPg || k == HeaderLayout::ItemP2;
        else
            p.widthMarks = k == HeaderLayout::ItemP || k == HeaderLayout::ItemS || k == HeaderLayout::ItemDt;
    }
}

// Raises a narrow measured width to suit the project's font size. With size 12, a width of 9 is
// below 10 and becomes 11; with size 20, a width of 15 is below 18 and becomes 18. A size of 0, or
// no project header, leaves the width as measured.
void StdHeadSplit::measureCharacterCell(int charWidth, int lineHeight) {
    const ProjectSlot* s = pio_.slotAt(slot_);
    const int f = (s != nullptr && s->header) ? s->header->defaultFormat.fontSize : 0;
    if (f > 0 && charWidth < f - 2) charWidth = f < 16 ? f - 1 : f - 2;
    charWidth_ = charWidth;
    lineHeight_ = lineHeight;
    // The reload replaces working_, including sizes not yet stored, so measuring belongs before a
    // resize begins. A section layout is left as it is.
    if (!sectionLayoutView()) {
        int rows = 0;
        loadLayout(slot_, kNoSection, rows);
    }
    columnCount_ = working_.columnCount;
}

void StdHeadSplit::show(int item) {
    if (windows_ != nullptr) windows_->showItem(item);
}

// The pane's text is refreshed before its window is told to show it. A type 1 layout has five
// panes, so the sixth is passed over.
void StdHeadSplit::redrawItems(int item) {
    for (int k = 1; k <= paneCount(); ++k) {
        if (item != -1 && item != k) continue;
        pane(k).showText();
        show(k);
    }
}

// Applies one packed operation from a snapper to the working layout. Resizing an item refreshes
// its pane at the end, while the two moves return without a redraw.
void StdHeadSplit::onItemOperation(std::uint32_t word) {
    const int op = HeaderSplitSnap::wordOperation(word);
    const int k = HeaderSplitSnap::wordItem(word);
    // Restacking is handled before the item check because its item field holds a band number, for
    // which 0 is valid.
    if (op == HeaderSplitSnap::StackBands) {
        stackBands(k);
        redrawItems(-1);
        return;
    }
    if (k < 1 || k > std::min<int>(working_.itemCount, 6)) return;
    HeaderItem& it = working_.item(k);
    const int cols = working_.columnCount;
    const int rows = working_.rowCount;
    // First and last are both inclusive, so columns 10 to 20 make a width of 11.
    const int width = it.lastColumn - it.firstColumn + 1;
    const int height = it.lastRow - it.firstRow + 1;
    const int amount = HeaderSplitSnap::wordAmount(word);
    const bool decrease = HeaderSplitSnap::wordDecrease(word);
    // Every operation keeps the item inside the grid and at least one cell wide and high.
    switch (op) {
    case HeaderSplitSnap::SetWidth: {
        // The width is limited by the columns from the item's first one to the line's end: with 72
        // columns and a first column of 61, at most 12.
        const int count = std::clamp(HeaderSplitSnap::wordCount(word), 1, std::max(1, cols - it.firstColumn + 1));
        if (count != width) it.lastColumn = byte(it.firstColumn + count - 1);
        break;
    }
    case HeaderSplitSnap::GrowRight:
        if (decrease) {
            // A decrease that would use up the whole width is ignored, not cut down: an item 3
            // wide loses 2 columns when asked for 2, and none when asked for 3.
            if (amount < width) it.lastColumn = byte(it.lastColumn - amount);
        } else {
            // Growth stops at the last column, so 70 plus 5 gives 72 in a 72 column line. The
            // outer maximum keeps a grow from ever pulling the edge back to the left.
            it.lastColumn = byte(std::max<int>(it.lastColumn, std::min(it.lastColumn + amount, cols)));
        }
        break;
    case HeaderSplitSnap::SetHeight: {
        // A type-2 band may grow the header up to the row limit; restacking follows.
        const int room = layoutType_ == 2 ? kMaxRows - (rows - height) : rows - it.firstRow + 1;
        // For a type 2 item 3 high in a header of 5 rows, room is 9 - (5 - 3) = 7, which leaves
        // the other two rows their place. The row count itself changes only in stackBands.
        const int count = std::clamp(HeaderSplitSnap::wordCount(word), 1, std::max(1, room));
        if (count != height) it.lastRow = byte(it.firstRow + count - 1);
        break;
    }
    case HeaderSplitSnap::GrowDown:
        if (decrease) {
            if (amount < height) it.lastRow = byte(it.lastRow - amount);
        } else {
            it.lastRow = byte(std::max<int>(it.lastRow, std::min(it.lastRow + amount, rows)));
        }
        break;
    case HeaderSplitSnap::MoveColumns: {
        // The distance is cut to the room on that side. An item ending in column 70 of 72 moves
        // right by 2 when asked for 5, and one starting in column 3 moves left by at most 2.
        const int by = decrease ? -std::min(amount, it.firstColumn - 1) : std::min(amount, std::max(0, cols - it.lastColumn));
        it.moveToColumn(it.firstColumn + by);
        return;
    }
    case HeaderSplitSnap::MoveRows: {
        const int by = decrease ? -std::min(amount, it.firstRow - 1) : std::min(amount, std::max(0, rows - it.lastRow));
        it.moveToRow(it.firstRow + by);
        return;
    }
    default:
        return;
    }
    pane(k).showText();
    show(k);
}

// Closes the bands up after a height change and sums their heights into the row count. Band 0
// moves the second and third bands, band 1 only the third, and any other number only updates the
// count. If Dt ends in row 2 and P is 3 high, P takes rows 3 to 5 and P2 starts in row 6.
void StdHeadSplit::stackBands(int band) {
    if (layoutType_ != 2) return;
    HeaderLayout& l = working_;
    const int P = HeaderLayout::ItemP, S = HeaderLayout::ItemS, Pg = HeaderLayout::ItemPg;
    const int Dt = HeaderLayout::ItemDt, P2 = HeaderLayout::ItemP2;
    if (band == 0) {
        // P and S have to move first, because the third band is placed from P's new last row.
        l.item(P).moveToRow(l.item(Dt).lastRow + 1);
        l.item(S).moveToRow(l.item(Dt).lastRow + 1);
    }
    if (band == 0 || band == 1) {
        l.item(P2).moveToRow(l.item(P).lastRow + 1);
        l.item(Pg).moveToRow(l.item(P).lastRow + 1);
    }
    l.rowCount = byte(l.itemRows(Dt) + l.itemRows(P) + l.itemRows(P2));
}

// Spreads n rows over the items by fixed rules and tells the windows. A count outside 3 to 9 is
// refused before anything is touched.
bool StdHeadSplit::setRowCount(int n) {
    if (n < kMinRows || n > kMaxRows) return false;
    HeaderLayout& l = working_;
    const int previous = l.rowCount;
    // Pg's height is read before any item changes, as the type 1 branch may keep it.
    const int pgHeight = l.itemRows(HeaderLayout::ItemPg);
    l.rowCount = byte(n);
    HeaderItem& P = l.item(HeaderLayout::ItemP);
    HeaderItem& S = l.item(HeaderLayout::ItemS);
    HeaderItem& SNum = l.item(HeaderLayout::ItemSNum);
    HeaderItem& Pg = l.item(HeaderLayout::ItemPg);
    HeaderItem& Dt = l.item(HeaderLayout::ItemDt);
    if (layoutType_ == 2) {
        HeaderItem& P2 = l.item(HeaderLayout::ItemP2);
        SNum.setHeight(1);
        Dt.setHeight(1);
        P2.setHeight(1);
        Pg.setHeight(1);
        // P and S take all rows beyond the single ones above and below: 5 rows make them 3 high.
        P.setHeight(n - 2);
        S.setHeight(n - 2);
        P2.moveToRow(P.lastRow + 1);
        Pg.moveToRow(P.lastRow + 1);
    } else {
        P.moveToRow(1);
        P.setHeight(n);
        S.moveToRow(1);
        S.setHeight(n);
        SNum.setHeight(1);
        Pg.moveToRow(SNum.lastRow + 1);
        int pg = pgHeight;
        // Pg keeps its height while Dt still gets a row. Going from 5 to 6 rows with Pg at 2
        // leaves Dt 6 - 1 - 2 = 3. Going to 4 rows with Pg at 3 cuts Pg to 2 and leaves Dt 1.
        // Coming from 3 rows, Pg takes all the growth.
        if (previous == 3 || 1 + pg >= n) pg = n - 2;
        Pg.setHeight(pg);
        Dt.moveToRow(Pg.lastRow + 1);
        Dt.setHeight(n - 1 - pg);
    }
    redrawItems(-1);
    if (windows_ != nullptr) windows_->applySizes();
    return true;
}

// A refused count leaves the layout alone, and the ruler is then set to the rows it really has.
void StdHeadSplit::onRowCountDragged(int rows) {
    setRowCount(rows);
    if (windows_ != nullptr) windows_->showRowRuler(stackedRows(working_));
}

// In type 2 the rows run from the top of Dt to the bottom of P2. In type 1, P spans the full
// height, so its rows are enough.
int StdHeadSplit::stackedRows(const HeaderLayout& l) {
    if (HeaderLayout::typeClass(l.layoutType) == 2)
        return l.item(HeaderLayout::ItemP2).lastRow - l.item(HeaderLayout::ItemDt).firstRow + 1;
    return l.itemRows(HeaderLayout::ItemP);
}

// One line more than the header rows: 5 rows at a line height of 16 need 96 pixels.
int StdHeadSplit::headerAreaHeight() const { return (stackedRows(working_) + 1) * lineHeight_; }

// The returned height belongs to the row count in force after the call, so the caller's sash lands
// on a whole line. Outside Resize mode, or before a line height is measured, only the present
// height comes back.
int StdHeadSplit::onHeaderAreaDragged(int pixels) {
    if (mode_ == Resize && lineHeight_ > 0) {
        // The lines include the extra one below the rows, so the cap of 10 stands for 9 rows. Too
        // few lines are turned down by setRowCount.
        const int lines = std::min(10, HeaderSplitSnap::toUnits(pixels, lineHeight_));
        if (lines != stackedRows(working_) + 1) onRowCountDragged(lines - 1);
    }
    return headerAreaHeight();
}

// Each row above the third adds 18 pixels: type 2 with 5 rows gives 124 + 36 = 160.
int StdHeadSplit::frameHeight(int type, int rows) { return (type == 2 ? 124 : 116) + 18 * (rows - 3); }

// Returns the name of the first rule broken. The counts are tested first, since the item loop runs
// up to itemCount and measures the items against the row and column counts.
const char* StdHeadSplit::layoutFault(const HeaderLayout& l) {
    if (l.rowCount < kMinRows || l.rowCount > kMaxRows) return "row count";
    if (l.columnCount < 1 || l.columnCount > 160) return "column count";
    if (l.itemCount != HeaderLayout::defaultItemCount(l.layoutType)) return "item count";
    for (int k = 1; k <= l.itemCount; ++k) {
        const HeaderItem& it = l.item(k);
        // Items must stand in their numbered places: item 1 carries code 17, item 2 code 18.
        if (it.code != 16 + k) return "item code";
        if (it.firstColumn < 1 || it.firstColumn > it.lastColumn || it.lastColumn > l.columnCount) return "item columns";
        if (it.firstRow < 1 || it.firstRow > it.lastRow || it.lastRow > l.rowCount) return "item rows";
        if (l.checkItemGap(k, false) == 0) return "item gap";
    }
    return nullptr;
}

// Returns 1 when the command was carried out and 0 when OK was refused, in which case the mode and
// the panes stay as they were.
int StdHeadSplit::onHeaderCommand(int command) {
    switch (command) {
    case kCommandResize:
        mode_ = Resize;
        saved_ = working_;
        break;
    case kCommandChange:
        mode_ = Change;
        break;
    case kCommandCancel:
        if (mode_ == Resize) {
            working_ = saved_;
            columnCount_ = working_.columnCount;
            if (windows_ != nullptr) {
                windows_->applySizes();
                windows_->showRowRuler(stackedRows(working_));
            }
        }
        mode_ = Display;
        break;
    case kCommandOk:
        if (mode_ == Resize) {
            // A refused OK keeps Resize: Cancel still restores and OK can be retried.
            if (pane(HeaderLayout::ItemSNum).widthOverflow()) {
                MessageSink::current().show(headerEditorMessage(161), programTitle(), MessageIcon::Warning);
                return 0;
            }
            if (const char* fault = layoutFault(working_); fault != nullptr) {
                MessageSink::current().show(
                    std::string("StdHeadSplit::onHeaderCommand - the header layout is not valid (") + fault +
                        "); nothing was stored.",
                    programTitle(), MessageIcon::Warning);
                return 0;
            }
            commitResize();
        } else if (mode_ == Change) {
            // A text the user goes back to change keeps Change.
            if (!commitTexts()) return 0;
        }
        mode_ = Display;
        break;
    default:
        mode_ = Display;
        break;
    }
    // Runs once mode_ has its final value, because that is what the panes receive.
    tellPanes(command);
    return 1;
}

void StdHeadSplit::commitResize() {
    TransactionState& changes = TransactionState::current();
    // The kind is set only when changes are tracked and no transaction is open, so one already
    // running keeps its own. The binder hears of the resize last, after the layout is stored and
    // the transaction ended.
    if (changes.tracking && !changes.isOpen())
        changes.setBusyKind(TransactionKind::kHeaderProjectSet, TransactionState::kScopeProject);
    pio_.setProjectHeaderLayout(slot_, working_);
    TransactionKind::end(TransactionKind::kHeaderProjectSet);
    if (binder_ != nullptr) binder_->onHeaderEditorEvent(nullptr, HeaderEventSink::kEventResized);
}

// Reads all the texts before sending any, so going back to edit one leaves nothing half sent. A
// false result comes only from a text the user declines to store with substitutes.
bool StdHeadSplit::commitTexts() {
    struct Text {
        int item;
        std::string text;
        int changed;
    };
    std::array<Text, 3> texts{Text{HeaderLayout::ItemP, {}, 0}, Text{HeaderLayout::ItemDt, {}, 0},
                              Text{HeaderLayout::ItemP2, {}, 0}};
    bool any = false;
    for (Text& t : texts) {
        // P2 has a pane only in type 2; in type 1 its entry stays empty and unchanged.
        if (t.item == HeaderLayout::ItemP2 && layoutType_ != 2) continue;
        const HeaderItemText& p = pane(t.item);
        std::string shown = windows_ != nullptr ? windows_->paneText(t.item) : p.displayText();
        // The header texts end in the section's code page: a character it
        // cannot hold is named, and stored as a substitute only when asked.
        if (const std::optional<std::string> typed = windows_ != nullptr ? windows_->paneTextUtf8(t.item)
                                                                          : std::nullopt) {
            const std::optional<std::string> oem = StorableText::fromUtf8(*typed, CodePage::Oem437);
            if (!oem) return false;
            shown = ANSI_OEM_Cnvrt::shared().toAnsiText(*oem);
        }
        t.changed = p.readText(shown, t.text);
        // No more than the header field holds.
        t.text.resize(std::min<std::size_t>(t.text.size(), static_cast<std::size_t>(HdrData::capacity(t.item))));
        // One character replaces one, so the text still fits the length just cut to.
        std::replace(t.text.begin(), t.text.end(), '\n', HdrData::kLineBreak);
        any = any || t.changed != 0;
    }
    // Having nothing to store still counts as a finished OK, so the editor leaves Change mode.
    if (!any) {
        MessageSink::current().show(headerEditorMessage(231), programTitle(), MessageIcon::Information);
        return true;
    }
    if (binder_ == nullptr) return true;
    binder_->onHeaderEditorEvent(nullptr, HeaderEventSink::kEventBegin);
    // Unchanged texts are sent too, marked by their flag. The item is in the low 16 bits and the
    // flag starts at bit 16, so item 2 with a flag of 1 is 0x10002.
    for (const Text& t : texts)
        binder_->onHeaderEditorEvent(&t.text, static_cast<std::uint32_t>(t.item) |
                                                   static_cast<std::uint32_t>(t.changed) << 16);
    binder_->onHeaderEditorEvent(nullptr, HeaderEventSink::kEventEnd);
    return true;
}

void StdHeadSplit::tellPanes(int /*command*/) {
    for (int k = 1; k <= paneCount(); ++k) {
        pane(k).setEditMode(mode_);
        show(k);
    }
}

void StdHeadSplit::markOverflows() {
    for (int k = 1; k <= paneCount(); ++k) {
        pane(k).checkWidth(working_.itemColumns(k));
        pane(k).updateBackground();
        show(k);
    }
}

HeaderSplitSnap StdHeadSplit::measuringSnap() const { return makeSnap(nullptr); }

// The cell size, mode and extra pixels are handed over as they are now, so a snapper should be
// made for each use and not kept across a change of mode or font.
HeaderSplitSnap StdHeadSplit::makeSnap(std::function<void(std::uint32_t)> operation) const {
    HeaderSplitSnap s(working_, std::move(operation));
    s.charWidth = charWidth_;
    s.lineHeight = lineHeight_;
    s.mode = mode_;
    s.columnExtra = columnExtra;
    return s;
}

// The snapper's operations reach onItemOperation while it runs, so the working layout has already
// changed when the result is examined below.
HeaderSplitSnap::Result StdHeadSplit::snap(SplitName name, const std::vector<int>& before,
                                           const std::vector<int>& after, bool quiet, bool forced) {
    HeaderSplitSnap s = makeSnap([this](std::uint32_t word) { onItemOperation(word); });
    HeaderSplitSnap::Result r = s.snap(splits_[name], before, after, quiet, forced);
    if (r.columnSumFixed) {
        // With no column count in the layout, message 149 is shown with 72; otherwise message 148
        // gives the real count.
        const bool bad = working_.columnCount == 0;
        StatusSink::current().showText(
            headerEditorMessage(bad ? 149 : 148, std::to_string(bad ? 72 : working_.columnCount)));
    }
    if (r.testWidths)
        for (int k = 1; k <= paneCount(); ++k) pane(k).checkWidth(working_.itemColumns(k));
    return r;
}

// Yes closes only if OK is accepted, so a refused layout keeps the editor open. Closing the box
// without an answer counts as Cancel.
bool StdHeadSplit::queryClose() {
    if (mode_ != Resize) return true;
    switch (MessageSink::current().show(kSaveHeaderChangesQuestion, programTitle(), MessageIcon::Question,
                                        MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        return onHeaderCommand(kCommandOk) == 1;
    case MessageAnswer::No:
        onHeaderCommand(kCommandCancel);
        return true;
    default:
        return false;
    }
}
