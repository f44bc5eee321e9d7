// The dynamics world that hands islands to the solver through lists of its own steps exactly as Bullet's
// own, whatever the island settings, and a crowd that grows into a larger island than any before, in a step
// where nothing joins the world, costs that step no allocation.
#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/IslandSolver.h"
#include "engine/physics/detail/PooledDispatcher.h"
#include "engine/physics/detail/PooledSolver.h"

#include "tests/physics/BareWorld.h"

#include <cstring>

namespace {

// A box of `mass` (0: static, or kinematic once flagged so) at `at`, in `world` and kept in `bodies`.
btRigidBody& AddBox(btDynamicsWorld& world, btBoxShape& shape, std::vector<std::unique_ptr<btRigidBody>>& bodies, btScalar mass,
                    const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return *bodies.back();
}

enum class Islands { Batched, OneByOne, Unsplit };

// A settled pile (one island of well over a solver batch's contacts), boxes resting alone or in pairs (small
// islands, solved in batches, that fall asleep), a pendulum of two hinged boxes, and a kinematic box that
// sweeps through the sleeping pairs late and wakes them.
template <class World>
struct Yard : BareWorld<World> {
    using BareWorld<World>::world;
    btBoxShape groundShape{btVector3(50, 1, 50)}, boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // the kinematic box first
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    explicit Yard(Islands islands) {
        if (islands == Islands::OneByOne) world.getSolverInfo().m_minimumSolverBatchSize = 1;
        if (islands == Islands::Unsplit) world.getSimulationIslandManager()->setSplitIslands(false);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world.addCollisionObject(&ground);
        Add(0, btVector3(-12, 0.5f, 10));
        bodies.back()->setCollisionFlags(bodies.back()->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        for (int i = 0; i < 64; ++i)
            Add(1, btVector3(btScalar(i % 4) * 1.02f, 0.5f + btScalar(i / 16) * 1.05f, btScalar((i / 4) % 4) * 1.02f));
        for (int i = 0; i < 12; ++i) Add(1, btVector3(-10 + btScalar(i) * 2.5f, 0.5f + btScalar(i % 2), 10));
        Add(1, btVector3(10, 6, 0));
        Add(1, btVector3(11.2f, 6, 0));
        btRigidBody& top = *bodies[bodies.size() - 2];
        btRigidBody& bottom = *bodies.back();
        joints.push_back(std::make_unique<btHingeConstraint>(top, btVector3(0, 1, 0), btVector3(0, 0, 1)));
        joints.push_back(std::make_unique<btHingeConstraint>(top, bottom, btVector3(0.6f, 0, 0), btVector3(-0.6f, 0, 0),
                                                            btVector3(0, 0, 1), btVector3(0, 0, 1)));
        for (auto& j : joints) world.addConstraint(j.get(), true);
    }
    ~Yard() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    void Add(btScalar mass, const btVector3& at) { AddBox(world, boxShape, bodies, mass, at); }
    // The kinematic box's sweep along the row of resting boxes.
    void Sweep(int step) {
        btTransform t = bodies[0]->getWorldTransform();
        t.setOrigin(btVector3(-12 + btScalar(step) * 0.25f, 0.5f, 10));
        bodies[0]->setWorldTransform(t);
    }
    int Sleeping() const {
        int n = 0;
        for (const auto& b : bodies) n += b->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
        return n;
    }
};

TEST(IslandSolver, StepsAsBulletsOwnInEveryIslandSetting) {
    for (Islands islands : {Islands::Batched, Islands::OneByOne, Islands::Unsplit}) {
        SCOPED_TRACE(int(islands));
        Yard<engine::detail::DynamicsWorld> mine(islands);
        Yard<btDiscreteDynamicsWorld> reference(islands);
        int mostAsleep = 0;
        for (int step = 0; step < 400; ++step) {
            if (step >= 250) {
                mine.Sweep(step - 250);
                reference.Sweep(step - 250);
            }
            mine.Steps(1);
            reference.Steps(1);
            if (step == 249) mostAsleep = mine.Sleeping();
        }
        ExpectSamePoses(mine.bodies, reference.bodies);
        for (size_t i = 0; i < mine.bodies.size(); ++i)
            EXPECT_EQ(mine.bodies[i]->getActivationState(), reference.bodies[i]->getActivationState()) << "body " << i;
        EXPECT_GT(mine.dispatcher.getNumManifolds(), 128);  // the pile is solved as an island of its own
        EXPECT_GT(mostAsleep, 60);                          // the pile and the resting boxes fell asleep
        EXPECT_LT(mine.Sleeping(), mostAsleep);             // and the sweep woke some
    }
}

// Two crowds of boxes on the ground, kept awake, each an island; the second is pushed into the first, and the
// island they make together holds more bodies than any before. Islands this small are solved in one batch,
// so the solver itself sees the same bodies and about the same contacts before and after.
template <class World>
struct Crowds {
    btDefaultCollisionConfiguration config;
    engine::detail::PooledDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    engine::detail::PooledSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(50, 1, 50)}, boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> boxes;  // the first crowd, then the second

    static constexpr int kCrowd = 12;

    Crowds() {
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world.addCollisionObject(&ground);
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < 2 * kCrowd; ++i) {
            const int crowd = i / kCrowd, k = i % kCrowd;
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(btScalar(k % 6) * 1.05f + btScalar(crowd) * 8, 0.5f, btScalar(k / 6) * 1.05f));
            boxes.push_back(std::make_unique<btRigidBody>(info));
            boxes.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(boxes.back().get());
        }
    }
    ~Crowds() {
        for (auto& b : boxes) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    void Step(bool push) {
        if (push)
            for (int i = kCrowd; i < 2 * kCrowd; ++i) boxes[size_t(i)]->setLinearVelocity(btVector3(-4, 0, 0));
        world.stepSimulation(0.02f, 0);
    }
};

// Allocations in the steps in which the second crowd is pushed into the first, after both have settled.
template <class World>
int AllocationsAsCrowdsMerge() {
    Crowds<World> crowds;
    for (int i = 0; i < 60; ++i) crowds.Step(false);
    CountedBulletHeap heap;
    for (int i = 0; i < 40; ++i) crowds.Step(true);
    EXPECT_EQ(crowds.boxes.front()->getIslandTag(), crowds.boxes.back()->getIslandTag());  // one island now
    return heap.count;
}

TEST(IslandSolver, ACrowdGrowingIntoALargerIslandAllocatesNothing) {
    EXPECT_EQ(AllocationsAsCrowdsMerge<engine::detail::DynamicsWorld>(), 0);
    // Bullet's own lists grow in those very steps.
    EXPECT_GT(AllocationsAsCrowdsMerge<btDiscreteDynamicsWorld>(), 0);
}


// Bodies alone in the air, each in an island of its own with nothing to solve, as a flying crowd is: spinning
// ones with each kind of gyroscopic term and damping of their own, one that cannot turn or rise, a more damped one, a
// kinematic one, two that
// meet in the air and all that land on the ground later. Their velocities and poses stay Bullet's to the bit
// (a sign of zero included) at every step, with and without the split impulse.
template <class World>
struct Throws : BareWorld<World> {
    using BareWorld<World>::world;
    btBoxShape groundShape{btVector3(50, 1, 50)}, boxShape{btVector3(0.3f, 0.5f, 0.2f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit Throws(bool splitImpulse) {
        world.getSolverInfo().m_splitImpulse = splitImpulse;
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world.addCollisionObject(&ground);
        const int gyroscopic[] = {0, BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT, BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD,
                                  BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY};
        for (int i = 0; i < 4; ++i) {
            btRigidBody& b = Add(0.7f + 0.3f * btScalar(i), btVector3(btScalar(i) * 3, 4 + btScalar(i), 0));
            b.setFlags(gyroscopic[i]);
            b.setDamping(0.05f * btScalar(1 << i), 0.1f * btScalar(i));  // with the damped one, more values than the world keeps
            b.setLinearVelocity(btVector3(1, 3, -0.5f));
            b.setAngularVelocity(btVector3(7, -3, 11));
        }
        btRigidBody& locked = Add(1.3f, btVector3(-3, 3, 0));
        locked.setLinearFactor(btVector3(1, 0, 1));
        locked.setAngularFactor(btVector3(0, 0, 0));
        locked.setLinearVelocity(btVector3(-0.0f, -0.0f, 16));
        btRigidBody& damped = Add(0.9f, btVector3(-6, 5, 0));
        damped.setDamping(0.3f, 0.6f);
        damped.setAngularVelocity(btVector3(0, 5, 0));
        btRigidBody& kinematic = Add(0, btVector3(-9, 2, 0));
        kinematic.setCollisionFlags(kinematic.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        kinematic.setActivationState(DISABLE_DEACTIVATION);
        Add(1, btVector3(0, 8, 6)).setLinearVelocity(btVector3(0, 0, -3));
        Add(1, btVector3(0, 8, -6)).setLinearVelocity(btVector3(0, 0, 3));
    }
    ~Throws() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    btRigidBody& Add(btScalar mass, const btVector3& at) { return AddBox(world, boxShape, bodies, mass, at); }
};

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0; }

TEST(IslandSolver, BodiesAloneInTheAirMoveAsBulletsOwnToTheBit) {
    for (bool split : {true, false}) {
        SCOPED_TRACE(split);
        Throws<engine::detail::DynamicsWorld> mine(split);
        Throws<btDiscreteDynamicsWorld> reference(split);
        int aloneSteps = 0;
        for (int step = 0; step < 150; ++step) {
            mine.Steps(1);
            reference.Steps(1);
            if (mine.dispatcher.getNumManifolds() == 0) ++aloneSteps;
            for (size_t i = 0; i < mine.bodies.size(); ++i) {
                const btRigidBody& a = *mine.bodies[i];
                const btRigidBody& b = *reference.bodies[i];
                ASSERT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity())) << "body " << i << " step " << step;
                ASSERT_TRUE(SameBits(a.getAngularVelocity(), b.getAngularVelocity())) << "body " << i << " step " << step;
                ASSERT_TRUE(SameBits(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin())) << "body " << i << " step " << step;
                for (int r = 0; r < 3; ++r)
                    ASSERT_TRUE(SameBits(a.getWorldTransform().getBasis()[r], b.getWorldTransform().getBasis()[r])) << "body " << i << " step " << step;
            }
        }
        EXPECT_GT(aloneSteps, 20);                                 // long flights with nothing to solve
        EXPECT_GT(mine.dispatcher.getNumManifolds(), 4);           // and then the landings and the meeting
    }
}

// The manifolds of a step sorted by island from keys read once give the very order Bullet's quicksort leaves
// when each comparison reads the manifolds' bodies: runs of equal islands (and of equal body pairs) included,
// where the sort is unstable and any other algorithm, or a stable one, moves them otherwise.
struct IslandOfBodies {
    static int Island(const btPersistentManifold* m) {
        const int tag = m->getBody0()->getIslandTag();
        return tag >= 0 ? tag : m->getBody1()->getIslandTag();
    }
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const { return Island(a) < Island(b); }
};
struct IslandAndIdsOfBodies {
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
        const int ia = IslandOfBodies::Island(a), ib = IslandOfBodies::Island(b);
        if (ia != ib) return ia < ib;
        const int a0 = a->getBody0()->getBroadphaseHandle()->m_uniqueId, b0 = b->getBody0()->getBroadphaseHandle()->m_uniqueId;
        if (a0 != b0) return a0 < b0;
        return a->getBody1()->getBroadphaseHandle()->m_uniqueId < b->getBody1()->getBroadphaseHandle()->m_uniqueId;
    }
};

TEST(IslandSolver, SortsManifoldsByIslandInBulletsOwnOrder) {
    // 30 bodies in 4 islands and 2 static ones (no island); 700 manifolds among few pairs, in a scrambled order.
    constexpr int kBodies = 32;
    std::vector<btCollisionObject> bodies(kBodies);
    std::vector<btBroadphaseProxy> proxies(kBodies);
    for (int i = 0; i < kBodies; ++i) {
        bodies[size_t(i)].setIslandTag(i < 2 ? -1 : i % 4);
        proxies[size_t(i)].m_uniqueId = 100 - i;
        bodies[size_t(i)].setBroadphaseHandle(&proxies[size_t(i)]);
    }
    std::vector<std::unique_ptr<btPersistentManifold>> store;
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 700; ++i) {
        const int a = int(next(6)), b = 2 + int(next(8));  // a static or a low body against a few others
        store.push_back(std::make_unique<btPersistentManifold>(&bodies[size_t(a)], &bodies[size_t(b)], 0, 0.02f, 0.02f));
    }
    for (int size : {0, 1, 2, 3, 17, 700}) {
        for (bool byIds : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << " manifolds, by ids " << byIds);
            btAlignedObjectArray<btPersistentManifold*> expected, sorted;
            for (int i = 0; i < size; ++i) {
                expected.push_back(store[size_t(i)].get());
                sorted.push_back(store[size_t(i)].get());
            }
            if (byIds) expected.quickSort(IslandAndIdsOfBodies());
            else expected.quickSort(IslandOfBodies());
            btAlignedObjectArray<engine::detail::IslandSolver::ManifoldKey> keys;
            engine::detail::IslandSolver::SortManifolds(sorted, keys, byIds);
            ASSERT_EQ(sorted.size(), size);
            ASSERT_EQ(keys.size(), size);
            for (int i = 0; i < size; ++i) {
                ASSERT_EQ(sorted[i], expected[i]) << "at " << i;
                ASSERT_EQ(keys[i].manifold, sorted[i]);
                ASSERT_EQ(keys[i].island, IslandOfBodies::Island(sorted[i]));
            }
        }
    }
}

} // namespace
