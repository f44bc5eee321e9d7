/*
 * Counts heap allocations by replacing the global operator new and delete and by putting a
 * counting hook in front of Bullet's allocator; both paths go through Count(), which adds to one
 * shared counter. While TraceAllocations has set a label, Count() also files the current call
 * stack in a fixed table, which PrintAllocationTraces later writes out. The counter, table and
 * label are plain globals without locks, so the figures hold for one thread only.
 */
#include "bench/HeapCount.h"

#include "engine/physics/detail/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {

// The benchmarks run on one thread; a plain counter keeps the count itself from costing.
uint64_t gAllocations = 0;

// Distinct call stacks of traced allocations, in fixed storage: recording one must not allocate.
struct Trace {
    // Kept as a pointer, so the caller's string must outlive the last print.
    const char* label;
    void* frames[24];
    int depth;
    uint64_t count;
};
constexpr int kTraces = 256;
Trace gTraces[kTraces];
int gTraceCount = 0;
uint64_t gTracesLost = 0;
const char* gTraceLabel = nullptr;
bool gInTrace = false;

// gInTrace guards against recursion: an allocation made while a stack is being taken still counts,
// but starts no trace of its own.
void Count() {
    ++gAllocations;
    if (!gTraceLabel || gInTrace) return;
    gInTrace = true;
    Trace t{gTraceLabel, {}, 0, 1};
    t.depth = backtrace(t.frames, 24);
    int i = 0;
    // Labels match by address, not by text. A full table of 256 stacks still counts repeats of
    // those it holds; a new stack then only raises gTracesLost.
    while (i < gTraceCount && !(gTraces[i].label == t.label && gTraces[i].depth == t.depth &&
                                std::memcmp(gTraces[i].frames, t.frames, sizeof(void*) * size_t(t.depth)) == 0))
        ++i;
    if (i < gTraceCount) ++gTraces[i].count;
    else if (gTraceCount < kTraces) gTraces[gTraceCount++] = t;
    else ++gTracesLost;
    gInTrace = false;
}

void* Allocate(std::size_t size) {
    Count();
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Count();
    void* p = nullptr;
    // posix_memalign rejects alignments below the size of a pointer: with 8-byte pointers, an
    // alignment of 4 is raised to 8.
    if (posix_memalign(&p, std::max(sizeof(void*), std::size_t(align)), size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}

void* BulletAllocate(size_t size, int alignment) {
    Count();
    return engine::detail::BulletHeapAllocate(size, alignment);
}

// Before any Bullet world exists, in front of the engine's Bullet heap (installed first, so that the first
// world leaves this in place); blocks Bullet took before this are the heap's and freed alike.
const bool gBulletCounted = [] {
    engine::detail::UseBulletHeap();
    btAlignedAllocSetCustomAligned(BulletAllocate, engine::detail::BulletHeapFree);
    return true;
}();

} // namespace

uint64_t bench::HeapAllocations() { return gAllocations; }

void bench::TraceAllocations(const char* label) {
    static const char* const wanted = std::getenv("TOPPLE_BENCH_ALLOC_TRACE");
    if (!wanted) return;
    // A label that does not occur in the variable's text becomes null, which also ends the tracing
    // of an earlier label.
    if (label && !std::strstr(wanted, label)) label = nullptr;
    if (label && !gTraceLabel) {
        void* warm[1];
        backtrace(warm, 1);  // its first call loads the unwinder, which allocates
    }
    gTraceLabel = label;
}

void bench::PrintAllocationTraces() {
    for (int i = 0; i < gTraceCount; ++i) {
        const Trace& t = gTraces[i];
        std::fprintf(stderr, "allocation trace: %s, %llu allocations\n", t.label, (unsigned long long)t.count);
        // backtrace_symbols_fd writes straight to the descriptor, past stdio's buffer; the flush
        // keeps the heading above its stack.
        std::fflush(stderr);
        backtrace_symbols_fd(t.frames, t.depth, STDERR_FILENO);
    }
    if (gTracesLost) std::fprintf(stderr, "allocation trace: %llu allocations past the last stack kept\n", (unsigned long long)gTracesLost);
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }

// Blocks from posix_memalign are released with free just like malloc's, so the plain and aligned
// forms can share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
