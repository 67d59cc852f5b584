#include "platform/LargeFill.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void adviseLargeFill(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
    constexpr std::size_t kWorthIt = std::size_t{4} << 20;  // two huge pages at least
    if (data == nullptr || bytes < kWorthIt) return;
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (from + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (from + bytes) & ~(kHugePage - 1);
    if (last <= first) return;
    // Advice only: a refusal changes nothing but the speed.
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}
