#pragma once
// The children of an element, in document order.  The list owns them:
// destroying it deletes every entry.

#include <cstddef>
#include <memory>
#include <vector>

#include "document/CObject.h"
#include "document/ContainerIterator.h"

class BackList {
public:
    // From the tree pool, as the nodes it holds.
    static void* operator new(std::size_t size) { return allocateTreeNode(size); }
    static void operator delete(void* block, std::size_t size) noexcept { releaseTreeNode(block, size); }

    BackList() { items_.reserve(10); }
    BackList(const BackList&) = delete;
    BackList& operator=(const BackList&) = delete;

    void append(std::unique_ptr<CObject> item);
    // Takes the entry out of the list and hands it over; null when it is
    // not there.
    std::unique_ptr<CObject> remove(const CObject* item);

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    CObject* at(std::size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
    CObject* head() const { return items_.empty() ? nullptr : items_.front().get(); }
    CObject* tail() const { return items_.empty() ? nullptr : items_.back().get(); }

    using Items = std::vector<std::unique_ptr<CObject>, TreeAllocator<std::unique_ptr<CObject>>>;
    const Items& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // An iterator positioned at the head.
    std::unique_ptr<ContainerIterator> makeIterator() const;

private:
    Items items_;
};
