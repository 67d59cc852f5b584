#pragma once
// Walks the entries of a container in order.

class CObject;

class ContainerIterator {
public:
    virtual ~ContainerIterator() = default;
    virtual bool hasMore() const = 0;
    // The entry at the position, then advances; null past the end.
    virtual CObject* next() = 0;
};
