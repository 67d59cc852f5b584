#pragma once
// Memory for the nodes of document trees.  A tree is built and freed whole
// for every section, thousands of small blocks of a few sizes: freed
// blocks are kept on a free list per size and handed out again, so that
// building and freeing a tree does not go through the general heap for
// each of them.  Blocks come from chunks that are kept for the life of the
// program.  One pool per thread (treePool()); a block may be freed on
// another thread than the one it came from.

#include <cstddef>
#include <new>
#include <vector>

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

    // 16-byte aligned room for `size` bytes.
    void* allocate(std::size_t size);
    // Gives back a block of this pool's kind with the size it was asked for.
    void release(void* block, std::size_t size) noexcept;

    // Chunks taken so far (for tests).
    std::size_t chunkCount() const { return chunks_.size(); }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kClasses = kMaxPooled / kGrain;

    FreeBlock* free_[kClasses] = {};
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::vector<void*> chunks_;
};

// The tree nodes' allocation: through the calling thread's pool, or the
// general heap in builds with the address sanitizer, which is to see every
// block come and go.
void* allocateTreeNode(std::size_t size);
void releaseTreeNode(void* block, std::size_t size) noexcept;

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
