#pragma once
#include <cstddef>
#include <vector>

#include "common/NodePool.h"
#include "common/SRItemInstance.h"

class ItemElement;
class DocMeta;

// The occurrences of one element, or of one paragraph, in the order found.
// The list never deletes its entries by itself; deleteEntries is called by
// whichever side owns them.
class SRItemInstanceList {
public:
    // From the pool of the document trees it is collected from.
    static void* operator new(std::size_t size) { return allocateTreeNode(size); }
    static void operator delete(void* block, std::size_t size) noexcept { releaseTreeNode(block, size); }

    SRItemInstanceList() = default;
    SRItemInstanceList(const SRItemInstanceList&) = delete;
    SRItemInstanceList& operator=(const SRItemInstanceList&) = delete;

    void add(SRItemInstance* occurrence) { items_.push_back(occurrence); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    SRItemInstance* at(std::size_t i) const { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void clear() { items_.clear(); }

    void deleteEntries() {
        for (SRItemInstance* o : items_) delete o;
        items_.clear();
    }

    ItemElement* ownerElement = nullptr;  // element of the first occurrence
    DocMeta* paragraph = nullptr;         // where the list was made; none for copies

private:
    std::vector<SRItemInstance*, TreeAllocator<SRItemInstance*>> items_;
};
