/*
 * Hands out small blocks by size class, first from the class's free list, then by cutting the
 * current chunk from `next_` towards `end_`; sizes above kMaxPooled go to the general heap. When
 * the live count falls to 0, the chunks are kept and cut again from the first one.
 */
#include "document/NodePool.h"

#include <new>

namespace {

// Classes step by 16 bytes: sizes 1 to 16 give 0, 17 gives 1, and size 0 shares class 0.
std::size_t sizeClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / NodePool::kGrain; }

constexpr std::align_val_t kChunkAlignment{NodePool::kChunk};

}  // namespace

NodePool::~NodePool() {
    for (void* chunk : chunks_) ::operator delete(chunk, kChunkAlignment);
}

void NodePool::nextChunk() {
    if (chunk_ + 1 < chunks_.size()) {
        ++chunk_;
    } else {
        // Room is reserved first, so that `push_back` cannot throw and leak the new chunk.
        chunks_.reserve(chunks_.size() + 1);
        void* chunk = ::operator new(kChunk, kChunkAlignment);
        *static_cast<NodePool**>(chunk) = this;
        chunks_.push_back(chunk);
        chunk_ = chunks_.size() - 1;
    }
    next_ = static_cast<char*>(chunks_[chunk_]) + kChunkHeader;
    end_ = static_cast<char*>(chunks_[chunk_]) + kChunk;
}

void* NodePool::allocateSlow(std::size_t size) {
    if (size > kMaxPooled) return ::operator new(size);
    const std::size_t c = sizeClass(size);
    if (FreeBlock* block = free_[c]) {
        free_[c] = block->next;
        ++live_;
        return block;
    }
    const std::size_t bytes = (c + 1) * kGrain;
    // Whatever is left of the current chunk stays uncut when the block does not fit.
    if (static_cast<std::size_t>(end_ - next_) < bytes) nextChunk();
    void* block = next_;
    next_ += bytes;
    ++live_;
    return block;
}

void NodePool::releaseSlow(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size > kMaxPooled) {
        ::operator delete(block);
        return;
    }
    // A block of another thread's pool stays out of this one: it could be
    // cut again there once that pool starts over.
    if (ownerOf(block) != this) return;
    if (--live_ == 0) {
        startOver();
        return;
    }
    const std::size_t c = sizeClass(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_[c];
    free_[c] = b;
}

// The free lists must be emptied because their blocks lie in memory about to be cut again;
// nextChunk then reuses the later chunks before it allocates.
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
