// The runner's controller over scripted drags and boxes: steering scaled to the screen, wall probes that
// bound the target, inactive frames, the forward run and turning, ground following and falling.
#include "src/runner/CharacterMovementAccelerated.h"

#include "engine/math/Rotation.h"
#include "tests/runner/RunnerRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::CharacterMovementAccelerated;

// Puts the controller on the rig's character with known settings. Turning is off and the side
// bounds are wide, so a test switches on or narrows just what it is about.
struct Runner : test::RunnerRig {
    CharacterMovementAccelerated* runner = nullptr;

    // At the default width the screen factor is 1080 / 1080 = 1, so one dragged pixel moves the
    // target 0.02 units.
    explicit Runner(float screenWidth = 1080) : RunnerRig(screenWidth) {
        runner = character->AddComponent<CharacterMovementAccelerated>();
        runner->isActive = true;
        runner->minXPosition = -10;
        runner->maxXPosition = 10;
        runner->lookAtTarget = false;
        // The rest height over ground is the ground's top: y = ground + rayLength - rayOffset.y - heightOffset.
        runner->rayOffset = {0, 1, 0};
        // With these numbers the rest height is ground + 3 - 1 - 2, exactly the ground's top, so
        // tests can compare y with the ground directly. Changing one of the three shifts the
        // expected heights below.
        runner->rayLength = 3;
        runner->heightOffset = 2;
    }
    engine::Vec3 Position() const { return character->transform().Position(); }
    float XAmount() const { return runner->XAmount(); }
    float CurrentMinX() const { return runner->CurrentMinX(); }
    float CurrentMaxX() const { return runner->CurrentMaxX(); }
};

// Inheriting from Runner gives each test a fresh rig and lets it use the members without a prefix.
// The table tests use plain TEST and build a Runner per case, so no state carries from one case to
// the next.
struct RunnerTest : ::testing::Test, Runner {};

TEST(RunnerSteering, ADragIsScaledToA1080PixelWideScreen) {
    struct Case {
        float screenWidth, sensitivityHorizontal, pixels, target;
    };
    const Case cases[] = {
        {540, 1, 10, 0.4f},    // 10 px x 0.02 x 1080 / 540
        {1080, 1, 10, 0.2f},
        {2160, 1, 10, 0.1f},
        {540, 2, 10, 0.8f},    // the touch input's sensitivity comes first
        {540, 1, -25, -1.0f},
    };
    for (const Case& c : cases) {
        Runner r(c.screenWidth);
        r.handler->sensitivityHorizontal = c.sensitivityHorizontal;
        r.Drag(c.pixels);
        r.Still();
        EXPECT_NEAR(r.runner->sceenCoef, 1080 / c.screenWidth, 1e-6f) << c.screenWidth;
        EXPECT_NEAR(r.runner->XAmount(), c.target, 1e-5f) << c.screenWidth << " px wide, " << c.pixels << " px";
    }
}

TEST_F(RunnerTest, FramesWithoutADragKeepTheTargetWhileTheCharacterEasesOntoIt) {
    Drag(20);
    Still(1);
    const float target = XAmount();
    ASSERT_NEAR(target, 0.4f, 1e-5f);
    // Read after so few frames that the easing is still under way; later the character would be
    // too close to the target to tell easing from a jump.
    const float early = Position().x;
    EXPECT_GT(early, 0);
    EXPECT_LT(early, target);
    Still(30);
    EXPECT_EQ(XAmount(), target);
    EXPECT_NEAR(Position().x, target, 1e-3f) << "half a second is ten smoothing times";
    EXPECT_LE(Position().x, target + 1e-4f) << "critically damped: no overshoot";
}

TEST_F(RunnerTest, DragsAddUpAndTheTargetStaysWithinTheBounds) {
    runner->minXPosition = -1;
    runner->maxXPosition = 1.5f;
    Drag(30);
    Drag(30);
    Still();
    EXPECT_NEAR(XAmount(), 1.2f, 1e-5f);
    // Unclamped this would give 1.2 + 2 = 3.2, and the next drag is 20 units to the left. The last
    // one adds 0.2 to the clamped -1, giving -0.8; had the excess been kept, it would still sit at
    // the bound.
    Drag(100);
    Still();
    EXPECT_EQ(XAmount(), 1.5f);
    Drag(-1000);
    Still();
    EXPECT_EQ(XAmount(), -1.0f);
    Drag(10);
    Still();
    EXPECT_NEAR(XAmount(), -0.8f, 1e-5f) << "a clamped target moves back at once, nothing is stored beyond it";
}

TEST_F(RunnerTest, WallProbesBoundTheTargetAndReleaseIt) {
    engine::SceneObject& right = Wall(3);
    engine::SceneObject& left = Wall(-4);
    Still();
    // Each bound stops 0.02 short of the wall: 3 - 0.02 on the right, -4 + 0.02 on the left.
    EXPECT_NEAR(CurrentMaxX(), 2.98f, 1e-5f);
    EXPECT_NEAR(CurrentMinX(), -3.98f, 1e-5f);
    Drag(1000);
    Still();
    EXPECT_NEAR(XAmount(), 2.98f, 1e-5f);

    // Out of the probe's 5 units the bound returns to the default one.
    right.transform().SetPosition({8.6f, 0, 0});  // near face at 8.1
    left.transform().SetPosition({-20, 0, 0});
    Still(4);
    EXPECT_EQ(CurrentMaxX(), 10.0f);
    EXPECT_EQ(CurrentMinX(), -10.0f);
    Drag(10);
    Still();
    // The released target continues from where the wall held it, 2.98 + 0.2; the rest of the 1000
    // pixel drag does not come back.
    EXPECT_NEAR(XAmount(), 3.18f, 1e-4f);
}

TEST_F(RunnerTest, WallProbesSeeOnlyTheBlockLayerAndStartAboveTheCharacter) {
    // Each box misses by one condition alone: this one stands across the probe's height but on the
    // wrong layer, while the kerb has the right layer but tops out at 0.5, under the probe.
    Box("Ground wall", kGround, 2, 3, -5, 5);      // not a wall: the probes ask for "Block" only
    Box("Low kerb", kBlock, -3, -2, -5, 0.5f);     // below the probe, which starts 1 unit up
    Still();
    EXPECT_EQ(CurrentMaxX(), 10.0f);
    EXPECT_EQ(CurrentMinX(), -10.0f);
}

TEST_F(RunnerTest, InactiveFramesDiscardDragsAndNeitherRunNorTurn) {
    runner->isActive = false;
    // Speed, turning and gravity are all set, so a character that stays put does so because it is
    // inactive and not because the settings are zero.
    runner->speed = 5;
    runner->lookAtTarget = true;
    runner->isGravityEnabled = true;
    runner->gravity = 10;
    const engine::Quat rotation = character->transform().Rotation();
    Drag(50);
    Still();
    EXPECT_EQ(XAmount(), 0.0f);
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_EQ(Position().z, 0.0f);
    EXPECT_EQ(character->transform().Rotation(), rotation);
    EXPECT_LT(Position().y, 0.0f) << "ground following still runs: with no ground it falls";

    runner->isActive = true;
    Still(5);
    EXPECT_EQ(XAmount(), 0.0f) << "the inactive frames' drags are gone";
    EXPECT_GT(Position().z, 0.0f);
}

TEST_F(RunnerTest, TheRunGoesAlongWorldZWhateverTheFacing) {
    // Facing along X, a run that followed the facing would show up in x. Turning is off in this
    // rig, so the yaw lasts through the run.
    character->transform().SetRotation(engine::Euler({0, 90, 0}));
    runner->speed = 4;
    runner->slowDown = 0.5f;
    // Sixty frames make one second, so the distance is speed times slowDown, 4 x 0.5 = 2.
    Still(60);
    EXPECT_NEAR(Position().z, 2.0f, 1e-3f);
    EXPECT_NEAR(Position().x, 0.0f, 1e-6f);
}

TEST(RunnerTurning, FollowsTheHeadingOnlyWhenAsked) {
    struct Case {
        bool lookAtTarget;
        bool turns;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        Runner r;
        r.runner->lookAtTarget = c.lookAtTarget;
        // Sets the target 4 units to the right, well within the bounds, so there is a clear
        // sideways heading after a few frames.
        r.Drag(200);
        r.Still(3);
        const engine::Vec3 forward = r.character->transform().Forward();
        if (c.turns) {
            EXPECT_GT(forward.x, 0.01f) << "turned towards the target on its right";
            EXPECT_NEAR(forward.y, 0.0f, 1e-5f) << "world up stays up";
        } else {
            // Compared exactly: with turning off the rotation must be left untouched, not merely
            // end up close to where it was.
            EXPECT_EQ(r.character->transform().Rotation(), engine::kIdentity);
        }
    }
}

TEST(RunnerGround, SnapsSinksBoundedAndClimbs) {
    struct Case {
        const char* name;
        float height;  // above the rest height at the start
        float gravity;
        float after;   // height after one frame
    };
    const float f = 1.0f / 60;  // the rig's frame time
    // Above the ground the sink speed is 10 times the smaller of distance and gravity: at 1 above
    // with gravity 0.5 it is 5, so one frame ends at 1 - 5/60. Climbing ignores gravity, hence 9
    // at 0.9 below with gravity 0.01. At 0.05 the height goes straight to 0, where easing would
    // leave about 0.042. The deepest start is 0.9 because the ray begins 1 unit up and must still
    // start above the ground.
    const Case cases[] = {
        {"0.05 above snaps", 0.05f, 0.5f, 0},
        {"0.05 below snaps", -0.05f, 0.5f, 0},
        {"1 above sinks at 10 x gravity", 1, 0.5f, 1 - 5 * f},
        {"0.3 above sinks at 10 x distance", 0.3f, 0.5f, 0.3f - 3 * f},
        {"1 above, strong gravity: 10 x distance", 1, 5, 1 - 10 * f},
        {"0.9 below climbs at 10 x distance, unbounded", -0.9f, 0.01f, -0.9f + 9 * f},
    };
    for (const Case& c : cases) {
        Runner r;
        r.runner->isGravityEnabled = true;
        r.runner->gravity = c.gravity;
        r.Ground(0);
        r.character->transform().SetPosition({0, c.height, 0});
        r.Frame();
        EXPECT_NEAR(r.Position().y, c.after, 1e-5f) << c.name;
        // Sinking onto ground within reach is not falling, so the fall speed stays at zero even
        // while the height drops.
        EXPECT_EQ(r.runner->YSpeed(), 0.0f) << c.name;
    }
}

TEST(RunnerGround, TheProbeSeesGroundAndWaterOnly) {
    struct Case {
        int layer;
        bool held;
    };
    using R = test::RunnerRig;
    for (const Case c : {Case{R::kGround, true}, Case{R::kWater, true}, Case{R::kBlock, false}, Case{0, false}}) {
        Runner r;
        r.runner->isGravityEnabled = true;
        r.runner->gravity = 10;
        r.Ground(0, c.layer);
        // Ten frames of free fall at gravity 10 cover 10 x 55 / 3600, about 0.15, which clears the
        // 0.1 limit below. Fewer frames or less gravity would need a smaller limit.
        r.Still(10);
        if (c.held) EXPECT_EQ(r.Position().y, 0.0f) << "layer " << c.layer;
        else EXPECT_LT(r.Position().y, -0.1f) << "layer " << c.layer;
    }
}

TEST_F(RunnerTest, FallsUnderGravityAndLandsWithItsSpeedReset) {
    runner->isGravityEnabled = true;
    runner->gravity = 10;
    engine::SceneObject& ground = Ground(-10);
    ground.SetActive(false);
    const int n = 30;
    // Half a second of fall gives a speed of -5 and a drop of about 1.29; moving before adding the
    // speed would give about 1.21 and fail the position check.
    Still(n);
    EXPECT_NEAR(runner->YSpeed(), -10 * n * dt, 1e-4f) << "grows by gravity per second";
    // Speed first, then the move: the fall after n frames is the sum of k * g * dt * dt.
    EXPECT_NEAR(Position().y, -10 * dt * dt * n * (n + 1) / 2, 1e-4f);

    ground.SetActive(true);
    // The speed is nonzero on entry and goes back to zero on landing, which ends the loop. The cap
    // of 120 frames turns a missed landing into a failed check instead of an endless loop.
    for (int i = 0; i < 120 && runner->YSpeed() != 0; ++i) Frame();
    EXPECT_EQ(runner->YSpeed(), 0.0f);
    // Landing is noticed while the character is still above its rest height, so it needs these
    // frames to sink the remaining way and snap.
    Still(60);
    EXPECT_NEAR(Position().y, -10.0f, 1e-5f) << "settles on the ground's top";
}

TEST_F(RunnerTest, RemovalUnsubscribesTheDrag) {
    Still(1);
    // OnMove is static and outlives the character, so a handler left behind would still be called
    // after its owner is gone. Seeing one subscriber first proves that the empty list afterwards
    // comes from the removal.
    EXPECT_EQ(game::InputHandler::OnMove.Count(), 1u);
    world.DestroyNow(character);
    EXPECT_TRUE(game::InputHandler::OnMove.Empty());
}

} // namespace
