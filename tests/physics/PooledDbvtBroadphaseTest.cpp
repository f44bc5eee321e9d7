// The broadphase that moves proxies between its trees without the heap steps a world exactly as Bullet's own,
// and once a world has run, bodies that wake and fall asleep again cost no allocation.
#include "engine/physics/detail/PooledDbvtBroadphase.h"

#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/PooledDispatcher.h"
#include "engine/physics/detail/PooledSolver.h"
#include "engine/physics/detail/ProxyPairCache.h"

#include "tests/physics/BareWorld.h"

namespace {

// Boxes resting on the ground, asleep, and a kinematic wall that sweeps through them: those it reaches wake
// (from the fixed tree into the dynamic one), are pushed, settle and fall asleep again (back).
template <class Broadphase>
struct Field {
    btDefaultCollisionConfiguration config;
    engine::detail::PooledDispatcher dispatcher{&config};
    engine::detail::ProxyPairCache cache;
    Broadphase broadphase{&cache};
    engine::detail::PooledSolver solver;
    engine::detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(50, 1, 50)}, boxShape{btVector3(0.5f, 0.5f, 0.5f)}, wallShape{btVector3(0.5f, 1, 6)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // the wall, then the boxes

    Field() {
        world.setForceUpdateAllAabbs(false);  // as the engine's world: resting objects keep their boxes
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world.addCollisionObject(&ground);
        Add(0, &wallShape, btVector3(-8, 1, 0));
        bodies.back()->setCollisionFlags(bodies.back()->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        for (int i = 0; i < 30; ++i) Add(1, &boxShape, btVector3(-5 + btScalar(i % 6) * 2.1f, 0.5f, -5 + btScalar(i / 6) * 2.3f));
    }
    ~Field() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    void Add(btScalar mass, btCollisionShape* shape, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.stepSimulation(0.02f, 0);
    }
    // The wall across the field, then lifted off (the boxes it touched could never sleep), and a rest.
    void Sweep() {
        for (int i = 0; i <= 200; ++i) {
            btTransform t = bodies[0]->getWorldTransform();
            t.setOrigin(btVector3(-8 + btScalar(i) * 0.08f, i < 200 ? 1 : 20, 0));
            bodies[0]->setWorldTransform(t);
            Steps(1);
        }
        Steps(300);
    }
    // Every other box, or every one, woken as a crowd wakes what it reaches, then a rest long enough for
    // them to fall asleep again.
    void WakeAndRest(int every) {
        for (size_t i = 1; i < bodies.size(); i += size_t(every)) bodies[i]->activate();
        Steps(150);
    }
    int Asleep() const {
        int n = 0;
        for (const auto& b : bodies) n += b->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
        return n;
    }
};

TEST(PooledDbvtBroadphase, StepsAsBulletsOwnAsBodiesWakeAndSleep) {
    Field<engine::detail::PooledDbvtBroadphase> mine;
    Field<btDbvtBroadphase> reference;
    mine.Steps(150);
    reference.Steps(150);
    EXPECT_EQ(mine.Asleep(), 30);
    EXPECT_EQ(mine.broadphase.m_sets[1].m_leaves, 30);  // the boxes rest in the fixed tree
    mine.Sweep();
    reference.Sweep();
    mine.WakeAndRest(2);
    reference.WakeAndRest(2);
    ExpectSamePoses(mine.bodies, reference.bodies);
    for (size_t i = 0; i < mine.bodies.size(); ++i)
        EXPECT_EQ(mine.bodies[i]->getActivationState(), reference.bodies[i]->getActivationState()) << "body " << i;
    EXPECT_EQ(mine.broadphase.m_sets[1].m_leaves, reference.broadphase.m_sets[1].m_leaves);
    EXPECT_EQ(mine.cache.getNumOverlappingPairs(), reference.cache.getNumOverlappingPairs());
}

// Allocations as the boxes wake and fall asleep for the second time: the first grew every list the world has.
template <class Broadphase>
int AllocationsOfASecondWaking() {
    Field<Broadphase> field;
    field.Steps(150);
    field.WakeAndRest(1);
    EXPECT_EQ(field.Asleep(), 30);
    CountedBulletHeap heap;
    field.WakeAndRest(1);
    EXPECT_EQ(field.Asleep(), 30);
    EXPECT_EQ(field.broadphase.m_sets[1].m_leaves, 30);  // back in the fixed tree
    return heap.count;
}

TEST(PooledDbvtBroadphase, WakingAndSleepingBodiesAllocateNothing) {
    EXPECT_EQ(AllocationsOfASecondWaking<engine::detail::PooledDbvtBroadphase>(), 0);
    EXPECT_GT(AllocationsOfASecondWaking<btDbvtBroadphase>(), 0);  // Bullet's own moves take fresh nodes
}

} // namespace
