#pragma once
#include <cstddef>

#include "common/NodePool.h"

// One occurrence of a collected item in a paragraph.  The same occurrence
// object stands in its element's list and in its paragraph's list; whoever
// the lists' creator names as owner deletes it.
class SRItemInstance {
public:
    // From the pool of the document trees it is collected from.
    static void* operator new(std::size_t size) { return allocateTreeNode(size); }
    static void operator delete(void* block, std::size_t size) noexcept { releaseTreeNode(block, size); }

    static constexpr int kSectionReference = 7;
    static constexpr int kStandardNumber = 8;

    virtual ~SRItemInstance() = default;
    virtual int instanceKind() const = 0;
};
