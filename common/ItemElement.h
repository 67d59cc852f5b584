#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/NodePool.h"
#include "common/SRItemInstanceList.h"

// One collected item (a referenced section or a standard designation) with
// the occurrences found for it.
class ItemElement {
public:
    // From the pool of the document trees it is collected from.
    static void* operator new(std::size_t size) { return allocateTreeNode(size); }
    static void operator delete(void* block, std::size_t size) noexcept { releaseTreeNode(block, size); }

    static constexpr int kBase = 1;
    static constexpr int kReferenceID = 2;
    static constexpr int kStandardNo = 3;
    static constexpr int kStandSummary = 5;

    ItemElement() = default;
    virtual ~ItemElement();
    ItemElement(const ItemElement&) = delete;
    ItemElement& operator=(const ItemElement&) = delete;

    virtual ItemElement& assign(const ItemElement& other);
    virtual int elementKind() const { return kBase; }
    // Deep copy of the common part: counters and occurrences, not the
    // ownership flag.
    virtual void copyFrom(const ItemElement& other);
    virtual std::string key() const { return {}; }

    // The element's occurrence list, made on first use.
    SRItemInstanceList& occurrenceList();

    // Occurrences recorded.  Kept in an int: a byte wraps after 255.
    int count = 0;
    std::uint8_t marks = 0;  // 1: number replaced, 2: title replaced
    std::int32_t inPartOne = 0;
    std::int32_t ownsOccurrences = 1;
    std::unique_ptr<SRItemInstanceList> occurrences;
};
