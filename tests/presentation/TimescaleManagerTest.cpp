// The slow-motion ramp: real-time steps, cut-offs, and the one-shot slowdown.
#include "src/presentation/TimescaleManager.h"

#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

struct Timescale : ::testing::Test {
    test::TestWorld tw;
    TimescaleManager* manager = nullptr;
    void SetUp() override {
        manager = tw.world.CreateObject("Timescale").AddComponent<TimescaleManager>();
        tw.Frames(1, 0.02f);  // a real frame has passed, as during play
    }
};

} // namespace

TEST_F(Timescale, RampStepsFollowRealFrameTime) {
    manager->SlowmoOn();
    // Steps of 0.02 real seconds over a 0.05 s ramp from 1 to 0.2.
    const float expected[] = {0.68f, 0.36f, 0.2f, 0.2f};
    for (float value : expected) {
        EXPECT_NEAR(engine::Time::TimeScale(), value, 1e-5f);
        tw.Frames(1, 0.02f);
    }
    EXPECT_NEAR(manager->CurrentTimeScale(), 0.2f, 1e-6f);
}

TEST_F(Timescale, ALongFrameReachesTheTargetInTheFirstStep) {
    tw.Frames(1, 1.0f / 15);
    manager->SlowmoOn();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.2f);
    tw.Frames(1, 1.0f / 15);  // game time is slowed, the ramp is not
    EXPECT_FLOAT_EQ(manager->CurrentTimeScale(), 0.2f);
}

TEST_F(Timescale, OffInTheSameFrameStartsBackFromTheValueReached) {
    manager->SlowmoOn();  // 0.68
    manager->SlowmoOff(); // from 0.68 towards 1: 0.68 + 0.32 * 0.4
    EXPECT_NEAR(engine::Time::TimeScale(), 0.808f, 1e-5f);
    EXPECT_EQ(manager->RoutineCount(), 1u);  // the slide down was stopped: one slide at a time
    tw.Frames(3, 0.02f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(Timescale, SlowdownHappensOncePerScene) {
    manager->SlowmoOn();
    tw.Frames(3, 0.02f);
    manager->SlowmoOff();
    tw.Frames(3, 0.02f);
    manager->SlowmoOn();
    tw.Frames(3, 0.02f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(manager->SlowingDown());
}

TEST_F(Timescale, OnAfterOffReplacesTheSlideBack) {
    manager->SlowmoOff();
    manager->SlowmoOn();
    EXPECT_EQ(manager->RoutineCount(), 1u);
    tw.Frames(3, 0.02f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.2f);
}

TEST_F(Timescale, ADisabledManagerStillSlowsTime) {
    // Routines follow the object's activity, not the component's enabled flag.
    manager->SetEnabled(false);
    manager->SlowmoOn();
    EXPECT_NEAR(engine::Time::TimeScale(), 0.68f, 1e-5f);
    tw.Frames(3, 0.02f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.2f);
}
