#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "app/headereditor/HeaderEditorWindows.h"
#include "app/headereditor/StdHeadSplit.h"

class KVTHeaderControls;
class KVTHeaderItem;

// The header area of the header layout editor: one panel that lays out the
// item panes from the working layout, cell by cell, and draws its own
// sashes. A sash dragged in Resize mode becomes the pane sizes before and
// after the drag, which the controller snaps into item operations.
class KVTSplit : public wxPanel, public HeaderEditorWindows {
public:
    static constexpr int kMargin = 2;
    static constexpr int kRowSash = 4;     // pixels between stacked rows
    static constexpr int kBottomSash = 6;  // the header area's lower edge
    static constexpr int kControlsWidth = 110;

    KVTSplit(wxWindow* parent, StdHeadSplit& controller, const wxFont& font);

    // HeaderEditorWindows
    void showItem(int item) override;
    void applySizes() override;
    void showRowRuler(int rows) override;
    std::string paneText(int item) override;
    std::optional<std::string> paneTextUtf8(int item) override;

    KVTHeaderItem* itemPane(int item) const { return panes_[static_cast<std::size_t>(item - 1)]; }
    KVTHeaderControls* controls() const { return controls_; }
    // Pixels the panel needs: the header rows, their mark line and the sash.
    wxSize neededSize() const;
    // Called when the number of header rows changed the panel's height.
    std::function<void()> onHeightChanged;

    enum class SashKind { Column, Row, Bottom };
    struct Sash {
        SashKind kind = SashKind::Column;
        StdHeadSplit::SplitName split = StdHeadSplit::Hrzontal;
        std::size_t index = 0;  // the cell before the sash
        wxRect zone;
    };
    const std::vector<Sash>& sashes() const { return sashes_; }
    // The sash after the item's column or row, or null.
    const Sash* sashAfter(SashKind kind, int item) const;
    // A drag of the sash by the pixels given, as the mouse makes it.
    void dragSash(const Sash& sash, int delta);

private:
    wxRect paneRect(int item) const;
    std::vector<int> cellSizes(StdHeadSplit::SplitName split) const;
    void buildSashes();
    int areaHeight() const;

    void onPaint(wxPaintEvent&);
    void onMouse(wxMouseEvent&);
    void onCaptureLost(wxMouseCaptureLostEvent&);

    StdHeadSplit& controller_;
    std::array<KVTHeaderItem*, 6> panes_{};
    KVTHeaderControls* controls_ = nullptr;
    std::vector<Sash> sashes_;
    int dragging_ = -1;  // index into sashes_
    wxPoint dragStart_;
    wxPoint dragNow_;
};
