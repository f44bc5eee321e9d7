// Memory mapped on its own in 2 MiB pages, for blocks that a frame's passes reach into in no order of their
// addresses (a crowd's objects, Bullet's manifold pools): in 4 KiB pages each of those reads also missed the
// processor's caches of address translations, whose entries then cover only a few MiB. The pages are asked
// for, not promised: where the system gives none, the mapping is made of ordinary pages. Zeroed, and left for
// their first use to touch. Linux only; elsewhere nothing is mapped and callers take the heap's memory.
//   size_t mapped = 0;
//   if (void* p = detail::MapHugePages(bytes, mapped)) { ...; detail::UnmapHugePages(p, mapped); }
#pragma once

#include <cstddef>

namespace engine::detail {

constexpr size_t kHugePageBytes = size_t(2) << 20;

// `bytes` rounded up to whole huge pages, starting on a huge page's boundary; `mapped` is set to its length.
// Null where nothing can be mapped.
void* MapHugePages(size_t bytes, size_t& mapped);
void UnmapHugePages(void* start, size_t mapped);

} // namespace engine::detail
