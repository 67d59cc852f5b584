#include "document/parser/StringPools.h"

#include <cstring>

#include "document/lexer/ByteScan.h"
#include "document/lexer/NameWords.h"

StringPools::StringPools() {
    names_.reserve(kNameAreaSize);
    values_.reserve(kValueAreaSize);
}

namespace {

// A slot only remembers where a text was last found (it is checked before
// use), so any spread of texts over the slots will do: eight bytes a step,
// the last step overlapping the one before.
std::size_t slotOf(char mark, std::string_view s) {
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    const char* p = s.data();
    const std::size_t n = s.size();
    std::uint64_t h = (static_cast<unsigned char>(mark) | (std::uint64_t{n} << 8)) * kMix;
    std::uint64_t w = 0;
    if (n >= 8) {
        std::size_t k = 0;
        for (; k + 8 < n; k += 8) {
            std::memcpy(&w, p + k, 8);
            h = (h ^ w) * kMix;
        }
        std::memcpy(&w, p + n - 8, 8);
    } else {
        std::uint64_t none = 0;  // zero for fewer than eight bytes
        namewords::of(p, n, w, none);
    }
    h = (h ^ w) * kMix;
    return static_cast<std::size_t>(h >> 54);  // 1024 slots
}

// Whether the n bytes at a and b are equal, for n from sizeof(Word) to
// twice that: the first and last words cover every byte.
template <class Word>
bool sameEnds(const char* a, const char* b, std::size_t n) {
    Word a0, a1, b0, b1;
    std::memcpy(&a0, a, sizeof(Word));
    std::memcpy(&b0, b, sizeof(Word));
    std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
    std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Whether n bytes at a and b are equal: most texts are short, compared in
// two words that may overlap rather than with a call.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    if (n >= 8) return sameEnds<std::uint64_t>(a, b, n);
    if (n >= 4) return sameEnds<std::uint32_t>(a, b, n);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The first place of the entry (mark, then text) in area[0, size), or npos.
std::size_t firstPlace(const char* base, std::size_t size, const char* entry, std::size_t entrySize) {
    if (size < entrySize) return std::string_view::npos;
    const void* hit = ::memmem(base, size, entry, entrySize);
    return hit == nullptr ? std::string_view::npos : static_cast<std::size_t>(static_cast<const char*>(hit) - base);
}

// The same over a short range (the joint of an entry just added, where the
// entry itself stands last): looked at in place, as a call costs more there.
// Candidates are found by the mark, which seldom stands there.
std::size_t firstPlaceNear(const char* base, std::size_t size, const char* entry, std::size_t entrySize) {
    if (size < entrySize) return std::string_view::npos;
    const char* const end = base + (size - entrySize) + 1;  // past the last place
    for (const char* p = base; p < end; ++p) {
        p = bytescan::findByte(p, end, entry[0]);
        if (p == nullptr) break;
        if (sameBytes(p + 1, entry + 1, entrySize - 1)) return static_cast<std::size_t>(p - base);
    }
    return std::string_view::npos;
}

}  // namespace

int StringPools::intern(std::string& area, Recent& recent, Quads& quads, std::size_t capacity, char mark,
                        std::string_view s) {
    static_assert(Recent::kSlots == 1024);
    if (s.size() > kMaxNameLength) return 0;  // both callers keep within it
    const std::size_t entrySize = s.size() + 1;
    const std::size_t used = area.size();
    std::uint32_t& slot = recent.handles[slotOf(mark, s)];
    if (slot != 0 && slot + s.size() <= used && area[slot - 1] == mark &&
        sameBytes(area.data() + slot, s.data(), s.size()))
        return static_cast<int>(slot);
    recent.used = true;

    // The first place where the mark and the text stand together, found
    // as one needle: the mark byte is also a digit or letter of the texts,
    // so looking for it alone stopped at most bytes of a long area.
    char entry[kMaxNameLength + 1];
    entry[0] = mark;
    if (!s.empty()) std::memcpy(entry + 1, s.data(), s.size());
    bool mayBeThere = true;
    for (std::size_t k = 0; k + 4 <= entrySize && mayBeThere; ++k) mayBeThere = quads.has(entry + k);
    const std::size_t at = mayBeThere ? firstPlace(area.data(), used, entry, entrySize) : std::string_view::npos;
    if (at != std::string_view::npos) {
        slot = static_cast<std::uint32_t>(at + 1);
        return static_cast<int>(at) + 1;
    }
    // The area keeps room for its closing zero byte.
    if (used + entrySize + 1 > capacity) return 0;
    area.append(entry, entrySize);
    // The runs the new bytes end, those across the joint too.
    for (std::size_t k = used >= 3 ? used - 3 : 0; k + 4 <= area.size(); ++k) quads.add(area.data() + k);
    // The new entry may complete an earlier place that began before it:
    // that one is what a later look finds first.
    const std::size_t from = used + 1 > entrySize ? used + 1 - entrySize : 0;
    slot = static_cast<std::uint32_t>(from + firstPlaceNear(area.data() + from, area.size() - from, entry, entrySize) + 1);
    return static_cast<int>(used) + 1;
}

int internName(StringPools& pools, std::string_view name) {
    if (name.size() > StringPools::kMaxNameLength) return 0;
    return StringPools::intern(pools.names_, pools.recentNames_, pools.nameQuads_, StringPools::kNameAreaSize, static_cast<char>(name.size()), name);
}

int internValue(StringPools& pools, std::string_view value) {
    if (value.size() > StringPools::kMaxValueLength) return 0;
    return StringPools::intern(pools.values_, pools.recentValues_, pools.valueQuads_, StringPools::kValueAreaSize,
                               static_cast<char>('0' + value.size()), value);
}

void resetStringPools(StringPools& pools) {
    pools.nameQuads_.clear(pools.names_);
    pools.valueQuads_.clear(pools.values_);
    pools.names_.clear();
    pools.values_.clear();
    pools.recentNames_.clear();
    pools.recentValues_.clear();
}
