#pragma once
// What an element's subtree holds: its privacy marks (the element itself
// excluded) and the references its elements stand for.

#include <cstdint>

struct ElementCounts {
    std::int32_t privateCount = 0;
    std::int32_t publicCount = 0;
    std::int32_t unmarkedCount = 0;
    std::int32_t standardRefCount = 0;
    std::int32_t sectionRefCount = 0;

    friend bool operator==(const ElementCounts&, const ElementCounts&) = default;
};
