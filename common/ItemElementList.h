#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/NodePool.h"

// The collected elements of one section, in the order first found.  Whether
// the list deletes its elements, and whether those elements then delete
// their occurrences, is set by the list's creator through the two flags.
template <class T>
class ItemElementList {
public:
    ItemElementList() = default;
    virtual ~ItemElementList() {
        if (ownsElements) {
            for (T* e : elements_) {
                // Occurrences shared with paragraph lists must survive.
                if (!elementsOwnOccurrences) e->ownsOccurrences = 0;
                delete e;
            }
        }
    }
    ItemElementList(const ItemElementList&) = delete;
    ItemElementList& operator=(const ItemElementList&) = delete;

    virtual void add(T* element) { elements_.push_back(element); }

    std::size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    T* at(std::size_t i) const { return elements_[i]; }
    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }
    // Forgets the elements without deleting them.
    void clear() { elements_.clear(); }

    std::int32_t ownsElements = 0;
    std::int32_t elementsOwnOccurrences = 0;

private:
    std::vector<T*, TreeAllocator<T*>> elements_;
};
