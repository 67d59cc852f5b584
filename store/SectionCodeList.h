#pragma once
#include <cstdint>
#include <vector>

#include "common/SectionCode.h"

// Orders two list items ascending by value: negative, 0 or positive.
int compareSectionCodes(const std::int32_t* a, const std::int32_t* b);

// The section codes a multi-section operation works on. Items 0..lastIndex
// are meaningful; one more item past the capacity always holds kNoSection.
// Every consumer skips items with bit 15 set.
struct SectionCodeList {
    using Compare = int (*)(const std::int32_t*, const std::int32_t*);

    Compare compare = compareSectionCodes;
    std::uint16_t capacity = 0;
    std::int32_t lastIndex = -1;
    std::vector<std::int32_t> items;  // capacity + 1 entries

    // Every item but the closing one set to `value`; nothing filled yet.
    explicit SectionCodeList(std::uint16_t capacity = 0, std::int32_t value = kNoSection);

    void fill(std::int32_t value);
    // Sorts items 0..lastIndex with the comparison.
    void sort();

    static bool isValidItem(std::int32_t item) { return item >= 0 && (item & kNoSection) == 0; }
};
