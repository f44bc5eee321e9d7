// A Bullet world of stock parts, with the dynamics world and solver a test puts beside Bullet's own, the
// check that two such worlds' bodies stand bit for bit alike, and a count of Bullet's allocations.
//   struct Pile : BareWorld<engine::detail::DynamicsWorld> { ... };
//   ExpectSamePoses(mine.bodies, reference.bodies);
#pragma once

#include "engine/physics/detail/BulletHeap.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

template <class World = btDiscreteDynamicsWorld, class Solver = btSequentialImpulseConstraintSolver>
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    Solver solver;
    World world{&dispatcher, &broadphase, &solver, &config};

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.stepSimulation(0.02f, 0);
    }
};

inline void ExpectSamePoses(const std::vector<std::unique_ptr<btRigidBody>>& mine,
                            const std::vector<std::unique_ptr<btRigidBody>>& reference) {
    ASSERT_EQ(mine.size(), reference.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        const btTransform& a = mine[i]->getWorldTransform();
        const btTransform& b = reference[i]->getWorldTransform();
        EXPECT_EQ(a.getOrigin(), b.getOrigin()) << "body " << i;
        EXPECT_EQ(a.getRotation(), b.getRotation()) << "body " << i;
    }
}

// Counts Bullet's allocations while it lives (one at a time), in front of the engine's Bullet heap.
struct CountedBulletHeap {
    static inline int count = 0;
    static void* Alloc(size_t size, int alignment) {
        ++count;
        return engine::detail::BulletHeapAllocate(size, alignment);
    }
    CountedBulletHeap() {
        count = 0;
        engine::detail::UseBulletHeap();
        btAlignedAllocSetCustomAligned(&Alloc, &engine::detail::BulletHeapFree);
    }
    ~CountedBulletHeap() { btAlignedAllocSetCustomAligned(&engine::detail::BulletHeapAllocate, &engine::detail::BulletHeapFree); }
    CountedBulletHeap(const CountedBulletHeap&) = delete;
    CountedBulletHeap& operator=(const CountedBulletHeap&) = delete;
};
