#pragma once
// Owner of one KvtMemBlock handed to converter plug-ins.

#include <cstddef>
#include <string_view>

#include "platform/ConverterAbi.h"

class MemoryBlock {
public:
    explicit MemoryBlock(std::size_t size = 0);
    ~MemoryBlock();
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;

    // A block holding the text and a terminating zero.
    static MemoryBlock fromString(std::string_view text);
    MemoryBlock(MemoryBlock&& other) noexcept;

    KvtMemHandle handle() { return &block_; }
    char* data() { return static_cast<char*>(block_.data); }
    std::size_t size() const { return block_.size; }
    bool locked() const { return block_.lockCount > 0; }

private:
    static int resizeBlock(KvtMemBlock* block, std::size_t size);
    KvtMemBlock block_{};
};
