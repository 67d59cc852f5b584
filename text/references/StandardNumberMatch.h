#pragma once
#include <cstdint>

// What findStandardNumber found.  Callers zero it before each call.
struct StandardNumberMatch {
    std::int32_t spare = 0;
    std::int32_t prefixIndex = 0;  // 1..84, row of the standard-prefix table
    std::int32_t column = 0;       // 1-based column of the prefix in the whole text
    std::int32_t length = 0;       // from the prefix to the end of the designation
};
