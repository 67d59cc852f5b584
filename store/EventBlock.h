#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// A 976-byte event block ("EVT"). The store keeps the chain but never fills
// entries: a project holds one empty block at offset 672.
struct EventBlock {
    static constexpr std::size_t kSize = 976;
    static constexpr std::uint32_t kFirstOffset = 672;
    static constexpr std::uint8_t kEntries = 24;

    std::int32_t link = 0;       // distance to the next block of the chain; 0 last
    std::uint8_t used = 0;       // entries used (kEntries = full)
    std::uint8_t full = 0;
    std::uint16_t reserved14 = 0;
    std::array<std::uint8_t, kEntries * 8> shortEntries{};
    std::array<std::uint8_t, kEntries * 32> longEntries{};

    // An empty block: all zero.
    void setDefaults() { *this = EventBlock{}; }

    bool isFull() const { return used >= kEntries || full != 0; }

    // 0, or rc::NOT_PROJECT_FILE when the head is not an event block's;
    // the block is left unchanged on failure.
    int readFrom(const std::uint8_t* bytes);  // 976 bytes
    void writeTo(std::uint8_t* bytes) const;  // 976 bytes

    bool operator==(const EventBlock&) const = default;
};
