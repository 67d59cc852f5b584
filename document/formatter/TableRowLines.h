#pragma once
// The lines of one table row being laid out: lines of 200 characters,
// added as blank lines when first written to, as many as the row's
// tallest entry needs.  Writers into a line tell how far they wrote, so
// that a line used again is blanked only that far.

#include <string>
#include <string_view>
#include <vector>

class TableRowLines {
public:
    static constexpr int kLineChars = 200;

    // The lines' storage is kept for the next row.
    void clear() { count_ = 0; }
    // The same for another table: every line blank again, nothing written.
    void reset();
    // Characters were written up to offset `end` (exclusive) of some line:
    // past the furthest such offset every line is blank.
    void wrote(int end) {
        if (end > extent_) extent_ = end < kLineChars ? end : kLineChars;
    }
    // Offset from which every line is blank.
    int extent() const { return extent_; }
    // Characters were written to line i (present) up to offset `end`
    // (exclusive): past the furthest such offset that line is blank.
    void wroteLine(int i, int end) {
        int& known = ends_[static_cast<std::size_t>(i)];
        known = end > known ? end : known;
    }
    // Offset from which line i is blank (at most the extent).
    int lineEnd(int i) const { return ends_[static_cast<std::size_t>(i)]; }
    int count() const { return count_; }
    // Line i, added (with the lines before it) when missing; null for a
    // negative index.
    std::string* line(int i) {
        // Most writes go to a line the row already has; most others take
        // the next line, kept from an earlier row.
        if (i >= 0 && i < count_) return &lines_[static_cast<std::size_t>(i)];
        if (i == count_ && static_cast<std::size_t>(i) < lines_.size()) return reuseLine(i);
        return addLine(i);
    }
    const std::string& at(int i) const { return lines_[static_cast<std::size_t>(i)]; }
    // Writes characters into line i from offset `from`, cut at `to` and at
    // the line's end; false for a negative index.
    bool write(int i, int from, int to, std::string_view chars);

private:
    std::string* addLine(int i);
    // Line i == count_, present from an earlier row: blanked and taken.
    std::string* reuseLine(int i) {
        const std::size_t k = static_cast<std::size_t>(i);
        blankLine(lines_[k].data());
        ends_[k] = 0;
        count_ = i + 1;
        if (touched_ < count_) touched_ = count_;
        return &lines_[k];
    }
    // A line used again is blanked whole, in fixed steps without a library
    // call: cheaper than blanking only as far as anything was written.
    static void blankLine(char* line);

    std::vector<std::string> lines_;  // the first count_ are the row's
    std::vector<int> ends_;           // per line, as lineEnd tells
    int count_ = 0;
    int touched_ = 0;  // lines taken since the last reset
    int extent_ = 0;
};
