/*
 * Walks a list by index in document order and gives null past the end.
 */
#include "document/BackListIterator.h"

#include "document/BackList.h"

bool BackListIterator::hasMore() const { return position_ < list_.size(); }

CObject* BackListIterator::next() {
    if (!hasMore()) return nullptr;
    return list_.at(position_++);
}
