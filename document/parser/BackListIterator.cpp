/*
 * Keeps an index into the list, so an empty list gives null at once.
 */
#include "document/parser/BackListIterator.h"

#include "document/parser/BackList.h"

bool BackListIterator::hasMore() const { return position_ < list_.size(); }

CObject* BackListIterator::next() {
    if (!hasMore()) return nullptr;
    return list_.at(position_++);
}
