#pragma once
#include <cstdint>
#include <list>
#include <memory>

#include "common/ItemElement.h"

// Summary of the references of one language of a section: elements sorted
// by key (owned) and two occurrence counters.
class SRSummary {
public:
    SRSummary() = default;
    virtual ~SRSummary() = default;
    SRSummary(const SRSummary&) = delete;
    SRSummary& operator=(const SRSummary&) = delete;

    // Becomes a copy of `other`: both counters, and a deep copy (with
    // occurrences) of each section-reference and standards element; other
    // kinds are left out.
    virtual void copyFrom(const SRSummary& other);
    // Zero counters, no elements.
    void clear();

    std::int32_t partOneCount = 0;  // elements first met in PART 1
    std::int32_t otherCount = 0;    // all further occurrences
    std::list<std::unique_ptr<ItemElement>> elements;
};
