#pragma once
// The children of an element, in document order.  The list owns them:
// destroying it deletes every entry.

#include <cstddef>
#include <memory>
#include <vector>

#include "document/parser/CObject.h"
#include "document/parser/ContainerIterator.h"

class BackList {
public:
    // From the tree pool, as the nodes it holds.
    static void* operator new(std::size_t size) { return allocateTreeNode(size); }
    static void operator delete(void* block, std::size_t size) noexcept { releaseTreeNode(block, size); }

    BackList() = default;
    ~BackList() { clear(); }
    BackList(const BackList&) = delete;
    BackList& operator=(const BackList&) = delete;

    void append(std::unique_ptr<CObject> item) {
        if (!item) return;
        // Room for ten from the first entry: most elements hold a few.
        if (items_.capacity() == 0) items_.reserve(kFirstRoom);
        items_.push_back(std::move(item));
    }
    // Deletes every entry, in order.  A tree is freed whole after its
    // output, cold in the cache: the entries are fetched all at once before
    // they are deleted one by one.
    void clear() {
        for (const auto& item : items_) __builtin_prefetch(item.get());
        items_.clear();
    }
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
    static constexpr std::size_t kFirstRoom = 10;

    Items items_;
};

// An element's children, held in the element itself: no list of its own
// to allocate and free per element.  Used as the owning pointer it stands
// for: null (false) until made, reset() deletes the entries and makes it
// null again.
class ChildList {
public:
    explicit operator bool() const { return present_; }
    BackList* get() const { return present_ ? &list_ : nullptr; }
    BackList& operator*() const { return list_; }
    BackList* operator->() const { return &list_; }

    // The list, made present when it was not.
    BackList& make() {
        present_ = true;
        return list_;
    }
    void reset() {
        list_.clear();
        present_ = false;
    }

private:
    // Handed out as the non-const list an owning pointer would give.
    mutable BackList list_;
    bool present_ = false;
};
