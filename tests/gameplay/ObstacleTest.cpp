// Hammers, spikes, rotators and collectibles.
#include "tests/gameplay/GameplayRig.h"

#include "engine/math/Rotation.h"
#include "src/gameplay/AnimateAlwaysRotate.h"
#include "src/gameplay/AnimateAlwaysRotateAround.h"
#include "src/gameplay/AnimateObstacleHammer.h"
#include "src/gameplay/AnimateObstacleSlide.h"
#include "src/gameplay/AnimateObstacleSpike.h"
#include "src/gameplay/CollectibleBehavior.h"

using namespace engine;
using namespace game;

namespace {

// Equal rotations (q and -q are the same turn).
::testing::AssertionResult SameRotation(Quat a, Quat b, float degrees = 0.05f) {
    // The test is on the angle left between the two, in degrees. The default of 0.05 leaves room
    // for rounding only; checks on a moving part pass a wider limit.
    const float angle = Angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// Steps with a fixed frame of 0.02 s, so the tolerances below can be weighed against the movement
// of one frame. Each test, or each case of the hammer test, builds its own, so no object carries
// over.
struct Scenery : test::TestWorld {
    float dt = 0.02f;
    void Step(float seconds) { Seconds(seconds, dt); }
};

} // namespace

TEST(Obstacles, HammerStartsPosedAndSwingsAboutItsOwnAxisAndBack) {
    // The two cases mirror each other: 65 and 115 lie 25 degrees either side of 90 about x, and
    // the swings run about opposite axes.
    struct Case {
        ObstacleDirection direction;
        Vec3 start;
        Vec3 axis;
    } cases[] = {
        {ObstacleDirection::LEFT, {65, 180, 90}, {0, -1, 0}},
        {ObstacleDirection::RIGHT, {115, 180, 90}, {0, 1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.direction));
        Scenery s;
        auto& root = s.world.CreateObject("Hammer");
        auto& head = s.world.CreateObject("Head", &root);
        auto* hammer = root.AddComponent<AnimateObstacleHammer>();
        hammer->obstacleDirection = k.direction;
        hammer->time = 1;
        hammer->type = Ease::Linear;
        hammer->hammer = &head;
        // All fields are set before this first step, after which the head must already stand in
        // its start pose, whatever rotation it was placed with.
        s.Step(0.02f);
        const Quat start = Euler(k.start);
        EXPECT_TRUE(SameRotation(head.transform().LocalRotation(), start));
        s.Step(0.5f);
        // Multiplying on the right turns the head about its own axis; on the left it would be the
        // parent's. Half of the 1 s swing gives half of 115, so 57.5 degrees. One 0.02 s frame
        // covers 2.3 degrees, so the 1.5 allowed fails a swing that is a whole frame early or
        // late.
        EXPECT_TRUE(SameRotation(head.transform().LocalRotation(), start * AngleAxis(57.5f, k.axis), 1.5f));
        s.Step(0.5f);
        EXPECT_TRUE(SameRotation(head.transform().LocalRotation(), start * AngleAxis(115, k.axis), 1.5f));
        // The way back takes the same 1 s as the way out.
        s.Step(1);
        EXPECT_TRUE(SameRotation(head.transform().LocalRotation(), start, 1.5f));
    }
}

TEST(Obstacles, SpikeMovesBetweenItsStartAndPlacedHeightForEver) {
    Scenery s;
    auto& root = s.world.CreateObject("Spike");
    auto& blade = s.world.CreateObject("Blade", &root);
    // The placed height has to be set before the first step, because the component takes its end
    // point from it: EndPoint reads (0, 2, 0) afterwards, although the blade itself has moved to x
    // 0.5.
    blade.transform().SetLocalPosition({0, 2, 0});
    auto* spike = root.AddComponent<AnimateObstacleSpike>();
    spike->startPoint = {0.5f, 0, 0};
    spike->animationTime = 0.5f;
    spike->tweenType = Ease::Linear;
    spike->spike = &blade;
    s.Step(0.02f);
    EXPECT_EQ(spike->EndPoint(), Vec3(0, 2, 0));
    // Both begin beyond the blade's range, so the first sample replaces them.
    float low = 10, high = -10;
    // 150 frames of 0.02 s make 3 s, which is six ways of 0.5 s each, so both ends are passed
    // several times. A frame moves the blade 0.08, so the sample nearest a turn misses it by at
    // most 0.04, inside the 0.05 allowed below.
    for (int i = 0; i < 150; ++i) {
        s.Step(0.02f);
        const Vec3 p = blade.transform().LocalPosition();
        EXPECT_FLOAT_EQ(p.x, 0.5f);  // x and z stay those of the start point
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    EXPECT_NEAR(low, 0, 0.05f);
    EXPECT_NEAR(high, 2, 0.05f);
}

TEST(Obstacles, SlideWaitsItsDelayThenGoesBackAndForthBetweenStartAndPlacedPoint) {
    Scenery s;
    auto& root = s.world.CreateObject("Mover");
    auto& wall = s.world.CreateObject("Wall", &root);
    wall.transform().SetLocalPosition({3, 0, 1});
    auto* slide = root.AddComponent<AnimateObstacleSlide>();
    slide->startPoint = {-3, 0, 1};
    slide->animationTime = 1;
    slide->delay = 0.5f;
    slide->tweenType = Ease::Linear;
    slide->part = &wall;
    s.Step(0.02f);
    // The end point is the place the wall had before the first step, kept although the wall now
    // waits at the start point.
    EXPECT_EQ(slide->EndPoint(), Vec3(3, 0, 1));
    // Brings the time to 0.42 s, still short of the 0.5 s delay.
    s.Step(0.4f);
    EXPECT_NEAR(wall.transform().LocalPosition().x, -3, 1e-4f) << "still waiting";
    struct Sample {
        float after;  // seconds since the delay ended
        // The way of 6 takes 1 s, so x is 0 after 0.5 s and 3 after 1 s. The last sample is a
        // quarter way into the second round, -3 + 6 * 0.25 = -1.5, which holds only if the delay
        // is not waited out again.
        float x;
    } samples[] = {{0.5f, 0}, {1, 3}, {1.5f, 0}, {2, -3}, {2.25f, -1.5f}};
    // Time stepped so far: 0.02 + 0.4.
    float at = 0.42f;
    for (const Sample& k : samples) {
        // Steps just the time missing up to the sample; for the first one that is 0.5 + 0.5 - 0.42
        // = 0.58 s.
        s.Step(0.5f + k.after - at);
        at = 0.5f + k.after;
        EXPECT_NEAR(wall.transform().LocalPosition().x, k.x, 0.15f) << k.after << " s in";
        EXPECT_FLOAT_EQ(wall.transform().LocalPosition().z, 1);
    }
}

TEST(Obstacles, RotatorTurnsAboutItsOwnAxes) {
    Scenery s;
    auto& o = s.world.CreateObject("Fan");
    const Quat tilted = Euler({30, 0, 0});
    // The tilt is what tells the object's own up from the world's; without it both would give the
    // same result.
    o.transform().SetRotation(tilted);
    o.AddComponent<AnimateAlwaysRotate>();  // 120 degrees a second about its own up
    s.Step(0.5f);
    EXPECT_TRUE(SameRotation(o.transform().Rotation(), tilted * AngleAxis(60, {0, 1, 0}), 0.1f));
}

TEST(Obstacles, CirclingRotatorGoesRoundItsTarget) {
    Scenery s;
    auto& centre = s.world.CreateObject("Centre");
    centre.transform().SetPosition({1, 0, 1});
    auto& o = s.world.CreateObject("Enemy");
    o.transform().SetPosition({3, 0, 1});
    auto* r = o.AddComponent<AnimateAlwaysRotateAround>();
    // With the target given, this test does not depend on the search for a platform. The object
    // starts 2 from it along x, so a quarter turn must end 2 from it along z.
    r->target = &centre;
    r->rotateSpeed = 90;
    s.Step(1.0f);
    // A quarter turn about +y takes +x to -z (left-handed), and turns the object with it.
    EXPECT_NEAR(glm::distance(o.transform().Position(), Vec3(1, 0, -1)), 0, 0.01f);
    EXPECT_TRUE(SameRotation(o.transform().Rotation(), AngleAxis(90, {0, 1, 0}), 0.1f));
}

TEST(Obstacles, CirclingRotatorFindsTheNearestPlatform) {
    test::GameplayRig rig;
    PlatformBehavior* near = rig.AddPlatform({0, 0, 0});
    rig.AddPlatform({0, 0, 14});
    // From the enemy at z 6 the crate is 2 away, the first platform 6 and the second 8. All lie
    // within 10, so the choice rests on kind first and on distance second.
    auto& crate = rig.world.CreateObject("Crate");  // nearer than the platform, but no platform
    crate.transform().SetPosition({0, 0, 4});
    crate.AddComponent<BoxCollider>();
    auto& enemy = rig.world.CreateObject("Enemy");
    enemy.transform().SetPosition({0, 0.5f, 6});
    auto* r = enemy.AddComponent<AnimateAlwaysRotateAround>();
    rig.Frames(1);
    r->FindTarget();
    EXPECT_EQ(r->target.Get(), &near->sceneObject());
    EXPECT_TRUE(r->enabled());

    // With no platform within 10 the target stays, and the rotator ends enabled.
    enemy.transform().SetPosition({50, 0, 50});
    // Switched off first, so that the last check shows FindTarget enabling the rotator and not
    // merely leaving it as it was.
    r->SetEnabled(false);
    rig.Frames(1);
    r->FindTarget();
    EXPECT_EQ(r->target.Get(), &near->sceneObject());
    EXPECT_TRUE(r->enabled());
}

TEST(Obstacles, CollectibleCollectsOnce) {
    test::GameplayRig rig;
    auto effect = std::make_shared<Template>();
    effect->name = "Sparkle";
    // The template's root is detached, so it is not among the world's roots and the count below
    // finds only copies.
    effect->root = SceneObject::CreateDetached("Sparkle");
    auto& coin = rig.world.CreateObject("Coin");
    coin.transform().SetPosition({1, 2, 3});
    auto* c = coin.AddComponent<CollectibleBehavior>();
    c->deathParticle = effect;
    c->currencyValue = 5;
    // A Ref turns false once its object is destroyed, so it can still be asked after the coin is
    // gone, where the plain reference must not be used.
    Ref<SceneObject> alive = &coin;
    rig.Frames(2);
    const int before = rig.manager->currencyInLevel;
    c->Collect();
    // The second call must add nothing: one payment of 5, one haptic and one effect in all.
    c->Collect();
    EXPECT_TRUE(c->isCollected);
    EXPECT_EQ(rig.manager->currencyInLevel, before + 5);
    EXPECT_EQ(rig.HapticCount(HapticTypes::RigidImpact), 1);
    int sparkles = 0;
    for (auto& r : rig.world.Roots()) sparkles += r->name() == "Sparkle";
    EXPECT_EQ(sparkles, 1);
    // Stops two frames short of 0.2 s, when the coin has grown past 1.2 but still exists. The four
    // frames after that end two beyond 0.2 s, when it must be gone.
    rig.Frames(int(0.2f / test::GameplayRig::kStep) - 2);
    EXPECT_TRUE(alive);
    EXPECT_GT(coin.transform().LocalScale().x, 1.2f);
    rig.Frames(4);
    EXPECT_FALSE(alive);
}
