#pragma once
// Memory for the nodes of document trees.  A tree is built and freed whole
// for every section, thousands of small blocks of a few sizes: freed
// blocks are kept on a free list per size and handed out again, so that
// building and freeing a tree does not go through the general heap for
// each of them.  Blocks come from chunks that are kept for the life of the
// program.  One pool per thread (nodepool_detail::pool()); a block may be freed on
// another thread than the one it came from.

#include <cstddef>
#include <new>
#include <vector>

// Builds with the address sanitizer take every node from the general heap,
// so that it sees each block come and go.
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

class NodePool {
public:
    // Sizes above this come from the general heap.
    static constexpr std::size_t kMaxPooled = 1024;
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kChunk = 64 * 1024;

    NodePool() = default;
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // 16-byte aligned room for `size` bytes.  Inline: a tree takes and gives
    // back hundreds of thousands of blocks, nearly all from a free list.
    void* allocate(std::size_t size) {
        // Size 0 wraps around and takes the slow way.
        if (size - 1 < kMaxPooled) {
            FreeBlock*& head = free_[(size - 1) / kGrain];
            if (FreeBlock* block = head) {
                head = block->next;
                // The next block of this size is handed out some tokens
                // later: its link (read then) is fetched now, not waited for.
                __builtin_prefetch(head, 1);
                return block;
            }
        }
        return allocateSlow(size);
    }
    // Gives back a block of this pool's kind with the size it was asked for.
    void release(void* block, std::size_t size) noexcept {
        if (block != nullptr && size - 1 < kMaxPooled) {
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

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kClasses = kMaxPooled / kGrain;

    void* allocateSlow(std::size_t size);
    void releaseSlow(void* block, std::size_t size) noexcept;

    FreeBlock* free_[kClasses] = {};
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::vector<void*> chunks_;
};

#if KVT_TREE_POOL
namespace nodepool_detail {
// The calling thread's pool, made on first use and never destroyed: trees
// held by objects with static storage may be freed after the thread's own
// objects are gone.  A plain thread variable: no initialisation check on
// every access.
extern __thread NodePool* threadPool;
NodePool* makeThreadPool();

inline NodePool& pool() {
    NodePool* p = threadPool;
    if (p == nullptr) [[unlikely]]
        p = makeThreadPool();
    return *p;
}
}  // namespace nodepool_detail

// The tree nodes' allocation: through the calling thread's pool.
inline void* allocateTreeNode(std::size_t size) { return nodepool_detail::pool().allocate(size); }
inline void releaseTreeNode(void* block, std::size_t size) noexcept { nodepool_detail::pool().release(block, size); }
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

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateTreeNode(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { releaseTreeNode(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const TreeAllocator<U>&) const noexcept {
        return true;
    }
};
