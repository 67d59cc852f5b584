/*
 * Works on the text of a header item as a run of cells cut by line breaks: one function tests
 * whether the leading parts fit a width, the other hands out one part per call. Both rest on
 * findBreak, whose last index is inclusive and whose -1 means no break.
 */
#include "text/sectionheader/HeaderCellRuns.h"

namespace {

int findBreak(const Cell* run, int from, int last) {
    for (int i = from; i <= last; ++i)
        if (run[i].ch == kHeaderLineBreak) return i;
    return -1;
}

}  // namespace

int checkFieldWidths(Cell* run, int length, int rows, int width) {
    if (run == nullptr || length <= 0) return 0;
    const int last = length - 1;
    if (findBreak(run, 0, last) < 0) return 0;
    int pos = 0;
    for (int measured = 0; measured < rows; ++measured) {
        const int brk = findBreak(run, pos, last);
        if (brk < 0) return 1;  // the last part is not measured
        if (brk - pos > width) {
            // One wide part gives up all breaks, also those already passed: with width 3, "AB",
            // "CDEF", "G" becomes "AB CDEF G".
            replaceCellChar(run, kHeaderLineBreak, ' ', length);
            return 0;
        }
        pos = brk + 1;
    }
    return 1;
}

int extractNextField(int& end, int& position, int last, char* dest, const Cell* run, int room) {
    end = -1;
    if (run == nullptr || position < 0 || position > last) return 0;
    const int brk = findBreak(run, position, last);
    if (brk < 0) return 0;
    int n = 0;
    for (int i = position; i < brk; ++i) {
        if (n >= room || dest == nullptr) break;
        dest[n++] = static_cast<char>(run[i].ch);
    }
    end = n - 1;
    // Moves past the break even when room cut the copy short, so the rest of that part is skipped.
    position = brk + 1;
    return findBreak(run, position, last) >= 0 ? 1 : 0;
}
