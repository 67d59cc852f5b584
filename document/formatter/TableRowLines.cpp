#include "document/formatter/TableRowLines.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void TableRowLines::blankLine(char* line) {
#if defined(__SSE2__)
    static_assert(TableRowLines::kLineChars >= 16);
    const __m128i blanks = _mm_set1_epi8(' ');
    for (int i = 0; i + 16 <= TableRowLines::kLineChars; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), blanks);
        __asm__("");  // keeps the compiler from turning the loop back into a memset call
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + TableRowLines::kLineChars - 16), blanks);
#else
    std::fill_n(line, TableRowLines::kLineChars, ' ');
#endif
}

std::string* TableRowLines::addLine(int i) {
    if (i < 0) return nullptr;
    while (count_ <= i) {
        if (static_cast<std::size_t>(count_) < lines_.size()) {
            reuseLine(count_);
            continue;
        }
        lines_.emplace_back(static_cast<std::size_t>(kLineChars), ' ');
        ends_.push_back(0);
        ++count_;
    }
    touched_ = std::max(touched_, count_);
    return &lines_[static_cast<std::size_t>(i)];
}

void TableRowLines::reset() {
    // Lines past the touched ones are blank since the last reset: a table
    // with one very tall row leaves no cost to the tables after it.
    for (int i = 0; i < touched_; ++i) std::fill_n(lines_[static_cast<std::size_t>(i)].begin(), extent_, ' ');
    count_ = 0;
    touched_ = 0;
    extent_ = 0;
}

bool TableRowLines::write(int i, int from, int to, std::string_view chars) {
    std::string* l = line(i);
    if (!l) return false;
    from = std::max(from, 0);
    to = std::min(to, kLineChars - 1);
    const int end = std::min(to + 1, from + static_cast<int>(chars.size()));
    wrote(end);
    if (end > from) wroteLine(i, end);
    for (int k = 0; from + k <= to && k < static_cast<int>(chars.size()); ++k)
        (*l)[static_cast<std::size_t>(from + k)] = chars[static_cast<std::size_t>(k)];
    return true;
}
