// The runner demo scene as shipped: loaded from the content folder and played with a scripted finger. The
// divider on the "Block" layer holds the steering back, the bridge carries the runner over the water, a miss
// dips it onto the water and it climbs out, the step is climbed, and the progress bar fills by the end.
#include "src/game/CanvasHandler.h"
#include "src/runner/CharacterMovementAccelerated.h"

#include "engine/core/Layers.h"
#include "engine/ui/Slider.h"
#include "tests/input/TouchFixture.h"
#include "tests/runner/ShippedScene.h"

#include <gtest/gtest.h>

namespace {

using game::CharacterMovementAccelerated;

struct RunnerDemo : ::testing::Test, test::TouchFixture {
    engine::LogCapture log;
    CharacterMovementAccelerated* runner = nullptr;
    engine::Vec2 finger{270, 300};

    RunnerDemo() {
        dt = 1.0f / 30;
        input.SetScreenSize(540, 960);
        for (const auto& e : test::LoadShippedScene(world, "runner-demo")) ADD_FAILURE() << e.ToString();
        Frame();
        runner = CharacterMovementAccelerated::instance.Get();
    }

    engine::Vec3 At() const { return runner->transform().Position(); }
    void RunTo(float z) {
        for (int i = 0; i < 2000 && At().z < z; ++i) Frame();
    }
    // Steers towards world x by sliding the held finger (0.04 units per pixel on a 540-pixel screen).
    void SteerTo(float x) {
        if (finger.y == 300) {
            finger.y = 301;
            Frame([this](engine::Input& in) { in.FingerDown(1, finger); });
        }
        finger.x += (x - runner->XAmount()) / 0.04f;
        Frame([this](engine::Input& in) { in.FingerMove(1, finger); });
        Frame();
    }
    float Progress() const { return game::CanvasHandler::instance->progressBar->Value(); }
};

TEST_F(RunnerDemo, PlaysFromStartToEnd) {
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->sceenCoef, 2.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    SteerTo(-2);
    RunTo(40);
    EXPECT_NEAR(At().x, -2, 0.05f);
    SteerTo(2);  // across the divider: held at its face
    EXPECT_NEAR(runner->XAmount(), -0.25f - runner->lateralWallDistance, 1e-4f);
    const float partWay = Progress();
    EXPECT_GT(partWay, 0.25f);
    EXPECT_LT(partWay, 0.4f);

    RunTo(52);
    SteerTo(0);
    RunTo(73);
    EXPECT_NEAR(At().y, 0, 1e-4f) << "on the bridge";
    RunTo(96);
    EXPECT_NEAR(At().y, 0.5f, 1e-4f) << "up the step";
    RunTo(125);
    EXPECT_NEAR(Progress(), 1.0f, 0.01f);
    EXPECT_NEAR(At().y, 0, 1e-4f);
}

TEST_F(RunnerDemo, MissingTheBridgeDipsOntoTheWaterAndClimbsOut) {
    SteerTo(2.5f);
    RunTo(74);
    EXPECT_NEAR(At().y, -0.6f, 0.05f) << "on the water's surface";
    RunTo(80);
    EXPECT_NEAR(At().y, 0, 1e-4f);
}

} // namespace
