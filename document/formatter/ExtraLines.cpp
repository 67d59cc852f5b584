/*
 * Overlays one stack of lines on another, aligned at the running line. The lower side is handled
 * first, then the upper, and each side first grows the target with blank lines where the source
 * has more. As index 0 is the lowest line, growth below shifts the whole target up, while growth
 * above only appends.
 */
#include "document/formatter/ExtraLines.h"

#include <algorithm>

void ExtraLines::blankLine(int i) {
    lines[static_cast<std::size_t>(i)].fill(0x20);
    // The byte after the 72 characters is a terminator.
    lines[static_cast<std::size_t>(i)][kLineChars] = 0;
}

namespace {

void copyInto(const ExtraLines& source, int from, ExtraLines& target, int to, int column, int width) {
    const auto& src = source.lines[static_cast<std::size_t>(from)];
    auto& dst = target.lines[static_cast<std::size_t>(to)];
    std::copy_n(src.begin(), width, dst.begin() + column);
}

}  // namespace

int mergeExtraLines(const ExtraLines& source, int width, int merge, ExtraLines& target, int column) {
    if (width <= 0 || source.count <= 0) return 0;
    int leftOut = 0;

    const int srcCount = std::min(source.count, ExtraLines::kMaxLines);
    const int srcAbove = std::clamp(source.above, 0, srcCount);
    int srcBelow = srcCount - srcAbove;
    // The nearest line below is the source's own running line when not merging.
    int srcBelowTop = srcBelow - 1;
    if (merge == 0 && srcBelow > 0) {
        --srcBelow;
        --srcBelowTop;
    }

    const int col = std::clamp(column, 0, ExtraLines::kLineChars);
    // Width 20 at column 60 is cut to 12; the cut adds one to the result, however many characters
    // are lost.
    const int w = std::min(width, ExtraLines::kLineChars - col);
    if (w < width) ++leftOut;
    if (w <= 0) return leftOut;

    target.count = std::clamp(target.count, 0, ExtraLines::kMaxLines);
    target.above = std::clamp(target.above, 0, target.count);

    if (srcBelow > target.below()) {
        int add = srcBelow - target.below();
        const int free = ExtraLines::kMaxLines - target.count;
        if (add > free) {
            leftOut += add - free;
            add = free;
        }
        // Runs from the top down because the ranges overlap; upwards it would overwrite lines not
        // yet moved.
        for (int i = target.count - 1; i >= 0; --i) target.lines[static_cast<std::size_t>(i + add)] = target.lines[static_cast<std::size_t>(i)];
        for (int i = 0; i < add; ++i) target.blankLine(i);
        target.count += add;
    }
    for (int i = 0; i < srcBelow; ++i) {
        // Copies outwards from the running line, so at the line limit the farthest lines are the
        // ones dropped.
        const int to = target.below() - 1 - i;
        if (to < 0) {
            ++leftOut;
            continue;
        }
        copyInto(source, srcBelowTop - i, target, to, col, w);
    }

    if (srcAbove > target.above) {
        int add = srcAbove - target.above;
        const int free = ExtraLines::kMaxLines - target.count;
        if (add > free) {
            leftOut += add - free;
            add = free;
        }
        for (int i = 0; i < add; ++i) target.blankLine(target.count + i);
        target.count += add;
        // Raised together with count, so below() and the lines already placed there keep their
        // positions.
        target.above += add;
    }
    const int srcFirstAbove = srcCount - srcAbove;
    for (int i = 0; i < srcAbove; ++i) {
        if (i >= target.above) {
            ++leftOut;
            continue;
        }
        copyInto(source, srcFirstAbove + i, target, target.below() + i, col, w);
    }
    return leftOut;
}
