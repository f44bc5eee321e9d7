// Rigid bodies: gravity, axis locks, kinematic bodies, forces, sleep, teleports and removal.
#include "tests/physics/PhysicsFixture.h"

#include "engine/math/Rotation.h"

using namespace engine;
using namespace physics_test;

namespace {

struct RigidBodyTest : PhysicsTest {};

TEST_F(RigidBodyTest, FallsUnderGravityThenRestsOnTheGround) {
    Ground();
    auto& ball = Ball("Ball", {0, 5, 0}, 0.5f);
    auto* rb = ball.GetComponent<RigidBody>();
    Steps(10);
    // Semi-implicit Euler with one step of 0.02 s: v = -g·n·dt, y = y0 - g·dt²·n(n+1)/2.
    EXPECT_NEAR(rb->Velocity().y, -9.81f * 10 * kStep, 1e-4f);
    EXPECT_NEAR(ball.transform().Position().y, 5 - 9.81f * kStep * kStep * 55, 1e-4f);
    Steps(150);
    EXPECT_NEAR(ball.transform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb->Velocity().y, 0, 0.05f);

    // Gravity can be turned off per body, and changed for the world.
    auto& floater = Ball("Floater", {5, 5, 0}, 0.5f);
    floater.GetComponent<RigidBody>()->SetUseGravity(false);
    world.System<PhysicsSettings>().gravity = {0, 0, 9.81f};
    auto& drifter = Ball("Drifter", {10, 5, 0}, 0.5f);
    Steps(10);
    EXPECT_EQ(floater.transform().Position(), Vec3(5, 5, 0));
    EXPECT_NEAR(drifter.GetComponent<RigidBody>()->Velocity().z, 9.81f * 10 * kStep, 1e-4f);
    EXPECT_NEAR(drifter.GetComponent<RigidBody>()->Velocity().y, 0, 1e-6f);
}

TEST_F(RigidBodyTest, ConstraintSetsFreezeWhatTheyName) {
    struct Case {
        const char* name;
        RigidBodyConstraints set;
        bool movesXZ, keepsY, keepsRotation;
    };
    const Case cases[] = {
        {"none", RigidBodyConstraints::None, true, false, false},
        {"frozen", RigidBodyConstraints::FreezeAll, false, true, true},
        {"ready", RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& guy = w.CreateObject("Guy");
        guy.transform().SetPositionAndRotation({0, 2, 0}, Euler({0, 30, 0}));
        auto* col = guy.AddComponent<CapsuleCollider>();
        col->SetRadius(0.15f);
        col->SetHeight(0.5f);
        col->SetCenter({0, 0.25f, 0});  // off the object origin, as the game's guys are
        auto* rb = guy.AddComponent<RigidBody>();
        rb->SetConstraints(c.set);
        const Quat rotation = guy.transform().Rotation();
        for (int i = 0; i < 50; ++i) {
            rb->SetVelocity({1, 3, -1});
            if (i == 0) {
                rb->AddTorque({5, 5, 5}, ForceMode::Impulse);
                rb->AddImpulse({0, 2, 0});
            }
            w.RunFrame(kStep);
        }
        Vec3 p = guy.transform().Position();
        EXPECT_EQ(std::abs(p.x) > 0.5f && std::abs(p.z) > 0.5f, c.movesXZ);
        if (c.keepsY) {
            EXPECT_NEAR(p.y, 2, 1e-5f);
            EXPECT_EQ(rb->Velocity().y, 0);
        } else {
            EXPECT_GT(std::abs(p.y - 2), 0.1f);
        }
        float turned = 1 - std::abs(glm::dot(guy.transform().Rotation(), rotation));
        if (c.keepsRotation) {
            EXPECT_LT(turned, 1e-6f);
            EXPECT_EQ(rb->AngularVelocity(), Vec3(0));
        } else {
            EXPECT_GT(turned, 1e-3f);
        }
    }
}

TEST_F(RigidBodyTest, KinematicBodyIgnoresGravityAndIsPushedByNothing) {
    auto& wall = Box("Wall", {0, 3, 0}, {1, 1, 1});
    auto* rb = wall.GetComponent<RigidBody>();
    rb->SetKinematic(true);
    // Something heavy lands on it and something fast hits its side.
    auto& rock = Box("Rock", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
    rock.GetComponent<RigidBody>()->SetMass(50);
    auto& bullet = Ball("Bullet", {-3, 3, 0}, 0.2f);
    bullet.GetComponent<RigidBody>()->SetUseGravity(false);
    bullet.GetComponent<RigidBody>()->SetVelocity({20, 0, 0});
    rb->AddForce({0, 1000, 0});
    Steps(100);
    EXPECT_EQ(wall.transform().Position(), Vec3(0, 3, 0));
    EXPECT_NEAR(rock.transform().Position().y, 3.75f, 0.02f);  // resting on it
    EXPECT_LT(bullet.transform().Position().x, 0);             // bounced back off it

    // Moved by its transform, it pushes the rock along.
    for (int i = 0; i < 50; ++i) {
        wall.transform().Translate({0.02f, 0, 0}, Space::World);
        Steps(1);
    }
    EXPECT_NEAR(wall.transform().Position().x, 1, 1e-5f);
    EXPECT_NEAR(rb->Velocity().x, 1, 1e-3f);  // derived from the move
    EXPECT_GT(rock.transform().Position().x, 0.5f);

    // Made dynamic again, it falls.
    rb->SetKinematic(false);
    Steps(10);
    EXPECT_LT(wall.transform().Position().y, 2.9f);
}

TEST_F(RigidBodyTest, ForcesAndImpulsesByMode) {
    struct Case {
        ForceMode mode;
        float afterOneStep, afterTwoSteps;  // x velocity of a 2 kg body pushed with 4 units once
    };
    const Case cases[] = {
        {ForceMode::Force, 4.0f / 2 * kStep, 4.0f / 2 * kStep},  // continuous for the next step only
        {ForceMode::Acceleration, 4 * kStep, 4 * kStep},
        {ForceMode::Impulse, 2, 2},
        {ForceMode::VelocityChange, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        auto& o = Ball("Ball", {0, 0, 0}, 0.5f);
        auto* rb = o.GetComponent<RigidBody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->AddForce({4, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.afterOneStep, 1e-5f);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.afterTwoSteps, 1e-5f);
        world.DestroyNow(&o);
    }
}

TEST_F(RigidBodyTest, TorqueForOneStepAndDrag) {
    auto& o = Ball("Ball", {0, 0, 0}, 0.5f);
    auto* rb = o.GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddTorque({0, 1, 0});
    Steps(1);
    // A solid ball of 1 kg and radius 0.5 has I = 0.1; one step of 1 N·m gives 0.2 rad/s.
    EXPECT_NEAR(rb->AngularVelocity().y, glm::degrees(0.2f), 0.05f);
    float spin = rb->AngularVelocity().y;
    Steps(5);
    EXPECT_NEAR(rb->AngularVelocity().y, spin, 1e-3f);

    rb->SetDrag(2);
    rb->SetVelocity({1, 0, 0});
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, 1 / (1 + 2 * kStep), 1e-4f);
}

TEST_F(RigidBodyTest, SettingVelocityWakesASleepingBody) {
    Ground();
    auto& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = box.GetComponent<RigidBody>();
    Steps(200);
    ASSERT_TRUE(rb->IsSleeping());
    rb->SetVelocity({2, 0, 0});
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    EXPECT_NEAR(box.transform().Position().x, 2 * kStep, 0.01f);

    Steps(300);
    ASSERT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 0, 400});
    Steps(5);
    EXPECT_GT(box.transform().Position().z, 0.01f);
}

TEST_F(RigidBodyTest, SettingTheTransformTeleportsTheBody) {
    auto& ball = Ball("Ball", {0, 10, 0}, 0.5f);
    auto* rb = ball.GetComponent<RigidBody>();
    Steps(10);
    Vec3 v = rb->Velocity();
    ball.transform().SetPosition({7, 20, -3});
    Steps(1);
    Vec3 p = ball.transform().Position();
    EXPECT_NEAR(p.x, 7, 1e-5f);
    EXPECT_NEAR(p.z, -3, 1e-5f);
    EXPECT_NEAR(p.y, 20 + (v.y - 9.81f * kStep) * kStep, 1e-4f);  // the velocity carries on
}

TEST_F(RigidBodyTest, RemovedBodyLeavesItsColliderBehindAsStatic) {
    Ground();
    auto& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1});
    auto* col = box.GetComponent<BoxCollider>();
    Ref<RigidBody> rb = box.GetComponent<RigidBody>();
    Steps(5);
    EXPECT_EQ(col->attachedBody(), rb.Get());
    Destroy(rb.Get());
    Destroy(rb.Get());  // twice in a frame, and again once gone: harmless
    Steps(1);
    EXPECT_FALSE(rb);
    Destroy(rb.Get());
    Steps(1);
    EXPECT_EQ(col->attachedBody(), nullptr);
    EXPECT_EQ(Physics().GetStats().bodies, 0u);
    EXPECT_EQ(Physics().GetStats().staticColliders, 2u);

    // Still there for queries and for bodies landing on it, and it follows its transform.
    EXPECT_EQ(Physics::OverlapSphere({0, 1.2f, 0}, 0.3f), std::vector<Collider*>{col});
    auto& ball = Ball("Ball", {0, 3, 0}, 0.25f);
    Steps(100);
    EXPECT_NEAR(ball.transform().Position().y, 1.25f, 0.02f);
    box.transform().SetPosition({5, 0.5f, 0});
    Steps(100);
    EXPECT_NEAR(ball.transform().Position().y, 0.25f, 0.02f);  // woke up and fell to the ground
}

TEST_F(RigidBodyTest, CollidersOnChildrenFormOneBody) {
    Ground();
    auto& root = Object("Dumbbell", {0, 3, 0});
    auto& left = Object("Left", {-1, 3, 0}, &root);
    auto& right = Object("Right", {1, 3, 0}, &root);
    left.AddComponent<SphereCollider>()->SetRadius(0.5f);
    right.AddComponent<SphereCollider>()->SetRadius(0.5f);
    right.transform().SetLocalScale(Vec3(2));  // scale applies to the shape: radius 1
    auto* rb = root.AddComponent<RigidBody>();
    Steps(150);
    EXPECT_EQ(Physics().GetStats().bodies, 1u);
    EXPECT_EQ(left.GetComponent<Collider>()->attachedBody(), rb);
    // Both ends rest on the ground, so the bar tilts towards the bigger ball and the children move with it.
    EXPECT_NEAR(left.transform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(right.transform().Position().y, 1.0f, 0.03f);
    EXPECT_NEAR(glm::distance(left.transform().Position(), right.transform().Position()), 2, 1e-3f);
}

} // namespace
