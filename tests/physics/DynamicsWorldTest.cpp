// The dynamics world that leaves out the continuous-collision pass while no body asks for it steps exactly
// as Bullet's own, with and without a body that does ask.
#include "engine/physics/detail/DynamicsWorld.h"

#include "tests/physics/BareWorld.h"

namespace {

// Spheres dropped in a heap onto a thin floor, and one small fast sphere shot down at it.
template <class World>
struct Drop : BareWorld<World> {
    using BareWorld<World>::world;
    btBoxShape floorShape{btVector3(20, 0.05f, 20)};
    btSphereShape ball{0.5f}, bullet{0.1f};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit Drop(bool continuous) {
        floor.setCollisionShape(&floorShape);
        world.addCollisionObject(&floor);
        btVector3 inertia;
        ball.calculateLocalInertia(1, inertia);
        for (int i = 0; i < 30; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &ball, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(btScalar(i % 3) * 0.9f, 1 + btScalar(i / 3) * 1.1f, btScalar(i % 2) * 0.4f));
            Add(info);
        }
        bullet.calculateLocalInertia(0.1f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(0.1f, nullptr, &bullet, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(8, 3, 0));
        Add(info);
        bodies.back()->setLinearVelocity(btVector3(0, -200, 0));  // 4 m a step: through the floor in one
        if (continuous) {
            bodies.back()->setCcdMotionThreshold(0.05f);
            bodies.back()->setCcdSweptSphereRadius(0.1f);
        }
    }
    ~Drop() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&floor);
    }
    void Add(const btRigidBody::btRigidBodyConstructionInfo& info) {
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
};

TEST(DynamicsWorld, StepsAsBulletsOwnWithAndWithoutContinuousCollision) {
    for (bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "a body with a CCD threshold" : "no CCD threshold");
        Drop<engine::detail::DynamicsWorld> mine(continuous);
        Drop<btDiscreteDynamicsWorld> reference(continuous);
        mine.Steps(90);
        reference.Steps(90);
        ExpectSamePoses(mine.bodies, reference.bodies);
        // The heap rests on the floor; the fast sphere passes through it unless the sweep catches it.
        EXPECT_GT(mine.bodies.front()->getWorldTransform().getOrigin().y(), 0);
        const btScalar shot = mine.bodies.back()->getWorldTransform().getOrigin().y();
        if (continuous) {
            EXPECT_GT(shot, -0.5f);
            EXPECT_GT(mine.world.PredictiveSteps(), 0);
        } else {
            EXPECT_LT(shot, -1.0f);
            EXPECT_EQ(mine.world.PredictiveSteps(), 0);
        }
    }
}

} // namespace

namespace {

// Bodies that fly free of gravity, turning or not, two of them head-on into each other, beside two that fall:
// the integration takes the prediction only where nothing changed a body since it was made (a turning body's
// gyroscopic term changes its spin a little at every step).
template <class World>
struct Flight : BareWorld<World> {
    using BareWorld<World>::world;
    btSphereShape ball{0.5f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    Flight() {
        btVector3 inertia;
        ball.calculateLocalInertia(1, inertia);
        struct Launch {
            btVector3 at, velocity, spin;
            bool falls;
        };
        const Launch launches[] = {
            {{0, 5, 0}, {3, 0, 1}, {0, 0, 0}, false},      {{0, 8, 4}, {-2, 0.5f, 0}, {0, 2, 0}, false},
            {{4, 6, -3}, {0, 0, -4}, {1, -3, 0.5f}, false}, {{-6, 7, 0}, {0.25f, 0, 0}, {0, 0, 7}, false},
            {{-10, 3, 10}, {8, 0, 0}, {0, 0, 0}, false},    {{10, 3, 10}, {-8, 0, 0}, {0, 1, 0}, false},  // meet at x = 0
            {{20, 20, 0}, {0, 0, 0}, {0, 0, 0}, true},      {{-20, 20, 0}, {1, 0, 0}, {0, 3, 0}, true},
        };
        for (const Launch& l : launches) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &ball, inertia);
            info.m_startWorldTransform.setOrigin(l.at);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& b = *bodies.back();
            world.addRigidBody(&b);
            if (!l.falls) b.setGravity(btVector3(0, 0, 0));
            b.setLinearVelocity(l.velocity);
            b.setAngularVelocity(l.spin);
            b.setActivationState(DISABLE_DEACTIVATION);
        }
    }
    ~Flight() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

TEST(DynamicsWorld, IntegratesFlyingAndFallingBodiesAsBulletsOwn) {
    Flight<engine::detail::DynamicsWorld> mine;
    Flight<btDiscreteDynamicsWorld> reference;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        mine.Steps(15);
        reference.Steps(15);
        ExpectSamePoses(mine.bodies, reference.bodies);
        // A game steering a body between steps: its next prediction starts from the new velocity.
        mine.bodies[1]->setLinearVelocity(btVector3(btScalar(round), 0, -1));
        reference.bodies[1]->setLinearVelocity(btVector3(btScalar(round), 0, -1));
    }
    // The head-on pair met and bounced back.
    EXPECT_LT(mine.bodies[4]->getLinearVelocity().x(), 0);
    // The two that fly straight took the prediction at nearly every step; the falling bodies and the collision
    // never did.
    const long long flyingSteps = 6 * 90;
    EXPECT_GT(mine.world.ReusedPredictions(), 150);
    EXPECT_LT(mine.world.ReusedPredictions(), flyingSteps);
}

} // namespace
