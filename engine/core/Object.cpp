#include "engine/core/Object.h"

#include "engine/core/detail/HugePages.h"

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

// New anchors are cut from blocks of many: a gate's burst of guys makes thirty of them each, one heap
// allocation apiece before. A block is never given back (its anchors, once freed, wait in the list above), so
// the memory kept is 16 bytes for each object of the most ever alive at once. Each block's first slot links
// it to the one before, which keeps every block reachable for the leak checker.
constexpr size_t kBlockSlots = 256;
struct BlockLink {
    void* previous;
};
static_assert(sizeof(BlockLink) <= sizeof(Anchor));
void* lastBlock = nullptr;
Anchor* uncut = nullptr;  // the last block's slots not yet cut
Anchor* blockEnd = nullptr;

void* CutAnchor() {
    if (uncut == blockEnd) {
        auto* block = static_cast<Anchor*>(::operator new(kBlockSlots * sizeof(Anchor)));
        ::new (block) BlockLink{lastBlock};
        lastBlock = block;
        uncut = block + 1;
        blockEnd = block + kBlockSlots;
        // Not yet given out: a stray write there trips the sanitizer.
        TOPPLE_POISON(uncut, size_t(blockEnd - uncut) * sizeof(Anchor));
    }
    Anchor* a = uncut++;
    TOPPLE_UNPOISON(a, sizeof(Anchor));
    return a;
}
} // namespace

void* Anchor::operator new(size_t size) {
    if (size != sizeof(Anchor)) return ::operator new(size);
    if (!spare) return CutAnchor();
    SpareAnchor* a = spare;
    TOPPLE_UNPOISON(a, sizeof(Anchor));  // see below
    spare = a->next;
    --spareCount;
    return a;
}

void Anchor::operator delete(void* p, size_t size) {
    if (!p) return;
    if (size != sizeof(Anchor)) {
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

namespace {
// Freed objects by size, in steps of 16 bytes up to kLargest (a larger one goes back to the heap), each list
// linked through its blocks' first word. Under the address sanitizer every block goes back to the heap, so a
// stale pointer's first read (its vtable) still trips it.
constexpr size_t kStep = 16;
constexpr size_t kLargest = 2048;
constexpr size_t kClasses = kLargest / kStep;

struct SpareBlock {
    SpareBlock* next;
};
SpareBlock* spareBlocks[kClasses] = {};
size_t spareBytes = 0;

// Blocks that no list holds are cut in turn from chunks of the heap, so a copied template's objects,
// components and their lists lie side by side (a guy's thirty-odd, which the frame's passes then read together),
// where one heap allocation apiece cost a gate's burst of births a fifth of its copying. A chunk is never given
// back, so the memory kept is that of the most objects ever alive at once, as for the anchors; each chunk's
// first bytes link it to the one before, which keeps every chunk taken from the heap reachable for the leak
// checker. A chunk is a huge page of its own where the system gives one (a crowd's objects, read in no order
// of their addresses, then share the few entries of the processor's address translation caches), else 256 KiB
// of the heap.
constexpr size_t kChunkBytes = size_t(256) << 10;
void* lastChunk = nullptr;
char* chunkNext = nullptr;  // the last chunk's bytes not yet cut
char* chunkEnd = nullptr;

void* CutBlock(size_t blockSize) {
    if (size_t(chunkEnd - chunkNext) < blockSize) {
        // The last chunk's tail (less than the largest block) stays uncut.
        size_t bytes = 0;
        auto* chunk = static_cast<char*>(MapHugePages(kHugePageBytes, bytes));
        if (!chunk) {
            chunk = static_cast<char*>(::operator new(kChunkBytes));
            bytes = kChunkBytes;
        }
        ::new (chunk) BlockLink{lastChunk};
        lastChunk = chunk;
        chunkNext = chunk + kStep;
        chunkEnd = chunk + bytes;
    }
    void* block = chunkNext;
    chunkNext += blockSize;
    return block;
}

// 0 for 1..16 bytes; kClasses and above for what the lists do not take.
size_t SizeClass(size_t size) { return size == 0 ? kClasses : (size - 1) / kStep; }
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepSpares = false;
#else
constexpr bool kKeepSpares = true;
#endif
} // namespace

size_t SpareObjectBytes() { return spareBytes; }

} // namespace engine::detail

namespace engine {

void* detail::TakeSpareBlock(size_t size) {
    if constexpr (!detail::kKeepSpares) return ::operator new(size);
    const size_t sizeClass = detail::SizeClass(size);
    if (sizeClass >= detail::kClasses) return ::operator new(size);
    const size_t blockSize = (sizeClass + 1) * detail::kStep;
    detail::SpareBlock* block = detail::spareBlocks[sizeClass];
    if (!block) return detail::CutBlock(blockSize);
    detail::spareBlocks[sizeClass] = block->next;
    detail::spareBytes -= blockSize;
    return block;
}

void detail::GiveSpareBlock(void* p, size_t size) {
    if (!p) return;
    if constexpr (!detail::kKeepSpares) {
        ::operator delete(p, size);
        return;
    }
    const size_t sizeClass = detail::SizeClass(size);
    if (sizeClass >= detail::kClasses) {
        ::operator delete(p, size);
        return;
    }
    const size_t blockSize = (sizeClass + 1) * detail::kStep;
    detail::spareBlocks[sizeClass] = ::new (p) detail::SpareBlock{detail::spareBlocks[sizeClass]};
    detail::spareBytes += blockSize;
}

void* Object::operator new(size_t size) { return detail::TakeSpareBlock(size); }
void Object::operator delete(void* p, size_t size) { detail::GiveSpareBlock(p, size); }

} // namespace engine
