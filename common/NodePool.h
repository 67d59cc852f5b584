#pragma once
// Memory for the nodes of document trees and for what a read collects from
// them (referenced sections, designations and their occurrences).  A tree
// is built and freed whole for every section, thousands of small blocks of
// a few sizes.  Blocks are
// cut one after another from chunks kept for the life of the program;
// freed blocks go on a free list per size and are handed out again.  When
// every block of a pool is back (a section's tree freed whole), the pool
// starts over at its first chunk: the next tree is laid out in the order
// it is built, with no free list to follow through cold memory.  One pool
// per thread (nodepool_detail::pool()).  A block freed on another thread
// than the one it came from is not used again (its pool then no longer
// starts over).

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "common/AddressSanitizer.h"
#include "common/SlabChunks.h"

// Builds with the address sanitizer take every node from the general heap,
// so that it sees each block come and go.
#if KVT_ADDRESS_SANITIZER
#define KVT_TREE_POOL 0
#endif
#ifndef KVT_TREE_POOL
#define KVT_TREE_POOL 1
#endif

class NodePool {
public:
    // Sizes above this come from the general heap.
    static constexpr std::size_t kMaxPooled = 1024;
    static constexpr std::size_t kGrain = 16;
    // Chunks are aligned to their size; each starts with its pool's address.
    static constexpr std::size_t kChunk = 64 * 1024;
    static constexpr std::size_t kChunkHeader = 16;
    // Chunks are cut from slabs of one huge page: a tree built, walked for
    // its output and walked again when it is freed then costs one fault
    // and one translation entry, not one per small page.
    static constexpr std::size_t kSlab = SlabChunks::kSlab;

    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // 16-byte aligned room for `size` bytes.  Inline: a tree takes and gives
    // back hundreds of thousands of blocks.
    [[gnu::always_inline]] void* allocate(std::size_t size) {
        // Size 0 wraps around and takes the slow way.
        if (size - 1 < kMaxPooled) {
            const std::size_t c = (size - 1) / kGrain;
            FreeBlock*& head = free_[c];
            if (FreeBlock* block = head) {
                head = block->next;
                // The next block of this size is handed out some tokens
                // later: its link (read then) is fetched now, not waited for.
                __builtin_prefetch(head, 1);
                ++live_;
                return block;
            }
            const std::size_t bytes = (c + 1) * kGrain;
            if (static_cast<std::size_t>(end_ - next_) >= bytes) {
                void* block = next_;
                next_ += bytes;
                ++live_;
                return block;
            }
        }
        return allocateSlow(size);
    }
    // Gives back a block of this pool's kind with the size it was asked for.
    [[gnu::always_inline]] void release(void* block, std::size_t size) noexcept {
        if (block != nullptr && size - 1 < kMaxPooled && ownerOf(block) == this) {
            if (--live_ == 0) [[unlikely]] {
                startOver();
                return;
            }
            FreeBlock*& head = free_[(size - 1) / kGrain];
            auto* b = static_cast<FreeBlock*>(block);
            b->next = head;
            head = b;
            return;
        }
        releaseSlow(block, size);
    }

    // Chunks taken so far (for tests).
    std::size_t chunkCount() const { return chunks_.size(); }
    // Blocks handed out and not given back (for tests).
    std::size_t liveCount() const { return live_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kClasses = kMaxPooled / kGrain;

    static NodePool* ownerOf(const void* block) {
        const auto chunk = reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t{kChunk - 1};
        return *reinterpret_cast<NodePool* const*>(chunk);
    }
    // Out of line, so that the inline paths stay small enough to be inlined
    // into every node's constructor and destructor.
    [[gnu::noinline]] void* allocateSlow(std::size_t size);
    [[gnu::noinline]] void releaseSlow(void* block, std::size_t size) noexcept;
    // Every block is back: empty free lists, cutting from the first chunk.
    [[gnu::noinline]] void startOver() noexcept;
    // Cutting goes on in the next chunk, a new one after the last.
    void nextChunk();

    FreeBlock* free_[kClasses] = {};
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t live_ = 0;
    std::size_t chunk_ = 0;  // index of the chunk blocks are cut from
    std::vector<void*> chunks_;
    SlabChunks chunkSource_{kChunk};
};

#if KVT_TREE_POOL
namespace nodepool_detail {
// The calling thread's pool, made on first use and never destroyed: trees
// held by objects with static storage may be freed after the thread's own
// objects are gone.  A plain thread variable: no initialisation check on
// every access.
extern __thread NodePool* threadPool;
[[gnu::noinline]] NodePool* makeThreadPool();

inline NodePool& pool() {
    NodePool* p = threadPool;
    if (p == nullptr) [[unlikely]]
        p = makeThreadPool();
    return *p;
}
}  // namespace nodepool_detail

// The tree nodes' allocation: through the calling thread's pool.
[[gnu::always_inline]] inline void* allocateTreeNode(std::size_t size) { return nodepool_detail::pool().allocate(size); }
[[gnu::always_inline]] inline void releaseTreeNode(void* block, std::size_t size) noexcept {
    nodepool_detail::pool().release(block, size);
}
#else
// The general heap, under the address sanitizer.
inline void* allocateTreeNode(std::size_t size) { return ::operator new(size); }
inline void releaseTreeNode(void* block, std::size_t) noexcept { ::operator delete(block); }
#endif
// For the containers inside tree nodes (child lists, texts, attributes).
template <class T>
struct TreeAllocator {
    using value_type = T;

    TreeAllocator() = default;
    template <class U>
    TreeAllocator(const TreeAllocator<U>&) noexcept {}

    // Inline at every use: child lists grow once per element built.
    [[gnu::always_inline]] T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateTreeNode(n * sizeof(T)));
    }
    [[gnu::always_inline]] void deallocate(T* p, std::size_t n) noexcept { releaseTreeNode(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const TreeAllocator<U>&) const noexcept {
        return true;
    }
};

// A vector of a tree node's own, from the same pool.
template <class T>
using TreeVector = std::vector<T, TreeAllocator<T>>;
