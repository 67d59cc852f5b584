#pragma once
// Fresh memory handed out in chunks of one size, cut from slabs of one huge
// page: memory filled and walked again then costs one fault and one
// translation entry per huge page, not one per small page (on a virtual
// machine, a small-page fault costs as much as filling a few pages).  A
// chunk is aligned to its size.  Where no slab can be mapped (and in builds
// with the address sanitizer), chunks come from the general heap.  Every
// chunk lives as long as its source.

#include <cstddef>
#include <vector>

class SlabChunks {
public:
    static constexpr std::size_t kSlab = std::size_t{2} << 20;

    // `chunkBytes`: a power of two no larger than a slab.
    explicit SlabChunks(std::size_t chunkBytes) : chunk_(chunkBytes) {}
    ~SlabChunks();
    SlabChunks(const SlabChunks&) = delete;
    SlabChunks& operator=(const SlabChunks&) = delete;

    // A chunk never handed out before.
    void* take();

private:
    std::size_t chunk_;
    std::vector<void*> slabs_;
    std::size_t slabUsed_ = kSlab;  // bytes of the last slab cut into chunks
    std::vector<void*> heapChunks_;
};
