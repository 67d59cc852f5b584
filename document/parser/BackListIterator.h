#pragma once
// Walks a BackList from its head.  The list must not change meanwhile.

#include <cstddef>

#include "document/parser/ContainerIterator.h"

class BackList;

class BackListIterator : public ContainerIterator {
public:
    explicit BackListIterator(const BackList& list) : list_(list) {}

    bool hasMore() const override;
    CObject* next() override;

private:
    const BackList& list_;
    std::size_t position_ = 0;
};
