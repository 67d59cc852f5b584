#pragma once
#include <cstdint>
#include <list>
#include <memory>

#include "text/ItemElement.h"

// Summary of the references of one language of a section: elements sorted
// by key (owned) and two occurrence counters.
class SRSummary {
public:
    SRSummary() = default;
    virtual ~SRSummary() = default;
    SRSummary(const SRSummary&) = delete;
    SRSummary& operator=(const SRSummary&) = delete;

    std::int32_t partOneCount = 0;  // elements first met in PART 1
    std::int32_t otherCount = 0;    // all further occurrences
    std::list<std::unique_ptr<ItemElement>> elements;
};
