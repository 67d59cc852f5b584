/*
 * Sizes a heap block through one static function, which the constructor calls directly and also
 * stores in the block, so a holder of the handle can resize it.
 */
#include "platform/MemoryBlock.h"

#include <cstdlib>
#include <cstring>

MemoryBlock::MemoryBlock(std::size_t size) {
    block_.resize = &MemoryBlock::resizeBlock;
    resizeBlock(&block_, size);
}

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept : block_(other.block_) {
    other.block_.data = nullptr;
    other.block_.size = 0;
}

MemoryBlock::~MemoryBlock() { std::free(block_.data); }

MemoryBlock MemoryBlock::fromString(std::string_view text) {
    MemoryBlock b(text.size() + 1);
    if (b.data() && !text.empty()) std::memcpy(b.data(), text.data(), text.size());
    return b;
}

int MemoryBlock::resizeBlock(KvtMemBlock* block, std::size_t size) {
    if (!block) return -1;
    // Never zero bytes: a live block always has an address.
    void* p = std::realloc(block->data, size ? size : 1);
    if (!p) return -1;
    // Only the grown tail is cleared: from 4 to 10 bytes, bytes 4 to 9 become zero. fromString()
    // gets its terminator this way.
    if (size > block->size) std::memset(static_cast<char*>(p) + block->size, 0, size - block->size);
    block->data = p;
    block->size = size;
    return 0;
}
