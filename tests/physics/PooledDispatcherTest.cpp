// The dispatcher's pools grow past their first size, hand every element back where it came from, and stop
// growing once the pairs stop growing. Pools of eight make a few dozen boxes enough. Its walk over the pairs,
// which fetches ahead, steps a pile as Bullet's own dispatcher does.
#include "engine/physics/detail/PooledDispatcher.h"

#include "tests/physics/BareWorld.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(PooledDispatcher, GrowsPastItsPoolsAndReusesWhatComesBack) {
    btDefaultCollisionConstructionInfo small;
    small.m_defaultMaxPersistentManifoldPoolSize = 8;
    small.m_defaultMaxCollisionAlgorithmPoolSize = 8;
    btDefaultCollisionConfiguration config(small);
    engine::detail::PooledDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);

    btBoxShape groundShape(btVector3(50, 1, 50)), boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    world.addCollisionObject(&ground);
    // A row of 40 boxes, each touching the ground and its neighbours.
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    btVector3 inertia;
    boxShape.calculateLocalInertia(1, inertia);
    for (int i = 0; i < 40; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(btScalar(i) * 0.99f, 0.5f, 0));
        boxes.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(boxes.back().get());
    }
    for (int i = 0; i < 30; ++i) world.stepSimulation(0.02f, 0);
    EXPECT_GE(dispatcher.getNumManifolds(), 40);
    const int manifolds = dispatcher.ManifoldCapacity(), algorithms = dispatcher.AlgorithmCapacity();
    EXPECT_GT(manifolds, 8);
    EXPECT_GT(algorithms, 8);
    EXPECT_GE(dispatcher.ManifoldListRoom(), manifolds);  // the live list grew with the pools, not past them
    for (const auto& box : boxes) EXPECT_NEAR(float(box->getWorldTransform().getOrigin().y()), 0.5f, 0.05f);

    // Every pair goes and comes back twice: the same pools serve, none more is made.
    for (int round = 0; round < 2; ++round) {
        for (auto& box : boxes) world.removeRigidBody(box.get());
        EXPECT_EQ(dispatcher.getNumManifolds(), 0);
        for (auto& box : boxes) world.addRigidBody(box.get());
        for (int i = 0; i < 5; ++i) world.stepSimulation(0.02f, 0);
    }
    EXPECT_EQ(dispatcher.ManifoldCapacity(), manifolds);
    EXPECT_EQ(dispatcher.AlgorithmCapacity(), algorithms);

    for (auto& box : boxes) world.removeRigidBody(box.get());
    world.removeCollisionObject(&ground);
}

// Boxes and spheres (pairs of shapes the dispatcher leaves to Bullet's algorithms) dropped in a heap that
// settles, and bodies taken out and put back on the way, so pairs come and go in the middle of the walk's array.
template <class Dispatcher>
struct Heap : GroundedWorld<btDiscreteDynamicsWorld, btSequentialImpulseConstraintSolver, Dispatcher> {
    using GroundedWorld<btDiscreteDynamicsWorld, btSequentialImpulseConstraintSolver, Dispatcher>::world;
    using GroundedWorld<btDiscreteDynamicsWorld, btSequentialImpulseConstraintSolver, Dispatcher>::bodies;

    Heap() {
        for (int i = 0; i < 90; ++i)
            this->Drop(i % 3 ? static_cast<btCollisionShape&>(this->boxShape) : this->sphereShape,
                       btVector3(btScalar(i % 5) * 0.9f, 0.5f + btScalar(i / 25) * 1.05f, btScalar((i / 5) % 5) * 0.9f));
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.stepSimulation(0.02f, 0);
            if (i % 40 == 20)
                for (size_t k = size_t(i) % 7; k < bodies.size(); k += 11) {
                    world.removeRigidBody(bodies[k].get());
                    world.addRigidBody(bodies[k].get());
                }
        }
    }
};

TEST(PooledDispatcher, StepsAHeapAsBulletsOwnDispatcher) {
    Heap<engine::detail::PooledDispatcher> mine;
    Heap<btCollisionDispatcher> reference;
    mine.Steps(160);
    reference.Steps(160);
    EXPECT_GT(mine.dispatcher.getNumManifolds(), 100);
    ExpectSamePoses(mine.bodies, reference.bodies);
}

} // namespace
