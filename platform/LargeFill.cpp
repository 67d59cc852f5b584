#include "platform/LargeFill.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
constexpr std::uintptr_t kSmallPage = 4096;
// On a virtual machine a huge page costs about as much to fault in as a
// dozen small ones: a room of a quarter megabyte (64 small pages) is filled
// faster in one huge page.
constexpr std::size_t kWorthIt = std::size_t{256} << 10;
#if defined(__linux__) && !defined(MADV_COLLAPSE)
constexpr int MADV_COLLAPSE = 25;  // Linux 6.1; older headers lack the name
#endif

}  // namespace

void adviseLargeFill(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (data == nullptr || bytes < kWorthIt) return;
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t to = from + bytes;
    // The small pages holding the ends are mapped whole: a huge-page
    // boundary inside them may be taken.
    const std::uintptr_t first =
        (from & (kHugePage - 1)) < kSmallPage ? from & ~(kHugePage - 1) : (from + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t up = (to + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = ((to + kSmallPage - 1) & ~(kSmallPage - 1)) == up ? up : to & ~(kHugePage - 1);
    if (last <= first) return;
    // Advice only: a refusal changes nothing but the speed.
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void reserveLargeFill(std::string& text, std::size_t bytes) {
    if (bytes >= kWorthIt) {
        // The allocator maps the room, its terminating zero and a few words
        // of its own rounded up to small pages; a room this much short of
        // whole huge pages makes that mapping whole huge pages.
        constexpr std::size_t kAllocatorWords = 64;
        const std::size_t whole = (bytes + kAllocatorWords + kHugePage - 1) & ~(std::size_t{kHugePage} - 1);
        bytes = whole - kAllocatorWords;
    }
    text.reserve(bytes);
    adviseLargeFill(text.data(), text.capacity());
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The allocator wrote its header into the room's first small page before
    // the advice was given, so that huge page would be filled in small ones:
    // it is made a huge page now, keeping what it holds.  Older systems
    // refuse, and only the speed differs.
    const auto from = reinterpret_cast<std::uintptr_t>(text.data());
    if (text.capacity() >= kWorthIt && (from & (kHugePage - 1)) < kSmallPage)
        ::madvise(reinterpret_cast<void*>(from & ~(kHugePage - 1)), kHugePage, MADV_COLLAPSE);
#endif
}

void* mapHugeAligned(std::size_t bytes) {
#if defined(__linux__)
    if (bytes == 0 || bytes % kHugePage != 0) return nullptr;
    // Mapped a huge page longer than asked, then cut down to the boundary.
    const std::size_t mappedBytes = bytes + kHugePage;
    void* mapped = ::mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto from = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (from + kHugePage - 1) & ~(kHugePage - 1);
    if (start > from) ::munmap(mapped, start - from);
    const std::uintptr_t tail = from + mappedBytes - (start + bytes);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(start + bytes), tail);
#if defined(MADV_HUGEPAGE)
    // Advice only: a refusal changes nothing but the speed.
    ::madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(start);
#else
    (void)bytes;
    return nullptr;
#endif
}

void unmapHugeAligned(void* block, std::size_t bytes) {
#if defined(__linux__)
    if (block != nullptr) ::munmap(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}
