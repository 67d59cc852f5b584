/*
 * Holds the list's less frequent operations: taking an entry out, growing past the first room and
 * making an iterator.
 */
#include "document/parser/BackList.h"

#include "document/parser/BackListIterator.h"

std::unique_ptr<CObject> BackList::remove(const CObject* item) {
    std::uint32_t i = 0;
    while (i < size_ && items_[i].get() != item) ++i;
    if (i == size_) return nullptr;
    std::unique_ptr<CObject> taken = std::move(items_[i]);
    // Closing the gap keeps document order and leaves the last slot null, so destroying it deletes
    // no node.
    for (; i + 1 < size_; ++i) items_[i] = std::move(items_[i + 1]);
    items_[size_ - 1].~Entry();
    --size_;
    return taken;
}

void BackList::growFull() {
    // Doubling needs a capacity above zero, which grow() ensures: 10 becomes 20.
    const std::uint32_t room = capacity_ * 2;
    Entry* moved = TreeAllocator<Entry>().allocate(room);
    for (std::uint32_t i = 0; i < size_; ++i) {
        ::new (static_cast<void*>(moved + i)) Entry(std::move(items_[i]));
        items_[i].~Entry();
    }
    TreeAllocator<Entry>().deallocate(items_, capacity_);
    items_ = moved;
    capacity_ = room;
}

std::unique_ptr<ContainerIterator> BackList::makeIterator() const { return std::make_unique<BackListIterator>(*this); }
