#include "engine/physics/detail/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>

namespace engine::detail {

void* BulletHeapAllocate(size_t size, int alignment) {
    // Bullet's own request, so the heap lays its blocks out as before: room for the heap's pointer and the
    // alignment. calloc clears only memory the process has used before.
    const size_t align = size_t(alignment);
    char* real = static_cast<char*>(std::calloc(size + sizeof(void*) + (align - 1), 1));
    if (!real) return nullptr;
    const uintptr_t at = (reinterpret_cast<uintptr_t>(real) + sizeof(void*) + (align - 1)) & ~uintptr_t(align - 1);
    void* block = reinterpret_cast<void*>(at);
    static_cast<void**>(block)[-1] = real;
    return block;
}

void BulletHeapFree(void* block) {
    if (block) std::free(static_cast<void**>(block)[-1]);
}

void UseBulletHeap() {
    // Blocks Bullet's own functions gave out before this have the same layout and came from the heap, so
    // either side frees the other's.
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&BulletHeapAllocate, &BulletHeapFree);
        return true;
    }();
    (void)installed;
}

} // namespace engine::detail
