#include "document/formatter/LineBuffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// Cells of private lines given back, for the next one: a line is made for
// every run formatted apart, and a fresh 1,280-byte block each time costs
// more than the formatting.  They come back blank.
constexpr std::size_t kMaxSpare = 8;

// The pool dies with its thread, before the program's static objects: a
// line destroyed after it (one a static object still holds at exit) frees
// its cells instead of giving them back.  The flag is trivially destroyed,
// so it can still be read then.
thread_local bool spareGone = false;

struct SparePool {
    std::vector<std::vector<Cell>> cells;
    ~SparePool() { spareGone = true; }
};

std::vector<std::vector<Cell>>* spareCells() {
    if (spareGone) return nullptr;
    thread_local SparePool pool;
    return &pool.cells;
}

}  // namespace

LineBuffer::LineBuffer(int capacity) {
    const std::size_t n = static_cast<std::size_t>(std::max(capacity, 1));
    std::vector<std::vector<Cell>>* spare = n == kPrivateCells ? spareCells() : nullptr;
    if (spare && !spare->empty()) {
        cells = std::move(spare->back());
        spare->pop_back();
    } else {
        cells.assign(n, Cell{});
    }
}

LineBuffer::~LineBuffer() {
    if (cells.size() != kPrivateCells) return;
    std::vector<std::vector<Cell>>* spare = spareCells();
    if (!spare || spare->size() >= kMaxSpare) return;
    clearUsed();
    spare->push_back(std::move(cells));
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
