#include "document/StringPools.h"

StringPools::StringPools() {
    names_.reserve(kNameAreaSize);
    values_.reserve(kValueAreaSize);
}

std::string_view StringPools::text(const std::string& area, int handle, char lengthBase) {
    if (handle < 1 || static_cast<std::size_t>(handle) > area.size()) return {};
    const std::size_t start = static_cast<std::size_t>(handle);
    const int length = static_cast<unsigned char>(area[start - 1]) - static_cast<unsigned char>(lengthBase);
    if (length < 0 || start + static_cast<std::size_t>(length) > area.size()) return {};
    return std::string_view(area).substr(start, static_cast<std::size_t>(length));
}

int StringPools::intern(std::string& area, std::size_t capacity, char mark, std::string_view s) {
    std::string entry;
    entry.reserve(s.size() + 1);
    entry.push_back(mark);
    entry.append(s);
    const std::size_t found = area.find(entry);
    if (found != std::string::npos) return static_cast<int>(found) + 1;
    // The area keeps room for its closing zero byte.
    if (area.size() + entry.size() + 1 > capacity) return 0;
    area.append(entry);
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
