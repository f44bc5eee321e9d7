#include "engine/core/detail/HugePages.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define TOPPLE_HUGE_PAGES 1
#include <sys/mman.h>
#endif

namespace engine::detail {

void* MapHugePages(size_t bytes, size_t& mapped) {
    mapped = 0;
#ifdef TOPPLE_HUGE_PAGES
    const size_t length = (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    if (length < bytes) return nullptr;
    // A huge page longer than needed, trimmed to huge page boundaries at both ends.
    void* raw = mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    char* base = static_cast<char*>(raw);
    char* start = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + kHugePageBytes - 1) & ~uintptr_t(kHugePageBytes - 1));
    if (start > base) munmap(base, size_t(start - base));
    char* end = base + length + kHugePageBytes;
    if (end > start + length) munmap(start + length, size_t(end - (start + length)));
    madvise(start, length, MADV_HUGEPAGE);  // a hint, refused where the system keeps no huge pages
    mapped = length;
    return start;
#else
    (void)bytes;
    return nullptr;
#endif
}

void UnmapHugePages(void* start, size_t mapped) {
#ifdef TOPPLE_HUGE_PAGES
    if (start) munmap(start, mapped);
#else
    (void)start;
    (void)mapped;
#endif
}

} // namespace engine::detail
