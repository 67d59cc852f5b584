#pragma once
// The project window's side of the header layout editor: the editor's
// notifications, the preview of a section's page header in the editor's
// item panes, and the two project-wide walks that store every legacy
// section again with new header texts (Change) or in the project's new
// layout (Resize).  No windows: the editor's controller holds the panes.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/headereditor/HeaderEventSink.h"
#include "common/SectionCode.h"

class HdrData;
class HeaderLayout;
class KVTPIO;
class StdHeadSplit;
struct SettingsBlock;

class HeaderChangeBinder : public HeaderEventSink {
public:
    static constexpr int kGridRows = 10;
    static constexpr int kGridColumns = 160;
    using Grid = std::array<std::string, kGridRows>;

    HeaderChangeBinder(KVTPIO& store, const SettingsBlock& settings);
    ~HeaderChangeBinder() override;

    void setSlot(int slot) { slot_ = slot; }
    // The editor's controller (null when it goes).
    void setHeaderFrame(StdHeadSplit* frame);
    StdHeadSplit* headerFrame() const;
    // Where the linked editor is found when it is not set directly.
    std::function<StdHeadSplit*()> frameSource;
    // After a walk that made versions: refill list and tree, select a row.
    std::function<void()> refresh;
    std::function<void(codenum)> selectListRow;

    void onHeaderEditorEvent(const std::string* text, std::uint32_t word) override;

    // Shows the page header the section would print with; false when
    // nothing was shown.
    bool drawAHeader(codenum code);
    void changeHeader();
    void resizeHeader();

    // One item's text laid into the grid and its pane; rows: the header's
    // row count R.
    std::string layItemText(Grid& grid, int item, const std::string& text, const HeaderLayout& layout, int rows);
    // Item 3 of the preview for an item w columns wide.
    static std::string sectionNumberItemText(const std::string& displayed, const std::string& compact,
                                             bool sixDigits, int width, bool expanded);

    codenum headerCode() const { return headerCode_; }
    const HdrData* headerChange() const { return headerChange_.get(); }
    // Events that came without a change record (ignored).
    int ignoredEvents = 0;
    // Versions the last walk made.
    std::vector<codenum> lastAdded;

private:
    void walk(bool resize);

    KVTPIO& store_;
    const SettingsBlock& settings_;
    StdHeadSplit* frame_ = nullptr;
    int slot_ = 0;
    codenum headerCode_ = kNoSection;
    std::unique_ptr<HdrData> headerChange_;
};
