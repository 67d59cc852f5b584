#pragma once
// One entry of the section filter: an exact section number, or a range of
// numbers (compared byte by byte).  Numbers are written without blanks, at
// most 6 characters.

#include <string>

struct SectionFilterEntry {
    static constexpr int kExact = 0;
    static constexpr int kRange = 1;
    static constexpr std::size_t kMaxNumber = 6;

    int kind = kExact;
    std::string low;
    std::string high;
};
