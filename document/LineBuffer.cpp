#include "document/LineBuffer.h"

#include <algorithm>
#include <array>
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
    // Copied from blank cells: faster than filling two-byte cells one by one.
    static const std::array<Cell, kPrivateCells> blanks{};
    const int n = std::clamp(used, 0, capacity());
    assert(std::all_of(cells.begin() + n, cells.end(), [](const Cell& c) { return c == Cell{}; }));
    for (int at = 0; at < n; at += kPrivateCells) {
        std::memcpy(cells.data() + at, blanks.data(), static_cast<std::size_t>(std::min(n - at, kPrivateCells)) * sizeof(Cell));
    }
    used = 0;
    reserved = 0;
    extra.clear();
}
