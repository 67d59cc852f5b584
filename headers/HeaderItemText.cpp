/*
 * Turns one header item's text into what its pane shows and reads the user's typing back out.
 * setItemText keeps the raw text, and rebuild derives the display text from it, so a change of
 * alignment, item or widthMarks becomes visible after showText. rebuild also records the padding
 * that readText later strips. checkWidth and checkHeight just set flags; updateBackground turns
 * them into a colour and so has to run after them.
 */
#include "headers/HeaderItemText.h"

#include <algorithm>

#include "common/HeaderItem.h"

namespace {

int lineCount(std::string_view text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::string_view withoutTrailingLineFeeds(std::string_view text) {
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return text;
}

}  // namespace

int HeaderItemText::itemWidth() const { return item != nullptr ? item->columns() : 0; }

int HeaderItemText::itemRows() const { return item != nullptr ? item->rows() : 1; }

std::string HeaderItemText::markLine(int w) {
    const std::string n = std::to_string(w);
    switch (w) {
    case 3: return "<" + n + ">";
    case 4: return "<" + n + "->";
    case 5: return "<-" + n + "->";
    case 6: return "<-" + n + "-->";
    case 7: return "<--" + n + "-->";
    case 8: return "<--" + n + "--->";
    case 9: return "<-" + n + " col->";
    default: break;
    }
    if (w < 3) return {};
    // For w = 25 the start is "<-", 7 dashes, "25" and " cols", 16 characters; the rest of 9
    // becomes 7 dashes and "->". Measuring the rest absorbs odd widths and longer numbers.
    std::string line = "<-" + std::string(static_cast<std::size_t>((w - 10) / 2), '-') + n + " cols";
    const int rest = w - static_cast<int>(line.size());
    if (rest >= 2)
        line += std::string(static_cast<std::size_t>(rest - 2), '-') + "->";
    else if (rest == 1)
        line += ">";  // ten columns leave no room for the full arrow
    return line;
}

std::string HeaderItemText::rowRulerText(int rows) {
    std::string text = "^\n" + std::to_string(rows);
    // The arrows and the number already fill three rows, so 5 rows need two bars; fewer than 3
    // still give three lines.
    for (int i = 3; i < rows; ++i) text += "\n|";
    return text + "\nv";
}

void HeaderItemText::setItemText(std::string_view text, int rows) {
    text_.assign(text);
    rows_ = rows;
    rebuild(rows, !markHidden_);
}

void HeaderItemText::showText() { rebuild(rows_, !markHidden_); }

void HeaderItemText::rebuild(int rows, bool withMark) {
    const int w = itemWidth();
    const int r = rows < 0 ? itemRows() : rows;
    padding_ = 0;
    // The padding goes before the first line alone, but the length counts the whole text: 6
    // characters in 16 columns give 10 blanks.
    if (alignment == HeaderItem::kAlignRight && static_cast<int>(text_.size()) < w)
        padding_ = w - static_cast<int>(text_.size());
    display_.assign(static_cast<std::size_t>(padding_), ' ');
    display_ += text_;
    const int lines = lineCount(text_);
    if (lines < r) display_.append(static_cast<std::size_t>(r - lines), '\n');
    if (widthMarks && withMark) {
        const std::string mark = markLine(w);
        if (!mark.empty()) display_ += "\n" + mark;
    }
}

void HeaderItemText::checkWidth(int width) {
    std::size_t longest = 0;
    std::size_t start = 0;
    // With <= a text ending in a line feed has its empty last line measured too; end + 1 then
    // passes the size and ends the loop.
    while (start <= text_.size()) {
        const std::size_t end = std::min(text_.find('\n', start), text_.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    widthOverflow_ = static_cast<int>(longest) > width + 1;
}

void HeaderItemText::checkHeight(int rows) {
    int lines = 0;
    std::size_t start = 0;
    while (start < text_.size()) {
        const std::size_t end = std::min(text_.find('\n', start), text_.size());
        if (end == start) break;  // the first empty line ends the text
        ++lines;
        start = end + 1;
    }
    heightOverflow_ = lines > rows;
}

void HeaderItemText::updateBackground() {
    background_ = (widthOverflow_ || heightOverflow_) ? kOverflowBackground : kPlainBackground;
}

void HeaderItemText::setEditMode(int mode) {
    const bool changeable = isChangeable(itemNumber);
    if (mode_ != 0) {
        textColour_ = kTextColour;
        updateBackground();
        // Cleared before showText, which reads it to decide whether the mark line returns.
        markHidden_ = false;
        if (changeable) readOnly_ = true;
        showText();
    } else if (mode != 0) {
        // Entering a mode; display mode asked again of a display pane changes nothing.
        textColour_ = kEditTextColour;
        if (mode == 1) {
            background_ = kResizeBackground;
        } else if (changeable) {
            background_ = kChangeBackground;
            readOnly_ = false;
            // readText does not strip a mark line, so it is kept out of the pane while the user
            // types.
            markHidden_ = true;
            showText();
        }
    }
    mode_ = mode;
}

int HeaderItemText::readText(std::string_view paneText, std::string& out) const {
    out.clear();
    out.reserve(paneText.size());
    for (char c : paneText)
        if (c != '\r') out += c;
    out.assign(withoutTrailingLineFeeds(out));
    // The padding is removed just when all of it is still blank; if the user typed into it, the
    // text stays as typed. An all-blank text passes too, as npos exceeds the padding.
    if (padding_ > 0 && out.size() >= static_cast<std::size_t>(padding_) &&
        out.find_first_not_of(' ') >= static_cast<std::size_t>(padding_))
        out.erase(0, static_cast<std::size_t>(padding_));
    return out == withoutTrailingLineFeeds(text_) ? 0 : 1;
}
