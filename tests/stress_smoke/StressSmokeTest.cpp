// The benchmarks' stress level, run briefly: it loads, its gates multiply one fired guy into the whole crowd,
// and the crowd reaches the towers without an error. How fast it runs is the benchmarks' business.
#include "bench/stress/StressScene.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(StressSmokeTest, TheGatesMakeTheWholeCrowdAndItReachesTheTowers) {
    engine::LogCapture log;
    bench::StressScene scene({.crowd = 2000});
    ASSERT_TRUE(scene.Ok()) << scene.Error();
    int frames = 0;
    while (!scene.CrowdInFlight() && frames < 2000) {
        scene.Frame();
        ++frames;
    }
    ASSERT_TRUE(scene.CrowdInFlight()) << "after " << frames << " frames, " << scene.Fired() << " guys fired";
    EXPECT_EQ(scene.Fired(), 2000);
    // On to the towers, and a moment of the crash.
    const int flight = scene.FramesBeforeImpact();
    for (int i = 0; i < flight + 25; ++i) scene.Frame();
    EXPECT_GT(scene.FrontZ(), scene.TowerFront() - 2);
    engine::RenderFrame draws;
    scene.BuildDraws(draws);
    // Hundreds have died against the towers by now; every one still flying is drawn.
    EXPECT_GT(scene.Fired(), 200);
    EXPECT_GE(draws.draws.size(), size_t(scene.Fired()));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(StressSmokeTest, AWaitingCrowdGathersOnTheStartPlatform) {
    engine::LogCapture log;
    bench::StressScene scene({.crowd = 1, .waiting = 199, .hold = false});
    ASSERT_TRUE(scene.Ok()) << scene.Error();
    for (int i = 0; i < 60; ++i) scene.Frame();
    EXPECT_EQ(scene.Waiting(), 200);
    EXPECT_EQ(scene.Fired(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

} // namespace
