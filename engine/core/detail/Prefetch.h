// Cache hints for walks over scattered objects, where each step's address comes from the one before (a list
// of components, each one's object, the objects above it): asked for a few entries ahead, the misses of the
// entries to come overlap the work on this one instead of each waiting in turn. Hints only: a wrong address
// or size costs time, never a result.
//   for (size_t i = 0; i < n; ++i) {
//       if (i + 8 < n) detail::PrefetchRange<sizeof(Item)>(items[i + 8]);
//       Use(*items[i]);
//   }
#pragma once

#include <cstddef>

namespace engine::detail {

// Asks for every cache line of [at, at + bytes), bytes > 0: a line every 64 bytes from `at`, and the last
// byte's, which is on a line of its own where `at` is not aligned. Forced inline, as should be any helper made
// only of these calls: GCC finds such a function free of side effects and drops the calls to it.
[[gnu::always_inline]] inline void PrefetchBytes(const void* at, size_t bytes) {
    const char* p = static_cast<const char*>(at);
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(p + offset);
    __builtin_prefetch(p + bytes - 1);
}

// The same for a size known when compiling.
template <size_t Bytes>
[[gnu::always_inline]] inline void PrefetchRange(const void* at) {
    static_assert(Bytes > 0);
    PrefetchBytes(at, Bytes);
}

} // namespace engine::detail
