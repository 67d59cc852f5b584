#include "common/NodePool.h"

#include <new>

void NodePool::nextChunk() {
    if (chunk_ + 1 < chunks_.size()) {
        ++chunk_;
    } else {
        chunks_.reserve(chunks_.size() + 1);
        void* chunk = chunkSource_.take();
        *static_cast<NodePool**>(chunk) = this;
        chunks_.push_back(chunk);
        chunk_ = chunks_.size() - 1;
    }
    next_ = static_cast<char*>(chunks_[chunk_]) + kChunkHeader;
    end_ = static_cast<char*>(chunks_[chunk_]) + kChunk;
}

// Reached only when the inline path cannot answer: a large or empty
// request, or a full chunk with no free block of the size.
void* NodePool::allocateSlow(std::size_t size) {
    if (size > kMaxPooled) return ::operator new(size);
    if (size == 0) return allocate(1);
    nextChunk();
    return allocate(size);  // a fresh chunk holds the largest block
}

// Reached for null, a large or empty size, or a block of another pool.
void NodePool::releaseSlow(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size > kMaxPooled) {
        ::operator delete(block);
        return;
    }
    // A block of another thread's pool stays out of this one: it could be
    // cut again there once that pool starts over.
    if (ownerOf(block) != this) return;
    release(block, 1);  // size 0: it was cut as the smallest block
}

void NodePool::startOver() noexcept {
    for (FreeBlock*& head : free_) head = nullptr;
    if (chunks_.empty()) return;
    chunk_ = 0;
    next_ = static_cast<char*>(chunks_[0]) + kChunkHeader;
    end_ = static_cast<char*>(chunks_[0]) + kChunk;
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
