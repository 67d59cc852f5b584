#pragma once
// Where a paragraph-family element stands in its section's outline: the
// PART number and the element's index at each depth below it.  Each
// paragraph copies its parent's record and adds its own level.

#include <array>
#include <cstdint>

struct NumberingRecord {
    static constexpr int kNumbers = 10;
    static constexpr int kMaxDepth = kNumbers - 1;

    // 0 while reading; the flat outputs put their flat kind here.
    std::int32_t kind = 0;
    // -1 in the record a section content prepares; PART 0, paragraph 1,
    // subparagraph 2 ...
    std::int32_t depth = -1;
    // numbers[0] the PART number (0 for a note directly in the section);
    // numbers[d] the index among counted siblings at depth d (0 for notes).
    std::array<std::int32_t, kNumbers> numbers{};

    // The number at a depth; 0 outside the record.
    std::int32_t at(int d) const { return d >= 0 && d < kNumbers ? numbers[static_cast<std::size_t>(d)] : 0; }
    // The element's own index (numbers[depth]).
    std::int32_t own() const { return at(depth); }
};
