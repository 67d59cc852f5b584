#include "document/parser/StringPools.h"

#include <cstring>

StringPools::StringPools() {
    names_.reserve(kNameAreaSize);
    values_.reserve(kValueAreaSize);
}

int StringPools::intern(std::string& area, std::size_t capacity, char mark, std::string_view s) {
    // The first place where the mark and the text stand together, found
    // without building the entry first.
    const std::size_t entrySize = s.size() + 1;
    const char* base = area.data();
    const std::size_t used = area.size();
    if (used >= entrySize) {
        const std::size_t last = used - entrySize;  // last possible start
        std::size_t pos = 0;
        while (pos <= last) {
            const void* hit = std::memchr(base + pos, mark, last - pos + 1);
            if (hit == nullptr) break;
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
            if (s.empty() || std::memcmp(base + at + 1, s.data(), s.size()) == 0) return static_cast<int>(at) + 1;
            pos = at + 1;
        }
    }
    // The area keeps room for its closing zero byte.
    if (used + entrySize + 1 > capacity) return 0;
    area.push_back(mark);
    area.append(s);
    return static_cast<int>(area.size() - s.size());
}

int internName(StringPools& pools, std::string_view name) {
    if (name.size() > StringPools::kMaxNameLength) return 0;
    return StringPools::intern(pools.names_, StringPools::kNameAreaSize, static_cast<char>(name.size()), name);
}

int internValue(StringPools& pools, std::string_view value) {
    if (value.size() > StringPools::kMaxValueLength) return 0;
    return StringPools::intern(pools.values_, StringPools::kValueAreaSize,
                               static_cast<char>('0' + value.size()), value);
}

void resetStringPools(StringPools& pools) {
    pools.names_.clear();
    pools.values_.clear();
}
