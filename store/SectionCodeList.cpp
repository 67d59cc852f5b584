/*
 * Keeps a capacity-bounded list of section codes whose extra last slot stays kNoSection through
 * filling and sorting.
 */
#include "store/SectionCodeList.h"

#include <algorithm>

int compareSectionCodes(const std::int32_t* a, const std::int32_t* b) {
    // Comparing rather than subtracting avoids signed overflow for codes far apart.
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

SectionCodeList::SectionCodeList(std::uint16_t cap, std::int32_t value)
    : capacity(cap), items(static_cast<std::size_t>(cap) + 1, kNoSection) {
    fill(value);
}

void SectionCodeList::fill(std::int32_t value) {
    // capacity is a public field, so the vector may no longer match it.
    if (items.size() != static_cast<std::size_t>(capacity) + 1) items.resize(static_cast<std::size_t>(capacity) + 1);
    std::fill(items.begin(), items.end() - 1, value);
    items.back() = kNoSection;
}

void SectionCodeList::sort() {
    if (lastIndex < 0) return;
    // Capping at capacity keeps the closing item in place: with capacity 4 and lastIndex 4, only
    // items 0..3 are sorted.
    const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(lastIndex) + 1, capacity);
    const Compare cmp = compare ? compare : compareSectionCodes;
    std::sort(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(end),
              [cmp](const std::int32_t& a, const std::int32_t& b) { return cmp(&a, &b) < 0; });
}
