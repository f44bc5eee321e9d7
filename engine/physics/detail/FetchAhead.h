// A walk over a list of bodies whose every item leads on through pointers to what its pass reads (a body's
// component, to its state and its object, to Bullet's body): three waits on memory an item, each on the one
// before, which a crowd's step has long left behind. The items further on are fetched ahead, one stage of
// the chain at a time, so that the waits of several items overlap instead of following each other.
//   ForEachFetchedAhead(bodies, FetchComponent, FetchState, FetchBullet, [&](RigidBody* b) { Pull(*b); });
// `stage1` may only read what the list holds; `stage2` what stage 1 fetched; `stage3` what stage 2 did.
// Only engine/physics uses this.
#pragma once

#include <cstddef>
#include <vector>

namespace engine::detail {

// Items apart between stages: enough for a stage's lines to have come before the next stage reads them.
constexpr size_t kFetchStride = 4;

template <class T, class Stage1, class Stage2, class Stage3, class Visit>
void ForEachFetchedAhead(const std::vector<T*>& items, Stage1&& stage1, Stage2&& stage2, Stage3&& stage3, Visit&& visit) {
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 3 * kFetchStride < n) stage1(*items[i + 3 * kFetchStride]);
        if (i + 2 * kFetchStride < n) stage2(*items[i + 2 * kFetchStride]);
        if (i + kFetchStride < n) stage3(*items[i + kFetchStride]);
        visit(items[i]);
    }
}

// Fetches the cache lines of [p, p + bytes) ahead of their use.
inline void FetchBytes(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
    __builtin_prefetch(c + bytes - 1);
}

} // namespace engine::detail
