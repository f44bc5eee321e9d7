// The dispatcher's pools grow past their first size, hand every element back where it came from, and stop
// growing once the pairs stop growing. Pools of eight make a few dozen boxes enough.
#include "engine/physics/detail/PooledDispatcher.h"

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

} // namespace
