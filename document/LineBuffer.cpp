#include "document/LineBuffer.h"

#include <algorithm>

LineBuffer::LineBuffer(int capacity) : cells(static_cast<std::size_t>(std::max(capacity, 1))) {}

void LineBuffer::clear() {
    used = 0;
    reserved = 0;
    extra.clear();
    std::fill(cells.begin(), cells.end(), Cell{});
}
