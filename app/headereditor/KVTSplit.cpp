/*
 * Lays the header panes out in character cells and lets the user drag the sashes between them. The
 * controller's working layout is the one source of sizes: applySizes turns it into pane rectangles
 * and sash zones. A finished drag goes back to the controller through dragSash, and applySizes
 * then reads the result. While the mouse moves only a marker line is drawn, and the layout stays
 * as it was until the button is released. The controller's character cell must be measured before
 * any of these sizes mean something.
 */
#include "app/headereditor/KVTSplit.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "app/headereditor/KVTHeaderControls.h"
#include "app/headereditor/KVTHeaderItem.h"
#include "app/shell/WxText.h"
#include "common/HeaderLayout.h"

KVTSplit::KVTSplit(wxWindow* parent, StdHeadSplit& controller, const wxFont& font)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      controller_(controller) {
    SetName("HeaderArea");
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Panes are made only here, so the controller's layout must be loaded by now. Items count from
    // 1 and the array from 0: item k is at k - 1.
    for (int k = 1; k <= controller_.paneCount(); ++k)
        panes_[static_cast<std::size_t>(k - 1)] = new KVTHeaderItem(this, controller_.pane(k), font);
    controls_ = new KVTHeaderControls(this, font);
    // The controller's return value goes back to the buttons' state, where 0 for a commit keeps
    // the mode open.
    controls_->state().command = [this](int command) { return controller_.onHeaderCommand(command); };
    Bind(wxEVT_PAINT, &KVTSplit::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &KVTSplit::onMouse, this);
    Bind(wxEVT_LEFT_UP, &KVTSplit::onMouse, this);
    Bind(wxEVT_MOTION, &KVTSplit::onMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KVTSplit::onCaptureLost, this);
}

// One line more than the stacked rows: 3 rows at a line height of 18 give 72 pixels. paneRect
// likewise gives a pane with width marks one extra line.
int KVTSplit::areaHeight() const { return (StdHeadSplit::stackedRows(controller_.working()) + 1) * controller_.lineHeight(); }

// Counts one column more than the layout has: 80 columns of 8 pixels need 648, plus the margin and
// the controls.
wxSize KVTSplit::neededSize() const {
    const int cw = controller_.charWidth();
    return wxSize(kMargin + (controller_.working().columnCount + 1) * cw + kControlsWidth,
                  kMargin + areaHeight() + kBottomSash);
}

// Rows and columns count from 1, hence the - 1. With a cell of 8 by 18, an item starting at row 2,
// column 11 lies 80 pixels right of the margin and 18 below it.
wxRect KVTSplit::paneRect(int item) const {
    const HeaderLayout& l = controller_.working();
    const HeaderItem& it = l.item(item);
    const int cw = controller_.charWidth();
    const int lh = controller_.lineHeight();
    const int mark = controller_.pane(item).widthMarks ? 1 : 0;
    const int top = kMargin + (it.firstRow - 1) * lh;
    int height = (l.itemRows(item) + mark) * lh;
    if (mark == 0) height -= kRowSash;  // room for the sash to the row below
    return wxRect(kMargin + (it.firstColumn - 1) * cw, top, l.itemColumns(item) * cw, std::max(height, 4));
}

// Gives one pixel size per cell of the split, in the same order, so that a sash's index fits the
// result. A cell without a positive size is entered with the controls' width.
std::vector<int> KVTSplit::cellSizes(StdHeadSplit::SplitName name) const {
    HeaderSplitSnap snap = controller_.measuringSnap();
    const HeaderSplitSnap::Split& split = controller_.split(name);
    std::vector<int> sizes;
    for (std::size_t i = 0; i < split.cells.size(); ++i) {
        const int s = snap.cellSize(split, i);
        sizes.push_back(s > 0 ? s : kControlsWidth);
    }
    return sizes;
}

// Call this after each change of the working layout or the character cell. It rebuilds sashes_, so
// Sash pointers and references taken earlier no longer hold.
void KVTSplit::applySizes() {
    for (int k = 1; k <= controller_.paneCount(); ++k) {
        KVTHeaderItem* pane = itemPane(k);
        pane->SetSize(paneRect(k));
        pane->showModel();
    }
    const wxSize need = neededSize();
    controls_->SetSize(wxRect(need.x - kControlsWidth, 0, kControlsWidth, need.y - kBottomSash));
    buildSashes();
    SetMinSize(need);
    Refresh();
}

// A bottom sash is found by kind alone and the item is ignored. For a cell that holds an inner
// split, the first item of that split stands for the whole cell.
const KVTSplit::Sash* KVTSplit::sashAfter(SashKind kind, int item) const {
    for (const Sash& s : sashes_) {
        if (s.kind != kind) continue;
        if (kind == SashKind::Bottom) return &s;
        const HeaderSplitSnap::Cell& cell = controller_.split(s.split).cells[s.index];
        if (cell.item == item) return &s;
        if (cell.inner != nullptr && !cell.inner->cells.empty() && cell.inner->cells.front().item == item) return &s;
    }
    return nullptr;
}

void KVTSplit::buildSashes() {
    sashes_.clear();
    const int cw = controller_.charWidth();
    const int lh = controller_.lineHeight();
    // Without a measured cell there are no sashes, and so nothing to drag.
    if (cw <= 0 || lh <= 0) return;
    const HeaderLayout& l = controller_.working();
    auto columnSash = [&](StdHeadSplit::SplitName split, std::size_t index, int leftItem, int top, int bottom) {
        const HeaderItem& it = l.item(leftItem);
        const int x = kMargin + it.lastColumn * cw;
        // The zone starts 2 pixels inside the item and covers the column to its right: with a last
        // column of 10 and a cell of 8, it runs from 78 to 88 past the margin. Very narrow cells
        // still get 6 pixels.
        sashes_.push_back({SashKind::Column, split, index, wxRect(x - 2, top, std::max(cw, 4) + 2, bottom - top)});
    };
    auto rowSash = [&](StdHeadSplit::SplitName split, std::size_t index, int upperItem, int left, int right) {
        const int y = kMargin + l.item(upperItem).lastRow * lh;
        // Covers the strip paneRect leaves free under the item, plus one pixel above and below to
        // make it easier to hit.
        sashes_.push_back({SashKind::Row, split, index, wxRect(left, y - kRowSash - 1, right - left, kRowSash + 2)});
    };
    const int bottom = kMargin + areaHeight();
    // Type 2 stacks three bands, each with its own column sash, and the row sashes run across all
    // columns. Otherwise the columns stand side by side at full height, and the row sashes span
    // only the section number's columns. Each index must match the cell order of its split, since
    // dragSash uses it to pick the size to change.
    if (controller_.layoutType() == 2) {
        const int right = kMargin + l.columnCount * cw;
        columnSash(StdHeadSplit::Hrz1ntal, 0, HeaderLayout::ItemDt, kMargin + (l.item(5).firstRow - 1) * lh,
                   kMargin + l.item(5).lastRow * lh);
        columnSash(StdHeadSplit::Hrz2ntal, 0, HeaderLayout::ItemP, kMargin + (l.item(1).firstRow - 1) * lh,
                   kMargin + l.item(1).lastRow * lh);
        columnSash(StdHeadSplit::Hrz3ntal, 0, HeaderLayout::ItemP2, kMargin + (l.item(6).firstRow - 1) * lh, bottom);
        rowSash(StdHeadSplit::Vertical, 0, HeaderLayout::ItemDt, kMargin, right);
        rowSash(StdHeadSplit::Vertical, 1, HeaderLayout::ItemP, kMargin, right);
    } else {
        columnSash(StdHeadSplit::Hrzontal, 0, HeaderLayout::ItemP, kMargin, bottom);
        columnSash(StdHeadSplit::Hrzontal, 1, HeaderLayout::ItemS, kMargin, bottom);
        const HeaderItem& sn = l.item(HeaderLayout::ItemSNum);
        const int left = kMargin + (sn.firstColumn - 1) * cw;
        const int right = kMargin + sn.lastColumn * cw;
        rowSash(StdHeadSplit::Vertical, 0, HeaderLayout::ItemSNum, left, right);
        rowSash(StdHeadSplit::Vertical, 1, HeaderLayout::ItemPg, left, right);
    }
    const wxSize need = neededSize();
    // Split and index are only fillers here: dragSash and sashAfter check for the Bottom kind
    // before they use either.
    sashes_.push_back({SashKind::Bottom, StdHeadSplit::Vertical, 0,
                       wxRect(0, bottom, need.x - kControlsWidth, kBottomSash)});
}

void KVTSplit::dragSash(const Sash& sash, int delta) {
    if (controller_.mode() != StdHeadSplit::Resize || delta == 0) return;
    const int rowsBefore = controller_.working().rowCount;
    if (sash.kind == SashKind::Bottom) {
        controller_.onHeaderAreaDragged(areaHeight() + delta);
    } else {
        // Both lists are in pixels. Dragging row sash 0 down by 18 turns 54, 18, 36 into 72, 18,
        // 18, so the total stays 108. For a column sash only the dragged cell changes in the list,
        // and the controller's snap gets both lists to work from.
        const std::vector<int> before = cellSizes(sash.split);
        std::vector<int> after = before;
        after[sash.index] += delta;
        // As with a splitter, the last row takes what the others leave.
        if (sash.kind == SashKind::Row) after.back() -= delta;
        controller_.snap(sash.split, before, after, false, false);
    }
    applySizes();
    // The owner is told only when the number of rows has changed, and after applySizes, so that it
    // measures the new layout.
    if (controller_.working().rowCount != rowsBefore && onHeightChanged) onHeightChanged();
}

void KVTSplit::showItem(int item) {
    // An item number out of range touches no pane but still repaints the area.
    if (item >= 1 && item <= controller_.paneCount()) itemPane(item)->showModel();
    Refresh();  // the sashes show the mode too
}

void KVTSplit::showRowRuler(int rows) { controls_->showRowRuler(rows, controller_.charWidth()); }

std::string KVTSplit::paneText(int item) {
    if (item < 1 || item > controller_.paneCount()) return {};
    return itemPane(item)->currentText();
}

std::optional<std::string> KVTSplit::paneTextUtf8(int item) {
    // No value means there is no such pane, which differs from a pane whose text is empty.
    if (item < 1 || item > controller_.paneCount()) return std::nullopt;
    return toUtf8(itemPane(item)->GetValue());
}

void KVTSplit::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const bool resizing = controller_.mode() == StdHeadSplit::Resize;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(resizing ? wxColour(128, 128, 160) : wxColour(200, 200, 200)));
    for (const Sash& s : sashes_) {
        wxRect bar = s.zone;
        // The zone is wider than the bar drawn: a width of 10 loses 4 on each side and leaves 2
        // pixels in the middle.
        if (s.kind == SashKind::Column) bar.Deflate(bar.width / 2 - 1, 0);
        else bar.Deflate(0, bar.height / 2 - 1);
        dc.DrawRectangle(bar);
    }
    // The black line shows where the sash would land, moved only along the axis it can be dragged
    // on.
    if (dragging_ >= 0) {
        const Sash& s = sashes_[static_cast<std::size_t>(dragging_)];
        dc.SetBrush(*wxBLACK_BRUSH);
        if (s.kind == SashKind::Column)
            dc.DrawRectangle(s.zone.x + s.zone.width / 2 + dragNow_.x - dragStart_.x - 1, s.zone.y, 2, s.zone.height);
        else
            dc.DrawRectangle(s.zone.x, s.zone.y + s.zone.height / 2 + dragNow_.y - dragStart_.y - 1, s.zone.width, 2);
    }
}

void KVTSplit::onMouse(wxMouseEvent& event) {
    const wxPoint p = event.GetPosition();
    if (event.LeftDown()) {
        if (controller_.mode() != StdHeadSplit::Resize) return;
        for (std::size_t i = 0; i < sashes_.size(); ++i) {
            if (!sashes_[i].zone.Contains(p)) continue;
            dragging_ = static_cast<int>(i);
            dragStart_ = dragNow_ = p;
            // With the mouse captured, moves and the release still arrive when the pointer leaves
            // the area.
            CaptureMouse();
            Refresh();
            return;
        }
        return;
    }
    // Tested before the cursor branch, which also accepts dragging and would otherwise swallow the
    // moves of a running drag.
    if (event.Dragging() && dragging_ >= 0) {
        dragNow_ = p;
        Refresh();
        return;
    }
    if (event.Moving() || event.Dragging()) {
        wxStockCursor cursor = wxCURSOR_ARROW;
        if (controller_.mode() == StdHeadSplit::Resize)
            for (const Sash& s : sashes_)
                if (s.zone.Contains(p)) cursor = s.kind == SashKind::Column ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS;
        SetCursor(wxCursor(cursor));
        return;
    }
    if (event.LeftUp() && dragging_ >= 0) {
        // Copied, because dragSash takes a reference and clears sashes_ on its way through
        // applySizes.
        const Sash sash = sashes_[static_cast<std::size_t>(dragging_)];
        dragging_ = -1;
        if (HasCapture()) ReleaseMouse();
        // The distance is taken from the press to the release, in pixels, along the sash's own
        // axis; a click without movement gives 0 and changes nothing.
        dragSash(sash, sash.kind == SashKind::Column ? p.x - dragStart_.x : p.y - dragStart_.y);
        Refresh();
    }
}

// wxWidgets expects a window that captures the mouse to handle losing it. The drag is dropped and
// the layout keeps its sizes.
void KVTSplit::onCaptureLost(wxMouseCaptureLostEvent&) {
    dragging_ = -1;
    Refresh();
}
