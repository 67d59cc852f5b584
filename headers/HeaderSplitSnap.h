#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HeaderLayout;

// Snapping of the header editor's splitters to whole characters and lines:
// the pane sizes before and after a drag go in, item operation words come
// out (sent to the owner, which applies them to the working layout before
// the next one is made) together with the pixel sizes the panes are to
// take from the updated layout.
class HeaderSplitSnap {
public:
    // Item operation words: byte 0 the operation, byte 1 the item, then a
    // 16-bit count (operations 0 and 2) or an amount and a decrease flag.
    enum Operation : std::uint8_t {
        SetWidth = 0, GrowRight = 1, SetHeight = 2, GrowDown = 3, MoveColumns = 4, StackBands = 5, MoveRows = 6
    };
    static std::uint32_t countWord(int operation, int item, int count);
    static std::uint32_t amountWord(int operation, int item, int amount, bool decrease);
    static int wordOperation(std::uint32_t w) { return static_cast<int>(w & 0xFF); }
    static int wordItem(std::uint32_t w) { return static_cast<int>((w >> 8) & 0xFF); }
    static int wordCount(std::uint32_t w) { return static_cast<int>(w >> 16); }
    static int wordAmount(std::uint32_t w) { return static_cast<int>((w >> 16) & 0xFF); }
    static bool wordDecrease(std::uint32_t w) { return ((w >> 24) & 0xFF) != 0; }

    struct Split;
    // One column or row: an item, an inner splitter, or neither (the controls).
    struct Cell {
        int item = 0;
        const Split* inner = nullptr;
        int marker = 0;  // 1: one line taller for the width marks
    };
    struct Split {
        bool rows = false;            // arranges rows, else columns
        bool lastIsControls = false;  // the last column is the controls pane
        std::vector<Cell> cells;
    };

    struct Result {
        std::vector<int> sizes;     // pixels each cell is to take
        bool changed = false;       // something had changed
        bool refused = false;       // the drag would have left an item empty
        bool testWidths = false;    // widths changed: test the overflows again
        bool columnSumFixed = false;
        int columnCount = 0;        // for the status message
    };

    HeaderSplitSnap(const HeaderLayout& layout, std::function<void(std::uint32_t)> operation)
        : layout_(layout), operation_(std::move(operation)) {}

    int charWidth = 0;
    int lineHeight = 0;
    int mode = 0;           // 1 Resize: drags become operations
    int columnExtra = 0;    // pixels a column takes beyond its characters
    int innerColumnGap = 7; // pixels between the columns of an inner splitter

    // Pixels to whole units, half rounding up.
    static int toUnits(int pixels, int unit);

    int cellSize(const Split& split, std::size_t index) const;  // pixels from the layout
    Result snap(const Split& split, const std::vector<int>& before, const std::vector<int>& after,
                bool quiet, bool forced);

    // The header area's height in lines (at most 10).
    int headerLines(int pixels) const;

private:
    std::vector<int> itemsOf(const Cell& cell) const;
    int cellUnits(const Split& split, const Cell& cell) const;
    int unitsFromPixels(const Split& split, const Cell& cell, int pixels) const;
    void send(std::uint32_t word) const;

    const HeaderLayout& layout_;
    std::function<void(std::uint32_t)> operation_;
};
