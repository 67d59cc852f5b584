#include "common/SlabChunks.h"

#include <new>

#include "common/AddressSanitizer.h"
#include "platform/LargeFill.h"

namespace {

// Builds with the address sanitizer take every chunk from the general heap,
// where it sees a write past a chunk's end.
constexpr bool kSlabs = !KVT_ADDRESS_SANITIZER;

}  // namespace

SlabChunks::~SlabChunks() {
    for (void* slab : slabs_) unmapHugeAligned(slab, kSlab);
    for (void* chunk : heapChunks_) ::operator delete(chunk, std::align_val_t{chunk_});
}

void* SlabChunks::take() {
    if (kSlabs && slabUsed_ == kSlab) {
        slabs_.reserve(slabs_.size() + 1);
        if (void* slab = mapHugeAligned(kSlab)) {
            slabs_.push_back(slab);
            slabUsed_ = 0;
        }
    }
    if (slabUsed_ < kSlab) {
        void* chunk = static_cast<char*>(slabs_.back()) + slabUsed_;
        slabUsed_ += chunk_;
        return chunk;
    }
    heapChunks_.reserve(heapChunks_.size() + 1);
    void* chunk = ::operator new(chunk_, std::align_val_t{chunk_});
    heapChunks_.push_back(chunk);
    return chunk;
}
