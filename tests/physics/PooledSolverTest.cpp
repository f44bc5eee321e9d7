// The solver with arrays reserved ahead solves exactly as Bullet's own, and once a pile has settled its
// arrays stop growing.
#include "engine/physics/detail/PooledSolver.h"

#include "tests/physics/BareWorld.h"

namespace {

// A pile of boxes dropped onto the ground: contacts come as they land and settle.
template <class Solver>
struct Pile : BareWorld<btDiscreteDynamicsWorld, Solver> {
    using BareWorld<btDiscreteDynamicsWorld, Solver>::world;
    btBoxShape groundShape{btVector3(50, 1, 50)}, boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> boxes;

    Pile() {
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world.addCollisionObject(&ground);
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < 60; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(btScalar(i % 4) * 1.02f, 0.5f + btScalar(i / 16) * 1.1f,
                                                           btScalar((i / 4) % 4) * 1.02f));
            boxes.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(boxes.back().get());
        }
    }
    ~Pile() {
        for (auto& b : boxes) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
};

TEST(PooledSolver, SolvesAsBulletsOwnAndStopsGrowingOnceThePileSettles) {
    Pile<engine::detail::PooledSolver> mine;
    Pile<btSequentialImpulseConstraintSolver> reference;
    mine.Steps(120);
    reference.Steps(120);
    ExpectSamePoses(mine.boxes, reference.boxes);
    EXPECT_GT(mine.dispatcher.getNumManifolds(), 60);
    const int bodies = mine.solver.BodyRoom(), contacts = mine.solver.ContactRoom(), friction = mine.solver.FrictionRoom();
    EXPECT_GT(contacts, 4 * 60);  // at least a point per box on the ground and between layers, with room to spare
    mine.Steps(200);
    EXPECT_EQ(mine.solver.BodyRoom(), bodies);
    EXPECT_EQ(mine.solver.ContactRoom(), contacts);
    EXPECT_EQ(mine.solver.FrictionRoom(), friction);
}

} // namespace
