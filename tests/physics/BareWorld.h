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

template <class World = btDiscreteDynamicsWorld, class Solver = btSequentialImpulseConstraintSolver,
          class Dispatcher = btCollisionDispatcher>
struct BareWorld {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    Solver solver;
    World world{&dispatcher, &broadphase, &solver, &config};

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.stepSimulation(0.02f, 0);
    }
};

// A bare world with a wide static box for ground (its top at y = 0) and the unit bodies a test drops onto it,
// taken out of the world before it goes.
template <class World = btDiscreteDynamicsWorld, class Solver = btSequentialImpulseConstraintSolver,
          class Dispatcher = btCollisionDispatcher>
struct GroundedWorld : BareWorld<World, Solver, Dispatcher> {
    using BareWorld<World, Solver, Dispatcher>::world;
    btBoxShape groundShape{btVector3(50, 1, 50)}, boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape sphereShape{0.5f};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    GroundedWorld() {
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world.addCollisionObject(&ground);
    }
    ~GroundedWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    GroundedWorld(const GroundedWorld&) = delete;
    GroundedWorld& operator=(const GroundedWorld&) = delete;

    // A body of mass 1 and `shape`, at `origin`, added to the world.
    btRigidBody& Drop(btCollisionShape& shape, const btVector3& origin) {
        btVector3 inertia;
        shape.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(origin);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return *bodies.back();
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
