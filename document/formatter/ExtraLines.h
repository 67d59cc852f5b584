#pragma once
// Stacked lines above and below the running line, for pre-formatted runs
// that span several lines (a term formatted apart, for one).  Lines are
// indexed from the bottom: 0 is the lowest line below the running line,
// count - above - 1 the one just below it, count - above the one just above
// it, count - 1 the top line.  They hold characters only.

#include <array>
#include <cstdint>

struct ExtraLines {
    static constexpr int kMaxLines = 32;
    static constexpr int kLineChars = 72;

    int count = 0;
    int above = 0;
    // Only the first `count` lines are ever read; each is blanked when it
    // comes into use, so the rest is left as it is (a line buffer is made
    // for every run formatted apart).
    std::array<std::array<std::uint8_t, kLineChars + 1>, kMaxLines> lines;

    int below() const { return count - above; }
    void clear() {
        count = 0;
        above = 0;
    }
    // Line i becomes 72 blanks.
    void blankLine(int i);
};

// Copies the stacked lines of `source` (width characters of each) into
// `target` at `column`, nearest line to nearest line, adding blank lines to
// the target where the source has more.  With merge 0 the source line just
// below the running line is not copied.  Returns how many lines or
// characters were left out at the 32-line and 72-character limits.
int mergeExtraLines(const ExtraLines& source, int width, int merge, ExtraLines& target, int column);
