// Bullet's heap as the engine runs it. Bullet hands out zeroed blocks: its own allocator takes them from calloc
// and then clears them once more itself, which writes every page of a large block the moment it is taken (a
// grown pool or a solver array reserved at twice its need), so the frame that grows faults in all of them at
// once. Here blocks come from calloc alone: still zeroed, with the same sizes asked of the heap and the same
// layout (the heap's own pointer just before the aligned block), but memory fresh from the system is left
// for its first use to touch. Blocks of 1 MiB or more (the pools and the solver's arrays) are mapped on their
// own in 2 MiB pages where the system has them, since a crowd's step reads its manifold pools in no order of
// their addresses; only BulletHeapFree frees those, while either side frees the other's smaller blocks.
// Process-wide, as Bullet's allocator is: a physics world installs it before building anything, once per
// process, so a tool that puts its own functions in later keeps them.
//   detail::UseBulletHeap();                        // before the first Bullet object
//   btAlignedAllocSetCustomAligned(&Mine, &BulletHeapFree);  // a counting tool's, passing on to BulletHeapAllocate
// Only engine/physics (and tools that count Bullet's allocations) use this.
#pragma once

#include <cstddef>

namespace engine::detail {

void UseBulletHeap();
void* BulletHeapAllocate(size_t size, int alignment);
void BulletHeapFree(void* block);

} // namespace engine::detail
