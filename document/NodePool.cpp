#include "document/NodePool.h"

#include <new>

namespace {

std::size_t sizeClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / NodePool::kGrain; }

}  // namespace

NodePool::~NodePool() {
    for (void* chunk : chunks_) ::operator delete(chunk);
}

void* NodePool::allocateSlow(std::size_t size) {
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

void NodePool::releaseSlow(void* block, std::size_t size) noexcept {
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

namespace nodepool_detail {

__thread NodePool* threadPool = nullptr;

NodePool* makeThreadPool() {
    // Its chunks stay reachable through the pointer.
    threadPool = new NodePool;
    return threadPool;
}

}  // namespace nodepool_detail

#endif
