#pragma once
// The two string pools in which the parser keeps attribute names and values
// while an element is read.  An entry is a length mark followed by its
// characters (a name: one byte holding the length; a value: '0' + length);
// a handle is 1 + the offset of that mark, so the text starts at `handle`
// and handle 0 means "none".  Equal texts share one entry, and a text found
// inside a longer entry may be handed out from there.

#include <cstddef>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class StringPools {
public:
    static constexpr std::size_t kNameAreaSize = 2008;   // entries + final zero byte
    static constexpr std::size_t kValueAreaSize = 62001;
    static constexpr std::size_t kMaxNameLength = 255;
    static constexpr std::size_t kMaxValueLength = 255 - '0';

    StringPools();

    std::size_t nameAreaUsed() const { return names_.size(); }
    std::size_t valueAreaUsed() const { return values_.size(); }

    // Text of a handle; empty for handle 0 or one outside the area.
    std::string_view name(int handle) const { return text(names_, handle, 0); }
    std::string_view value(int handle) const { return text(values_, handle, '0'); }

private:
    friend int internName(StringPools& pools, std::string_view name);
    friend int internValue(StringPools& pools, std::string_view value);
    friend void resetStringPools(StringPools& pools);

    // Inline: asked for every attribute of every element looked at.
    static std::string_view text(const std::string& area, int handle, char lengthBase) {
        if (handle < 1 || static_cast<std::size_t>(handle) > area.size()) return {};
        const std::size_t start = static_cast<std::size_t>(handle);
        const int length = static_cast<unsigned char>(area[start - 1]) - static_cast<unsigned char>(lengthBase);
        if (length < 0 || start + static_cast<std::size_t>(length) > area.size()) return {};
        return std::string_view(area.data() + start, static_cast<std::size_t>(length));
    }
    // The first place of each text looked up lately, by a hash of the text:
    // an element's attributes repeat the same few names and values.  A
    // slot's handle is checked against the area before it is used; the
    // first place of a text stays first while the area only grows.
    struct Recent {
        static constexpr std::size_t kSlots = 1024;
        std::array<std::uint32_t, kSlots> handles{};
        bool used = false;
        void clear() {
            if (used) handles.fill(0);
            used = false;
        }
    };
    // Which runs of four bytes the area holds, by a hash: a text with one
    // run the area lacks is not in it, without looking through the area
    // (most texts not yet in a pool are new values, such as references).
    struct Quads {
        static constexpr std::size_t kBits = std::size_t{1} << 16;
        std::array<std::uint64_t, kBits / 64> bits{};
        bool used = false;
        static std::uint32_t bitOf(const char* p) {
            std::uint32_t v = 0;
            std::memcpy(&v, p, 4);
            return (v * 2654435761u) >> 16;
        }
        void add(const char* p) {
            const std::uint32_t b = bitOf(p);
            bits[b >> 6] |= std::uint64_t{1} << (b & 63);
            used = true;
        }
        bool has(const char* p) const {
            const std::uint32_t b = bitOf(p);
            return (bits[b >> 6] >> (b & 63)) & 1;
        }
        // Before the area is emptied: the words its runs set, or all.
        void clear(const std::string& area) {
            if (!used) return;
            if (area.size() < kBits / 16) {
                for (std::size_t k = 0; k + 4 <= area.size(); ++k) bits[bitOf(area.data() + k) >> 6] = 0;
            } else {
                bits.fill(0);
            }
            used = false;
        }
    };
    static int intern(std::string& area, Recent& recent, Quads& quads, std::size_t capacity, char mark,
                      std::string_view s);

    std::string names_;
    std::string values_;
    Recent recentNames_;
    Recent recentValues_;
    Quads nameQuads_;
    Quads valueQuads_;
};

// Handle of the text, added when absent; 0 when it is too long or the pool
// is full.
int internName(StringPools& pools, std::string_view name);
int internValue(StringPools& pools, std::string_view value);
void resetStringPools(StringPools& pools);
