// Colliders as parts of bodies: trigger colliders that ride along, colliders switched on and off, bodies
// rescaled at run time, and bodies switched off and on.
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

struct ColliderTest : PhysicsTest {};

TEST_F(ColliderTest, TriggerOnABodyRidesAlongAndReports) {
    Ground();
    auto& wall = Box("Wall", {5, 1, 0}, {1, 2, 4}, false);
    auto* wallLog = wall.AddComponent<EventLog>();
    // A guy with a solid capsule and, on a child, a wide trigger reaching ahead of it.
    auto& guy = Capsule("Guy", {0, 0.25f, 0}, 0.15f, 0.5f);
    auto* rb = guy.GetComponent<RigidBody>();
    rb->SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
    auto* guyLog = guy.AddComponent<EventLog>();
    auto& sensor = Object("Sensor", {1, 0.25f, 0}, &guy);
    auto* trigger = sensor.AddComponent<SphereCollider>();
    trigger->SetRadius(0.5f);
    trigger->SetTrigger(true);
    Steps(1);
    EXPECT_EQ(trigger->attachedBody(), rb);
    int sensed = -1;
    for (int i = 0; i < 200 && sensed < 0; ++i) {
        rb->SetVelocity({2, 0, 0});
        Steps(1);
        if (guyLog->Count("trigger", "Wall") > 0) sensed = i;
    }
    // The sensor's front (x + 1.5) meets the wall's face (x = 4.5) while the guy itself is still 3 m short.
    ASSERT_GE(sensed, 0);
    EXPECT_NEAR(guy.transform().Position().x, 3, 0.1f);
    EXPECT_EQ(wallLog->Count("trigger", "Sensor"), 1);
    EXPECT_EQ(guyLog->Count("begin", "Wall"), 0);
    // Queries find the trigger where the body took it.
    auto hits = Physics::OverlapSphere(guy.transform().Position() + Vec3(1, 0, 0), 0.1f);
    EXPECT_NE(std::find(hits.begin(), hits.end(), trigger), hits.end());
    // The solid capsule still stops at the wall.
    for (int i = 0; i < 150; ++i) {
        rb->SetVelocity({2, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(guy.transform().Position().x, 4.5f - 0.15f, 0.03f);
    EXPECT_EQ(guyLog->Count("begin", "Wall"), 1);
}

TEST_F(ColliderTest, SwitchingCollidersOnABodyRebuildsItsShape) {
    Ground();
    // A boss body standing on a tall main collider; a small one below it is off until the boss dies.
    auto& boss = Object("Boss", {0, 1, 0});
    auto* main = boss.AddComponent<BoxCollider>();
    main->SetSize({1, 2, 1});
    auto& feet = Object("Feet", {0, 0.5f, 0}, &boss);
    auto* small = feet.AddComponent<SphereCollider>();
    small->SetRadius(0.1f);
    small->SetEnabled(false);
    auto* rb = boss.AddComponent<RigidBody>();
    rb->SetConstraints(RigidBodyConstraints::FreezeRotation);
    Steps(60);
    EXPECT_NEAR(boss.transform().Position().y, 1, 0.02f);
    EXPECT_EQ(small->attachedBody(), nullptr);
    main->SetEnabled(false);
    small->SetEnabled(true);
    Steps(60);
    // Now the boss rests on the little sphere, whose bottom was 0.4 above the ground.
    EXPECT_EQ(small->attachedBody(), rb);
    EXPECT_NEAR(boss.transform().Position().y, 0.6f, 0.02f);
    EXPECT_NEAR(feet.transform().Position().y, 0.1f, 0.02f);
    EXPECT_TRUE(Physics::OverlapSphere({0, 1.5f, 0}, 0.3f).empty());
}

TEST_F(ColliderTest, RescaledBodyGrowsItsShape) {
    // A guy born at scale 0 grows to full size over a few frames, as the birth tween does.
    auto& guy = Ball("Guy", {0, 0, 0}, 0.5f);
    guy.GetComponent<RigidBody>()->SetUseGravity(false);
    for (int i = 0; i <= 10; ++i) {
        guy.transform().SetLocalScale(Vec3(float(i) / 10));
        Steps(1);
    }
    EXPECT_EQ(Physics::OverlapSphere({0.6f, 0, 0}, 0.1f + 1e-4f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0.6f, 0, 0}, 0.1f - 1e-3f).empty());
    EXPECT_EQ(guy.transform().Position(), Vec3(0));
}

// A body resized in place: Bullet's own contacts see the new size, and what rests on a sleeping body that
// shrinks wakes and falls with it.
TEST_F(ColliderTest, RescaledBodyCollidesAtItsNewSizeAndWakesWhatRestsOnIt) {
    Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
    Steps(20);
    for (int i = 1; i <= 10; ++i) {
        ball.transform().SetLocalScale(Vec3(1 + float(i) / 10));
        Steps(1);
    }
    Steps(100);
    EXPECT_NEAR(ball.transform().Position().y, 1.0f, 0.02f);  // radius 1 on the ground

    auto& lid = Box("Lid", {0, 2.25f, 0}, {1, 0.5f, 1});
    auto* ballBody = ball.GetComponent<RigidBody>();
    ballBody->SetConstraints(RigidBodyConstraints::FreezeRotation);
    lid.GetComponent<RigidBody>()->SetConstraints(RigidBodyConstraints::FreezeRotation);
    Steps(200);
    ASSERT_TRUE(ballBody->IsSleeping());
    ASSERT_TRUE(lid.GetComponent<RigidBody>()->IsSleeping());
    EXPECT_NEAR(lid.transform().Position().y, 2.25f, 0.02f);
    ball.transform().SetLocalScale(Vec3(1));
    Steps(100);
    EXPECT_NEAR(ball.transform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(lid.transform().Position().y, 1.25f, 0.03f);
}

// A static collider resized in place (a gate's punch): contacts and triggers see the new size, and what
// sleeps where it grows or shrinks wakes to notice.
TEST_F(ColliderTest, RescaledStaticColliderTakesItsNewSizeAndWakesWhatItReaches) {
    Ground();
    auto& plinth = Box("Plinth", {0, 0.5f, 0}, {2, 1, 2}, false);
    auto& crate = Box("Crate", {0, 1.5f, 0}, {1, 1, 1});
    auto* crateBody = crate.GetComponent<RigidBody>();
    crateBody->SetConstraints(RigidBodyConstraints::FreezeRotation);
    auto& gate = Box("Gate", {8, 1, 0}, {1, 2, 1}, false);
    gate.GetComponent<Collider>()->SetTrigger(true);
    auto& ball = Ball("Ball", {6.5f, 0.5f, 0}, 0.5f);
    auto* ballLog = ball.AddComponent<EventLog>();
    Steps(200);
    ASSERT_TRUE(crateBody->IsSleeping());
    ASSERT_TRUE(ball.GetComponent<RigidBody>()->IsSleeping());
    EXPECT_NEAR(crate.transform().Position().y, 1.5f, 0.02f);

    // Twice as tall about its centre: its top rises from 1 to 1.5 under the sleeping crate. The gate widens
    // from 7.5..8.5 to 6.5..9.5 over the sleeping ball (6..7).
    for (int i = 1; i <= 10; ++i) {
        plinth.transform().SetLocalScale({1, 1 + float(i) / 10, 1});
        gate.transform().SetLocalScale({1 + float(i) / 5, 1, 1});
        Steps(1);
    }
    Steps(200);
    EXPECT_NEAR(crate.transform().Position().y, 2.0f, 0.03f);
    EXPECT_EQ(ballLog->Count("trigger", "Gate"), 1);
    const auto hits = Physics::OverlapSphere({6.6f, 1.9f, 0}, 0.05f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->sceneObject().name(), "Gate");
    EXPECT_TRUE(Physics::OverlapSphere({6.4f, 1.9f, 0}, 0.05f).empty());

    // Back to its size: the crate, asleep again, falls with it.
    ASSERT_TRUE(crateBody->IsSleeping());
    plinth.transform().SetLocalScale(Vec3(1));
    Steps(100);
    EXPECT_NEAR(crate.transform().Position().y, 1.5f, 0.03f);
}

// A gate that grows wakes every sleeping body its box reaches and none beyond, whether a few or a crowd
// sleep, and whether they fell asleep in a step or were put to sleep by the game in the same frame.
struct SleeperCase {
    int boxes;
    bool putToSleep;
};

struct GrowingGateTest : PhysicsTest, ::testing::WithParamInterface<SleeperCase> {};

TEST_P(GrowingGateTest, WakesEverySleeperItReaches) {
    const SleeperCase c = GetParam();
    Ground();
    std::vector<RigidBody*> near;
    for (int i = 0; i < c.boxes; ++i) {
        auto& box = Box("Box" + std::to_string(i), {float(i % 20) - 10, 0.25f, float(i / 20) - 5}, Vec3(0.5f));
        near.push_back(box.GetComponent<RigidBody>());
    }
    auto* far = Box("Far", {0, 0.25f, 15}, Vec3(0.5f)).GetComponent<RigidBody>();
    auto& gate = Box("Gate", {0, 1, 0}, {1, 1, 1}, false);
    gate.GetComponent<Collider>()->SetTrigger(true);
    Steps(150);
    if (c.putToSleep) {
        // Moving until this frame, so only the game's call leaves them asleep.
        for (RigidBody* rb : near) rb->SetVelocity({0, 0, 1});
        far->SetVelocity({0, 0, 1});
        Steps(1);
        for (RigidBody* rb : near) rb->Sleep();
        far->Sleep();
    }
    for (RigidBody* rb : near) ASSERT_TRUE(rb->IsSleeping());
    ASSERT_TRUE(far->IsSleeping());
    gate.transform().SetLocalScale({24, 2, 14});  // over the boxes, short of the far one
    Steps(1);
    int asleep = 0;
    for (RigidBody* rb : near) asleep += rb->IsSleeping() ? 1 : 0;
    EXPECT_EQ(asleep, 0);
    EXPECT_TRUE(far->IsSleeping());
}

INSTANTIATE_TEST_SUITE_P(FewAndMany, GrowingGateTest,
                         ::testing::Values(SleeperCase{3, false}, SleeperCase{200, false}, SleeperCase{3, true},
                                           SleeperCase{200, true}));

// A body slowing to rest next to a static collider that moves every step is woken at every move, so its
// clock towards sleep starts again each time: it stays awake, and falls asleep a full rest after the gate stops.
TEST_F(ColliderTest, BodyBesideAMovingStaticColliderSleepsAFullRestAfterItStops) {
    Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
    auto* rb = ball.GetComponent<RigidBody>();
    // Clear of the ball (0.5 to its right), within its broadphase box.
    auto& gate = Box("Gate", {1.03f, 1, 0}, {1, 2, 1}, false);
    gate.GetComponent<Collider>()->SetTrigger(true);
    for (int i = 0; i < 250; ++i) {
        gate.transform().SetLocalPosition({1.03f + 0.01f * float(i % 2), 1, 0});
        Steps(1);
    }
    EXPECT_FALSE(rb->IsSleeping());
    // Its clock started again at the gate's last move: some 2 s of rest from there.
    Steps(80);
    EXPECT_FALSE(rb->IsSleeping());
    Steps(70);
    EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(ColliderTest, DisabledBodyLeavesStaticCollidersAndComesBack) {
    Ground();
    auto& box = Box("Box", {0, 3, 0}, {1, 1, 1});
    auto* rb = box.GetComponent<RigidBody>();
    Steps(5);
    const float y = box.transform().Position().y;
    rb->SetEnabled(false);
    Steps(20);
    EXPECT_EQ(box.transform().Position().y, y);  // static now: it hangs where it was
    EXPECT_EQ(box.GetComponent<Collider>()->attachedBody(), nullptr);
    EXPECT_FALSE(rb->IsSimulated());
    rb->SetEnabled(true);
    Steps(100);
    EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.02f);
    // Deactivating the object takes everything out; reactivating brings it back where it stands.
    box.SetActive(false);
    EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 0.6f).size(), 1u);  // only the ground
    box.SetActive(true);
    EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 0.6f).size(), 2u);
}

} // namespace
