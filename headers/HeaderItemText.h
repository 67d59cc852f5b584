#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct HeaderItem;

// A colour of the header editor's panes.
struct PaneColour {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const PaneColour&) const = default;
};

// What one item pane of the header editor shows and how: the item text
// with its padding and width mark, the overflow tests, the colours and
// read-only state of the editing modes, and reading an edited text back.
// The window only puts displayText() on the screen with these colours.
class HeaderItemText {
public:
    static constexpr PaneColour kTextColour{52, 52, 52};
    static constexpr PaneColour kEditTextColour{0, 0, 0};
    static constexpr PaneColour kPlainBackground{224, 224, 192};
    static constexpr PaneColour kOverflowBackground{255, 192, 192};
    static constexpr PaneColour kResizeBackground{192, 224, 224};
    static constexpr PaneColour kChangeBackground{192, 224, 192};

    int itemNumber = 0;               // 1-6
    bool widthMarks = false;          // a mark line under the text
    std::uint8_t alignment = 1;       // 1 left, 3 right
    const HeaderItem* item = nullptr; // the item in the working layout

    // Keeps the text and builds what the pane shows; rows -1 = the item's height.
    void setItemText(std::string_view text, int rows = -1);
    // The kept text shown again (item sizes may have changed since).
    void showText();
    const std::string& text() const { return text_; }
    // Text, LF padding up to the rows and, unless hidden, the mark line.
    const std::string& displayText() const { return display_; }

    // "<--25 cols-->" and the like: exactly w characters (none below 3).
    static std::string markLine(int width);
    // The vertical ruler of the controls pane for n rows.
    static std::string rowRulerText(int rows);

    void checkWidth(int width);   // longest line longer than width + 1
    void checkHeight(int rows);   // more lines before the first empty one than rows
    bool widthOverflow() const { return widthOverflow_; }
    bool heightOverflow() const { return heightOverflow_; }

    // Colours, read-only state and mark for the new mode (0, 1 Resize, 2 Change).
    void setEditMode(int mode);
    int mode() const { return mode_; }
    PaneColour background() const { return background_; }
    PaneColour textColour() const { return textColour_; }
    bool readOnly() const { return readOnly_; }
    void updateBackground();  // pale red on overflow, else pale yellow

    // The pane's text as typed: lines joined with LF, trailing line feeds and
    // the alignment padding removed. 1 when it differs from the kept text.
    int readText(std::string_view paneText, std::string& out) const;

    // The items whose texts the user may change: P, Dt and P2.
    static bool isChangeable(int item) { return item == 1 || item == 5 || item == 6; }

private:
    void rebuild(int rows, bool withMark);
    int itemWidth() const;
    int itemRows() const;

    std::string text_;
    std::string display_;
    int rows_ = -1;
    int padding_ = 0;
    bool markHidden_ = false;
    bool widthOverflow_ = false;
    bool heightOverflow_ = false;
    int mode_ = 0;
    PaneColour background_ = kPlainBackground;
    PaneColour textColour_ = kTextColour;
    bool readOnly_ = true;
};
