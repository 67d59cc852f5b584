#pragma once
// The children of an element, in document order.  The list owns them:
// destroying it deletes every entry.

#include <cstddef>
#include <cstdint>
#include <new>
#include <memory>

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

    // Inline in every reading loop, whatever else the build inlines.
    [[gnu::always_inline]] void append(std::unique_ptr<CObject> item) {
        if (!item) return;
        if (size_ == capacity_) grow();
        ::new (static_cast<void*>(items_ + size_)) Entry(std::move(item));
        ++size_;
    }
    // Deletes every entry, in order, and gives back the room.  A tree is
    // freed whole after its output, cold in the cache: the entries are
    // fetched all at once before they are deleted one by one.
    void clear() {
        if (items_ == nullptr) return;
        for (std::uint32_t i = 0; i < size_; ++i) __builtin_prefetch(items_[i].get());
        for (std::uint32_t i = 0; i < size_; ++i) items_[i].~Entry();
        TreeAllocator<Entry>().deallocate(items_, capacity_);
        items_ = nullptr;
        size_ = 0;
        capacity_ = 0;
    }
    // Takes the entry out of the list and hands it over; null when it is
    // not there.
    std::unique_ptr<CObject> remove(const CObject* item);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    CObject* at(std::size_t i) const { return i < size_ ? items_[i].get() : nullptr; }
    CObject* head() const { return size_ == 0 ? nullptr : items_[0].get(); }
    CObject* tail() const { return size_ == 0 ? nullptr : items_[size_ - 1].get(); }

    using Entry = std::unique_ptr<CObject>;
    const Entry* begin() const { return items_; }
    const Entry* end() const { return items_ + size_; }

    // An iterator positioned at the head.
    std::unique_ptr<ContainerIterator> makeIterator() const;

private:
    // Room for ten from the first entry (most elements hold a few), then
    // twice as much each time.  Made with the plain array of the tree pool:
    // the first entry is most of the lists a tree has.
    static constexpr std::uint32_t kFirstRoom = 10;
    void grow() {
        if (capacity_ == 0) {
            items_ = TreeAllocator<Entry>().allocate(kFirstRoom);
            capacity_ = kFirstRoom;
            return;
        }
        growFull();
    }
    [[gnu::noinline]] void growFull();

    Entry* items_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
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
