#pragma once
// The lines of one table row being laid out: lines of 200 characters,
// added as blank lines when first written to, as many as the row's
// tallest entry needs.

#include <string>
#include <string_view>
#include <vector>

class TableRowLines {
public:
    static constexpr int kLineChars = 200;

    void clear() { lines_.clear(); }
    int count() const { return static_cast<int>(lines_.size()); }
    // Line i, added (with the lines before it) when missing; null for a
    // negative index.
    std::string* line(int i);
    const std::string& at(int i) const { return lines_[static_cast<std::size_t>(i)]; }
    // Writes characters into line i from offset `from`, cut at `to` and at
    // the line's end; false for a negative index.
    bool write(int i, int from, int to, std::string_view chars);

private:
    std::vector<std::string> lines_;
};
