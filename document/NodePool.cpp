#include "document/NodePool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KVT_TREE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVT_TREE_POOL 0
#endif
#endif
#ifndef KVT_TREE_POOL
#define KVT_TREE_POOL 1
#endif

namespace {

std::size_t sizeClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / NodePool::kGrain; }

}  // namespace

NodePool::~NodePool() {
    for (void* chunk : chunks_) ::operator delete(chunk);
}

void* NodePool::allocate(std::size_t size) {
    if (size > kMaxPooled) return ::operator new(size);
    const std::size_t c = sizeClass(size);
    if (FreeBlock* block = free_[c]) {
        free_[c] = block->next;
        return block;
    }
    const std::size_t bytes = (c + 1) * kGrain;
    if (static_cast<std::size_t>(end_ - next_) < bytes) {
        chunks_.reserve(chunks_.size() + 1);
        next_ = static_cast<char*>(::operator new(kChunk));
        end_ = next_ + kChunk;
        chunks_.push_back(next_);
    }
    void* block = next_;
    next_ += bytes;
    return block;
}

void NodePool::release(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size > kMaxPooled) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = sizeClass(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_[c];
    free_[c] = b;
}

#if KVT_TREE_POOL

namespace {

// Never destroyed: trees held by objects with static storage may be freed
// after the thread's own objects are gone.  Its chunks stay reachable.
NodePool& threadPool() {
    thread_local NodePool* pool = new NodePool;
    return *pool;
}

}  // namespace

void* allocateTreeNode(std::size_t size) { return threadPool().allocate(size); }
void releaseTreeNode(void* block, std::size_t size) noexcept { threadPool().release(block, size); }

#else

void* allocateTreeNode(std::size_t size) { return ::operator new(size); }
void releaseTreeNode(void* block, std::size_t) noexcept { ::operator delete(block); }

#endif
