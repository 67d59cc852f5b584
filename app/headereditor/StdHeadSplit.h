#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/HeaderLayout.h"
#include "common/SectionCode.h"
#include "headers/HeaderItemText.h"
#include "headers/HeaderSplitSnap.h"

class HeaderEditorWindows;
class HeaderEventSink;
class KVTPIO;
struct SettingsBlock;

// The header layout editor's controller: the working copy of the project's
// header layout, the item operations the splitters send, the row count,
// the Resize and Change modes with their OK and Cancel, and what each item
// pane shows. The windows only draw what it holds.
class StdHeadSplit {
public:
    enum Mode { Display = 0, Resize = 1, Change = 2 };
    // Commands of the controls pane.
    static constexpr int kCommandOk = 1;
    static constexpr int kCommandCancel = 2;
    static constexpr int kCommandResize = 1131;
    static constexpr int kCommandChange = 1132;

    static constexpr int kMinRows = 3;
    static constexpr int kMaxRows = 9;
    static constexpr int kControlsHeight = 110;

    // The splitters of the pane tree the snapping works on.
    enum SplitName { Hrzontal = 0, Vertical, Hrz1ntal, Hrz2ntal, Hrz3ntal, kSplits };

    StdHeadSplit(KVTPIO& pio, const SettingsBlock& settings);
    StdHeadSplit(const StdHeadSplit&) = delete;
    StdHeadSplit& operator=(const StdHeadSplit&) = delete;

    void setWindows(HeaderEditorWindows* windows) { windows_ = windows; }
    // The binder of the project window (none: events are dropped).
    void setBinder(HeaderEventSink* binder) { binder_ = binder; }
    HeaderEventSink* binder() const { return binder_; }

    // Loads the working layout of the project (or, with the section layout
    // view on, of the section) and builds the pane tree: the type 1 or 2.
    int loadLayout(int slot, codenum code, int& rows);
    // Gives every item pane its item, alignment and width-mark flag.
    void bindItemPanes();

    // The measured cell of the P pane, raised for small widths as the
    // project's font asks; the project's layout is loaded again.
    void measureCharacterCell(int charWidth, int lineHeight);

    void onItemOperation(std::uint32_t word);
    // 3..9 rows; false (nothing changed) otherwise.
    bool setRowCount(int rows);
    void onRowCountDragged(int rows);
    int onHeaderCommand(int command);
    void markOverflows();
    void redrawItems(int item);  // -1 all

    // Snaps one splitter of the tree: sizes before and after in, the
    // operations applied, the pane sizes out. Message 148 goes to the status
    // bar when the columns had to be made to fill the line.
    HeaderSplitSnap::Result snap(SplitName split, const std::vector<int>& before, const std::vector<int>& after,
                                 bool quiet, bool forced);
    const HeaderSplitSnap::Split& split(SplitName name) const { return splits_[name]; }
    // A snapper over the working layout that sends nothing: pixel sizes only.
    HeaderSplitSnap measuringSnap() const;
    // The header area's height in lines dragged to: the row count it asks for
    // (already applied), and the area's pixel height to take.
    int onHeaderAreaDragged(int pixels);
    int headerAreaHeight() const;

    // Closing the editor: in Resize mode one question (Yes = OK, No =
    // Cancel, Cancel keeps the window). True when the window may close.
    bool queryClose();

    // Frame height for a layout of the type and rows.
    static int frameHeight(int type, int rows);
    int frameHeight() const { return frameHeight(layoutType_, working_.rowCount); }
    // Rows from the first stacked item to the last (the ruler's count).
    static int stackedRows(const HeaderLayout& layout);

    HeaderItemText& pane(int item) { return panes_[static_cast<std::size_t>(item - 1)]; }
    const HeaderItemText& pane(int item) const { return panes_[static_cast<std::size_t>(item - 1)]; }
    int paneCount() const { return layoutType_ == 2 ? 6 : 5; }

    const HeaderLayout& working() const { return working_; }
    HeaderLayout& working() { return working_; }
    const HeaderLayout& saved() const { return saved_; }
    int mode() const { return mode_; }
    int layoutType() const { return layoutType_; }
    int slot() const { return slot_; }
    codenum sectionCode() const { return code_; }
    bool sectionLayoutView() const;
    int charWidth() const { return charWidth_; }
    int lineHeight() const { return lineHeight_; }
    int columnCount() const { return columnCount_; }
    int columnExtra = 0;  // pixels a pane takes beyond its characters

    // Why OK would refuse the layout: nullptr when it is sound.
    static const char* layoutFault(const HeaderLayout& layout);

private:
    void buildTree();
    void stackBands(int band);
    void commitResize();
    // False when a text cannot be stored as typed and the user changes it.
    bool commitTexts();
    void tellPanes(int command);
    void show(int item);
    HeaderSplitSnap makeSnap(std::function<void(std::uint32_t)> operation) const;

    KVTPIO& pio_;
    const SettingsBlock& settings_;
    HeaderEditorWindows* windows_ = nullptr;
    HeaderEventSink* binder_ = nullptr;
    int slot_ = 0;
    codenum code_ = kNoSection;
    int charWidth_ = 0;
    int lineHeight_ = 0;
    int columnCount_ = 72;
    HeaderLayout working_;
    HeaderLayout saved_;
    int mode_ = Display;
    int layoutType_ = 1;
    std::array<HeaderItemText, 6> panes_{};
    std::array<HeaderSplitSnap::Split, kSplits> splits_{};
};
