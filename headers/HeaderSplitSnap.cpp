/*
 * Turns splitter drags into whole characters and lines. snap compares the pane sizes before and
 * after a drag, checks that no affected item would vanish, sends operation words for the dragged
 * cell and those that follow, and then reads pixel sizes back from the layout. The owner must
 * apply each word to the same layout at once, because later words and the returned sizes are
 * computed from the updated items. Outside mode 1, or when quiet, no words go out and changed
 * panes take the sizes the layout already has.
 */
#include "headers/HeaderSplitSnap.h"

#include <algorithm>

#include "common/HeaderLayout.h"

// Counts are clamped, not masked, so 70000 becomes 65535 instead of wrapping. Setting item 3 to 25
// rows gives 0x00190302.
std::uint32_t HeaderSplitSnap::countWord(int operation, int item, int count) {
    return static_cast<std::uint32_t>(operation & 0xFF) | static_cast<std::uint32_t>(item & 0xFF) << 8 |
           static_cast<std::uint32_t>(std::clamp(count, 0, 0xFFFF)) << 16;
}

// The clamp to 255 also keeps a large amount out of the decrease byte. Moving item 2 left by 3
// columns gives 0x01030204.
std::uint32_t HeaderSplitSnap::amountWord(int operation, int item, int amount, bool decrease) {
    return static_cast<std::uint32_t>(operation & 0xFF) | static_cast<std::uint32_t>(item & 0xFF) << 8 |
           static_cast<std::uint32_t>(std::clamp(amount, 0, 0xFF)) << 16 | (decrease ? 1u << 24 : 0u);
}

// With a unit of 8, 20 pixels give 2 and a remainder of 4, which rounds up to 3; 19 pixels give 2.
// A missing unit or a size of zero or less gives 0, so there is no division by zero.
int HeaderSplitSnap::toUnits(int pixels, int unit) {
    if (unit <= 0 || pixels <= 0) return 0;
    const int q = pixels / unit;
    return 2 * (pixels % unit) >= unit ? q + 1 : q;
}

void HeaderSplitSnap::send(std::uint32_t word) const {
    if (operation_) operation_(word);
}

// Looks one splitter level down and no further. The controls pane yields an empty list, which
// callers take as "nothing to convert".
std::vector<int> HeaderSplitSnap::itemsOf(const Cell& cell) const {
    std::vector<int> items;
    if (cell.item > 0) {
        items.push_back(cell.item);
    } else if (cell.inner != nullptr) {
        for (const Cell& c : cell.inner->cells)
            if (c.item > 0) items.push_back(c.item);
    }
    return items;
}

int HeaderSplitSnap::cellUnits(const Split& split, const Cell& cell) const {
    const std::vector<int> items = itemsOf(cell);
    if (items.empty()) return 0;
    // The first item stands for the whole cell: items stacked in a column are taken to share its
    // width, items side by side in a band its height.
    return split.rows ? layout_.itemRows(items.front()) : layout_.itemColumns(items.front());
}

int HeaderSplitSnap::unitsFromPixels(const Split& split, const Cell& cell, int pixels) const {
    if (!split.rows) return toUnits(pixels - columnExtra, charWidth);
    int marker = cell.marker;
    if (cell.inner != nullptr && !cell.inner->cells.empty()) marker = cell.inner->cells.front().marker;
    // The mark line is taken off after rounding: 50 pixels at 16 per line are 3 lines, of which 2
    // are text. The result can be -1, so callers test for less than 1.
    return toUnits(pixels, lineHeight) - marker;
}

// Works from the layout alone, so after a sent word it gives the new size. A result of 0 means the
// layout has no size for the cell, and snap then keeps the dragged one.
int HeaderSplitSnap::cellSize(const Split& split, std::size_t index) const {
    const Cell& cell = split.cells[index];
    if (!split.rows) {
        if (cell.item > 0) return charWidth * layout_.itemColumns(cell.item) + columnExtra;
        if (cell.inner == nullptr) return 0;
        if (cell.inner->rows) {
            const std::vector<int> items = itemsOf(cell);
            // Without an item to measure, the first inner cell decides, which follows deeper
            // nesting.
            if (items.empty()) return cell.inner->cells.empty() ? 0 : cellSize(*cell.inner, 0);
            return charWidth * layout_.itemColumns(items.front()) + columnExtra;
        }
        int sum = 0;
        for (std::size_t i = 0; i < cell.inner->cells.size(); ++i) sum += cellSize(*cell.inner, i);
        return sum + innerColumnGap * static_cast<int>(cell.inner->cells.size() - 1);
    }
    if (cell.item > 0) return (layout_.itemRows(cell.item) + cell.marker) * lineHeight;
    if (cell.inner == nullptr || cell.inner->cells.empty()) return 0;
    if (!cell.inner->rows) {
        const Cell& first = cell.inner->cells.front();
        return first.item > 0 ? (layout_.itemRows(first.item) + first.marker) * lineHeight : 0;
    }
    int sum = 0;
    for (std::size_t i = 0; i < cell.inner->cells.size(); ++i) sum += cellSize(*cell.inner, i);
    return sum;
}

int HeaderSplitSnap::headerLines(int pixels) const { return std::min(10, toUnits(pixels, lineHeight)); }

HeaderSplitSnap::Result HeaderSplitSnap::snap(const Split& split, const std::vector<int>& before,
                                              const std::vector<int>& after, bool quiet, bool forced) {
    Result r;
    // The dragged sizes are the default answer, which the early returns hand back untouched.
    r.sizes = after;
    const std::size_t n = split.cells.size();
    if (before.size() != n || after.size() != n || n == 0) return r;
    const std::size_t limit = split.lastIsControls ? n - 1 : n;
    std::vector<bool> changed(n, false);
    // A pane that had no size before was not dragged, so its first sizing does not count as a
    // change.
    for (std::size_t i = 0; i < limit; ++i) changed[i] = before[i] > 0 && before[i] != after[i];
    // A following row gives up lines when its own height changed (the last
    // row takes what the others leave).
    auto rowGivesUp = [&](std::size_t k) {
        return changed[k] || (k == n - 1 && before[k] > 0 && before[k] != after[k]);
    };
    const bool any = std::find(changed.begin(), changed.end(), true) != changed.end();
    const int unit = split.rows ? lineHeight : charWidth;
    if (!(forced || any) || unit <= 0) return r;
    r.changed = any;

    // A row pulled down to half a line or less, 8 pixels of 16, is treated as collapsed: no words
    // are sent, and changed rows before the last return to their layout height.
    bool collapse = false;
    if (split.rows && mode == 1)
        for (std::size_t i = 0; i < n; ++i)
            if (changed[i] && 2 * after[i] <= lineHeight) collapse = true;

    // The last row is not converted from its own pixels, since it takes what the others leave.
    const std::size_t handled = split.rows ? n - 1 : limit;
    // Rows of type-2 bands: restacking places the following bands.
    const bool bandRows = split.rows && split.cells[0].inner != nullptr && !split.cells[0].inner->rows;
    const bool converting = mode == 1 && !collapse;

    // A drag that would leave the dragged item or its neighbour without a
    // character or line is refused: every pane goes back to the layout.
    std::size_t first = n;
    int d = 0;
    if (converting) {
        // The search stops at the first dragged cell with items; d is how many units it gained or,
        // if negative, lost.
        for (std::size_t i = 0; i < handled && first == n; ++i) {
            if (!(forced || changed[i]) || itemsOf(split.cells[i]).empty()) continue;
            const int units = unitsFromPixels(split, split.cells[i], after[i]);
            if (units < 1) {
                r.refused = true;
            } else {
                first = i;
                d = units - cellUnits(split, split.cells[i]);
            }
        }
        // Growth is paid for by what follows. For columns that is the next one, unless it changed
        // itself and so gets its own width; for rows it is those that give up lines. A neighbour
        // of 16 columns survives d = 15 but not d = 16.
        if (!r.refused && d > 0 && first < n && !bandRows) {
            for (std::size_t k = first + 1; k < (split.rows ? n : std::min(first + 2, limit)); ++k) {
                if (split.rows ? !rowGivesUp(k) : changed[k]) continue;
                for (int item : itemsOf(split.cells[k]))
                    if ((split.rows ? layout_.itemRows(item) : layout_.itemColumns(item)) - d < 1) r.refused = true;
            }
        }
    }
    // Decided before the first word is sent, so the layout is still whole and can restore the
    // panes.
    if (r.refused) {
        for (std::size_t i = 0; i < limit; ++i)
            if (const int s = cellSize(split, i); s > 0) r.sizes[i] = s;
        return r;
    }

    for (std::size_t i = 0; i < handled; ++i) {
        if (!(forced || changed[i])) continue;
        const Cell& cell = split.cells[i];
        if (converting && !itemsOf(cell).empty()) {
            const int units = unitsFromPixels(split, cell, after[i]);
            if (!quiet && units >= 1) {
                if (!split.rows) {
                    for (int item : itemsOf(cell))
                        if (layout_.itemColumns(item) != units) send(countWord(SetWidth, item, units));
                } else if (cell.inner != nullptr && !cell.inner->rows) {
                    for (int item : itemsOf(cell))
                        if (layout_.itemRows(item) != units) send(countWord(SetHeight, item, units));
                    // Sent once the heights of the whole band are set; the item byte carries the
                    // band's index from 0, not an item number.
                    send(countWord(StackBands, static_cast<int>(i), 0));
                } else {
                    for (int item : itemsOf(cell))
                        if (layout_.itemRows(item) != units) send(countWord(SetHeight, item, units));
                }
            }
        }
        // Must follow the sends above, as it measures the layout they have just changed.
        if (const int s = cellSize(split, i); s > 0) r.sizes[i] = s;
    }

    if (d != 0 && !quiet && first < n) {
        const int amount = d > 0 ? d : -d;
        if (!split.rows) {
            const std::size_t next = first + 1;
            if (next < limit) {
                for (int item : itemsOf(split.cells[next])) {
                    // Kept in bounds: shrink before moving right, move left before growing.
                    if (changed[next]) {
                        // A changed neighbour got its own width in the loop above, so it just
                        // moves by the same amount.
                        send(amountWord(MoveColumns, item, amount, d < 0));
                    } else if (d > 0) {
                        // If P grows from 25 to 28 columns, S at 27-55 first shrinks to 27-52 and
                        // then moves to 30-55, leaving its right edge in place.
                        send(amountWord(GrowRight, item, amount, true));
                        send(amountWord(MoveColumns, item, amount, false));
                    } else {
                        send(amountWord(MoveColumns, item, amount, true));
                        send(amountWord(GrowRight, item, amount, false));
                    }
                }
                if (const int s = cellSize(split, next); s > 0) r.sizes[next] = s;
            }
        } else if (!bandRows) {
            // All later rows shift, not just the next one; those that also give up lines change
            // height in the order that keeps them in bounds.
            for (std::size_t k = first + 1; k < n; ++k) {
                const bool ownChanged = rowGivesUp(k);
                for (int item : itemsOf(split.cells[k])) {
                    if (ownChanged && d > 0) {
                        send(amountWord(GrowDown, item, amount, true));
                        send(amountWord(MoveRows, item, amount, false));
                    } else if (ownChanged) {
                        send(amountWord(MoveRows, item, amount, true));
                        send(amountWord(GrowDown, item, amount, false));
                    } else {
                        send(amountWord(MoveRows, item, amount, d < 0));
                    }
                }
                if (const int s = cellSize(split, k); s > 0) r.sizes[k] = s;
            }
        }
        if (!split.rows && limit > 0) {
            // The columns must fill the header's line: the last one absorbs.
            int sum = 0;
            for (std::size_t i = 0; i < limit; ++i) {
                const std::vector<int> items = itemsOf(split.cells[i]);
                // The gap belongs to the item on its right, so the default first layout adds up to
                // 25 + 30 + 17 = 72. Had the sum been 74, a last column of 16 would be set to 14,
                // with 1 as the least.
                if (!items.empty()) sum += layout_.item(items.front()).gap + layout_.itemColumns(items.front());
            }
            r.columnCount = layout_.columnCount;
            if (sum != layout_.columnCount) {
                r.columnSumFixed = true;
                for (int item : itemsOf(split.cells[limit - 1]))
                    send(countWord(SetWidth, item,
                                   std::max(1, layout_.itemColumns(item) + layout_.columnCount - sum)));
                if (const int s = cellSize(split, limit - 1); s > 0) r.sizes[limit - 1] = s;
            }
            r.testWidths = true;
        }
    }
    // A forced call counts as a change even if no pane moved.
    r.changed = r.changed || forced;
    return r;
}
