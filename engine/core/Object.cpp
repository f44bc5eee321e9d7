#include "engine/core/Object.h"

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TOPPLE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TOPPLE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TOPPLE_POISON(p, n) ((void)(p), (void)(n))
#define TOPPLE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::detail {

namespace {
// A freed anchor's first word links it to the next one. Handles are single-threaded, so the list is too.
struct SpareAnchor {
    SpareAnchor* next;
};
static_assert(sizeof(SpareAnchor) <= sizeof(Anchor) && offsetof(Anchor, refs) >= sizeof(SpareAnchor));
SpareAnchor* spare = nullptr;
size_t spareCount = 0;
// Beyond this many, freed anchors go back to the heap: a scene that once held many objects keeps little.
constexpr size_t kMaxSpare = size_t(1) << 16;
} // namespace

void* Anchor::operator new(size_t size) {
    if (size == sizeof(Anchor) && spare) {
        SpareAnchor* a = spare;
        TOPPLE_UNPOISON(a, sizeof(Anchor));  // see below
        spare = a->next;
        --spareCount;
        return a;
    }
    return ::operator new(size);
}

void Anchor::operator delete(void* p, size_t size) {
    if (!p) return;
    if (size != sizeof(Anchor) || spareCount >= kMaxSpare) {
        ::operator delete(p, size);
        return;
    }
    spare = ::new (p) SpareAnchor{spare};
    ++spareCount;
    // A handle that outlived its anchor still trips the sanitizer on a spare one when it counts. The link stays
    // readable, so the leak checker follows the list.
    TOPPLE_POISON(static_cast<char*>(p) + sizeof(SpareAnchor), sizeof(Anchor) - sizeof(SpareAnchor));
}

size_t Anchor::Spare() { return spareCount; }

} // namespace engine::detail
