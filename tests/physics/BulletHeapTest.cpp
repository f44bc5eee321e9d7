// Bullet's heap as the engine runs it: zeroed, aligned blocks in Bullet's own layout, with a large block's
// pages left untouched until they are used (and, where the system has them, in huge pages).
#include "engine/physics/detail/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The 4 KiB pages of [at, at + bytes) that are in memory.
long ResidentPages(const void* at, size_t bytes) {
    constexpr uintptr_t kPage = 4096;
    const uintptr_t from = reinterpret_cast<uintptr_t>(at) & ~(kPage - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(at) + bytes + kPage - 1) & ~(kPage - 1);
    std::vector<unsigned char> resident((to - from) / kPage);
    if (mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0) return -1;
    return long(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

TEST(BulletHeap, BlocksComeZeroedAndAlignedEvenWhereTheHeapReusesDirtyMemory) {
    engine::detail::UseBulletHeap();
    for (size_t size : {size_t(1), size_t(24), size_t(200), size_t(4096), size_t(100000), (size_t(1) << 20) + 5, size_t(3) << 20}) {
        for (int round = 0; round < 3; ++round) {
            auto* block = static_cast<unsigned char*>(btAlignedAlloc(size, 16));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
            EXPECT_TRUE(std::all_of(block, block + size, [](unsigned char b) { return b == 0; })) << size << " round " << round;
            std::memset(block, 0xA5, size);  // the next round's block is likely this one again
            btAlignedFree(block);
        }
    }
}

TEST(BulletHeap, BlocksOfBulletsOwnAllocatorAndOfTheEnginesAreFreedByEither) {
    // Bullet's own functions (the state before any world) and the engine's share the layout of small blocks.
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    void* fromBullet = btAlignedAlloc(64, 16);
    engine::detail::UseBulletHeap();
    btAlignedAllocSetCustomAligned(&engine::detail::BulletHeapAllocate, &engine::detail::BulletHeapFree);
    void* fromEngine = btAlignedAlloc(64, 16);
    btAlignedFree(fromBullet);
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    btAlignedFree(fromEngine);
    btAlignedAllocSetCustomAligned(&engine::detail::BulletHeapAllocate, &engine::detail::BulletHeapFree);
}

TEST(BulletHeap, ALargeBlockFaultsInOnlyThePagesThatAreUsed) {
    engine::detail::UseBulletHeap();
    constexpr long kPages = 8192;  // Bullet's own allocator writes them all as it hands the block out
    constexpr size_t kBytes = size_t(kPages) * 4096;
    const long before = MinorFaults();
    auto* block = static_cast<unsigned char*>(btAlignedAlloc(kBytes, 16));
    ASSERT_NE(block, nullptr);
    const long taken = MinorFaults() - before;
    const long residentTaken = ResidentPages(block, kBytes);
    for (size_t i = 0; i < kBytes / 8; i += 4096) block[i] = 1;  // the first eighth is used
    const long residentUsed = ResidentPages(block, kBytes);
    btAlignedFree(block);
    // The address sanitizer's shadow of the block (an eighth of it) faults in as well.
    EXPECT_LT(taken, kPages / 4);
    EXPECT_LT(residentTaken, kPages / 4);
    // The pages used come in as they are written, a 4 KiB page or a 2 MiB one (512 of them) at a time.
    EXPECT_GE(residentUsed, kPages / 8);
    EXPECT_LT(residentUsed, kPages / 8 + 2 * 512);
}

} // namespace
