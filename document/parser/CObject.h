#pragma once
// Common base of everything a document tree holds: the character data runs
// (`Text`) and the elements (`Tag`).  It names the run-time class, which the
// trace dump prints, and lets an owning list delete its entries through one
// virtual destructor.

#include <cstddef>

#include "common/NodePool.h"

class CObject {
public:
    // Nodes come from the tree pool: a tree is built and freed whole for
    // every section.
    // Inline: a call per node would cost more than the pool's own path.
    [[gnu::always_inline]] static void* operator new(std::size_t size) { return allocateTreeNode(size); }
    static void operator delete(void* block, std::size_t size) noexcept { releaseTreeNode(block, size); }

    // What a tree node is, told without a run-time type search: the tree
    // walks ask it for every node (see asText and asTag).
    enum class NodeKind : unsigned char { Other, Text, Tag };

    virtual ~CObject() = default;

    NodeKind nodeKind() const { return nodeKind_; }

    // The class name as the trace dump shows it ("Tag", "Text", "Para" ...).
    virtual const char* className() const = 0;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;

    NodeKind nodeKind_ = NodeKind::Other;
};
