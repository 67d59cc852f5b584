#pragma once
// A hash over a table of fixed 8-byte keys (one string of slots): a key
// packed into one number is found without a scan of the table.  Where a
// key stands in several slots the first one is kept, as a search from the
// table's start would find it.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

class PackedKeyIndex {
public:
    static constexpr std::size_t kKeySize = 8;

    // The 8 bytes from `key8`, the first lowest.
    static constexpr std::uint64_t pack(const char* key8) {
        if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
            std::uint64_t v;
            std::memcpy(&v, key8, kKeySize);
            return v;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < kKeySize; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(key8[i])) << (8 * i);
        return v;
    }

    // The eight bytes of a word with 'a'..'z' upper-cased; other bytes,
    // those with the high bit set included, stay as they are.
    static constexpr std::uint64_t upperCase(std::uint64_t v) {
        constexpr std::uint64_t ones = ~std::uint64_t{0} / 255;
        const std::uint64_t low7 = v & (ones * 0x7F);
        const std::uint64_t atLeastA = low7 + ones * (0x80 - 'a');
        const std::uint64_t aboveZ = low7 + ones * (0x80 - 'z' - 1);
        const std::uint64_t lower = atLeastA & ~aboveZ & ~v & (ones * 0x80);
        return v ^ (lower >> 2);
    }

    explicit constexpr PackedKeyIndex(std::string_view slots) {
        keys_.fill(0);
        numbers_.fill(-1);
        for (std::size_t at = 0; at + kKeySize <= slots.size(); at += kKeySize) {
            const std::uint64_t key = pack(slots.data() + at);
            std::size_t h = hash(key);
            while (numbers_[h] >= 0 && keys_[h] != key) h = (h + 1) & (kSize - 1);
            if (numbers_[h] < 0) {
                keys_[h] = key;
                numbers_[h] = static_cast<std::int16_t>(at / kKeySize);
            }
        }
    }

    // The slot number of the key, -1 when absent.
    constexpr int find(std::uint64_t key) const {
        for (std::size_t h = hash(key);; h = (h + 1) & (kSize - 1)) {
            if (numbers_[h] < 0) return -1;
            if (keys_[h] == key) return numbers_[h];
        }
    }

private:
    static constexpr std::size_t kSize = 512;  // a power of two, over twice any table here

    static constexpr std::size_t hash(std::uint64_t key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 55); }

    std::array<std::uint64_t, kSize> keys_{};
    std::array<std::int16_t, kSize> numbers_{};
};
