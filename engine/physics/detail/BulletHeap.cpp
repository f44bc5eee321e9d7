#include "engine/physics/detail/BulletHeap.h"

#include "engine/core/detail/HugePages.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>

namespace engine::detail {

namespace {

// Blocks of this size or more (pools of manifolds and collision algorithms, the solver's arrays) are mapped on
// their own in huge pages: a crowd's step reaches into its manifold pools in no order their addresses follow.
constexpr size_t kLargeBlock = size_t(1) << 20;
// What lies before a mapped block, inside its first cache line; the last word is the heap's pointer slot that
// Bullet's layout puts just before every block (here the mapping's start).
constexpr size_t kMappedHeader = 64;

struct Mapping {
    char* start;
    size_t length;
};
// The mapped blocks alive, few (a world's pools and solver arrays): a block is freed by its mapping only if it
// is one of them, whatever lies before it.
struct Mappings {
    std::mutex lock;
    Mapping live[256];
    int count = 0;
};
Mappings& MappedBlocks() {
    static Mappings mappings;
    return mappings;
}

void* MapLarge(size_t size, size_t align) {
    if (align > kMappedHeader) return nullptr;
    Mappings& m = MappedBlocks();
    std::lock_guard<std::mutex> hold(m.lock);
    if (m.count == int(std::size(m.live))) return nullptr;
    size_t length = 0;
    char* start = static_cast<char*>(MapHugePages(size + kMappedHeader, length));
    if (!start) return nullptr;
    m.live[m.count++] = {start, length};
    char* block = start + kMappedHeader;
    reinterpret_cast<void**>(block)[-1] = start;
    return block;
}

bool UnmapLarge(void* block) {
    if ((reinterpret_cast<uintptr_t>(block) & (kHugePageBytes - 1)) != kMappedHeader) return false;
    char* start = static_cast<char*>(block) - kMappedHeader;
    Mappings& m = MappedBlocks();
    std::lock_guard<std::mutex> hold(m.lock);
    for (int i = 0; i < m.count; ++i) {
        if (m.live[i].start != start) continue;
        UnmapHugePages(start, m.live[i].length);
        m.live[i] = m.live[--m.count];
        return true;
    }
    return false;
}

} // namespace

void* BulletHeapAllocate(size_t size, int alignment) {
    const size_t align = size_t(alignment);
    // Fresh mappings are zeroed, and their pages too are left for their first use to touch.
    if (size >= kLargeBlock)
        if (void* block = MapLarge(size, align)) return block;
    // Bullet's own request, so the heap lays its blocks out as before: room for the heap's pointer and the
    // alignment. calloc clears only memory the process has used before.
    char* real = static_cast<char*>(std::calloc(size + sizeof(void*) + (align - 1), 1));
    if (!real) return nullptr;
    const uintptr_t at = (reinterpret_cast<uintptr_t>(real) + sizeof(void*) + (align - 1)) & ~uintptr_t(align - 1);
    void* block = reinterpret_cast<void*>(at);
    static_cast<void**>(block)[-1] = real;
    return block;
}

void BulletHeapFree(void* block) {
    if (!block) return;
    if (UnmapLarge(block)) return;
    std::free(static_cast<void**>(block)[-1]);
}
void UseBulletHeap() {
    // Blocks Bullet's own functions gave out before this have the same layout and came from the heap, so
    // either side frees the other's small blocks.
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&BulletHeapAllocate, &BulletHeapFree);
        return true;
    }();
    (void)installed;
}

} // namespace engine::detail
