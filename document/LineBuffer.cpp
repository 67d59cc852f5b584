#include "document/LineBuffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// Cells of private lines given back, for the next one: a line is made for
// every run formatted apart, and a fresh 1,280-byte block each time costs
// more than the formatting.  They come back blank.
constexpr std::size_t kMaxSpare = 8;

std::vector<std::vector<Cell>>& spareCells() {
    thread_local std::vector<std::vector<Cell>> spare;
    return spare;
}

}  // namespace

LineBuffer::LineBuffer(int capacity) {
    const std::size_t n = static_cast<std::size_t>(std::max(capacity, 1));
    std::vector<std::vector<Cell>>& spare = spareCells();
    if (n == kPrivateCells && !spare.empty()) {
        cells = std::move(spare.back());
        spare.pop_back();
    } else {
        cells.assign(n, Cell{});
    }
}

LineBuffer::~LineBuffer() {
    if (cells.size() != kPrivateCells) return;
    std::vector<std::vector<Cell>>& spare = spareCells();
    if (spare.size() >= kMaxSpare) return;
    clearUsed();
    spare.push_back(std::move(cells));
}

void LineBuffer::clear() {
    used = 0;
    reserved = 0;
    extra.clear();
    std::fill(cells.begin(), cells.end(), Cell{});
}

void LineBuffer::clearUsed() {
    const int n = std::clamp(used, 0, capacity());
    assert(std::all_of(cells.begin() + n, cells.end(), [](const Cell& c) { return c == Cell{}; }));
    // Eight blank cells a step, inline: the cells past `used` are blank
    // already, so a step may run past it as far as the capacity.
    static constexpr Cell kEight[8] = {};
    Cell* const c = cells.data();
    const int steps = std::min(n + 7, capacity()) / 8;
    for (int i = 0; i < steps; ++i) std::memcpy(static_cast<void*>(c + 8 * i), kEight, sizeof kEight);
    for (int i = 8 * steps; i < n; ++i) c[i] = Cell{};
    used = 0;
    reserved = 0;
    extra.clear();
}
