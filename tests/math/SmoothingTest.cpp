/*
 * Steps the smoothing of floats, vectors and angles through simulated frames and checks
 * convergence, overshoot, the speed cap and zero-length steps. Each call reads and updates a
 * velocity that the caller owns, so the same variable has to be carried from frame to frame
 * together with the returned value.
 */
#include "engine/math/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Vector.h"
#include "tests/math/MathAsserts.h"

namespace engine {
namespace {

TEST(SmoothToward, ConvergesMonotonicallyWithoutOvershootForAnyStep) {
    // The steps run from far below the smooth time of 0.3 s to well above it, where a naive
    // integration of the spring would overshoot.
    for (float dt : {1 / 120.0f, 1 / 60.0f, 0.1f, 0.5f, 2.0f}) {
        SCOPED_TRACE(dt);
        float x = 0, velocity = 0;
        for (float t = 0; t < 6; t += dt) {
            float next = SmoothToward(x, 10, velocity, 0.3f, dt);
            EXPECT_GE(next, x);
            EXPECT_LE(next, 10);
            x = next;
        }
        EXPECT_NEAR(x, 10, 1e-3f);
    }
}

TEST(SmoothToward, CoversAboutSixtyPercentInOneSmoothTime) {
    // A critically damped spring with omega = 2 / smoothTime leaves (1 + 2) e^-2 = 41% after smoothTime.
    float x = 0, velocity = 0;
    for (int i = 0; i < 50; ++i) x = SmoothToward(x, 1, velocity, 0.5f, 0.01f);
    // Fifty steps of 0.01 s make one smooth time of 0.5 s. 3 * e^-2 is about 0.406, so x should be
    // near 0.594.
    EXPECT_NEAR(x, 1 - 3 * std::exp(-2.0f), 0.01f);
}

TEST(SmoothToward, StopsOnTargetWhenVelocityWouldCarryItPast) {
    // At this speed a 0.02 s step could cover 2 units with only 0.1 left. The velocity must be
    // zeroed as well, or the next frame would carry on past the target.
    float velocity = 100;
    float x = SmoothToward(9.9f, 10, velocity, 0.3f, 0.02f);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(velocity, 0);
    velocity = -100;  // moving down onto a target below
    EXPECT_EQ(SmoothToward(-9.9f, -10, velocity, 0.3f, 0.02f), -10);
}

TEST(SmoothToward, NeverExceedsMaxSpeed) {
    const float maxSpeed = 2, dt = 0.02f;
    float x = 0, velocity = 0, fastest = 0;
    for (int i = 0; i < 500; ++i) {
        float next = SmoothToward(x, 100, velocity, 0.5f, maxSpeed, dt);
        fastest = std::fmax(fastest, (next - x) / dt);
        x = next;
    }
    EXPECT_LE(fastest, maxSpeed * 1.001f);
    EXPECT_GT(fastest, maxSpeed * 0.95f);  // and gets close to it once under way
    // 500 steps of 0.02 s at speed 2 cover at most 20 of the 100 units, so the target is too far
    // away to slow the motion.
    EXPECT_LE(x, maxSpeed * 500 * dt);
    EXPECT_GT(x, maxSpeed * 500 * dt * 0.9f);
}

TEST(SmoothToward, ZeroStepChangesNothing) {
    float velocity = 3;
    EXPECT_EQ(SmoothToward(1, 5, velocity, 0.3f, 0), 1);
    // The velocity has to survive a paused frame, so that motion resumes at the same speed.
    EXPECT_EQ(velocity, 3);
    Vec3 v{1, 2, 3};
    EXPECT_EQ(SmoothToward(Vec3{0}, Vec3{1}, v, 0.3f, 0), Vec3{0});
    EXPECT_EQ(v, (Vec3{1, 2, 3}));
}

TEST(SmoothTowardVector, ConvergesAlongTheLineAndCapsSpeed) {
    const Vec3 start{0, 0, 0}, target{30, -40, 0};  // 50 away
    const float dt = 1 / 60.0f;
    Vec3 p = start, velocity{0};
    float fastest = 0;
    for (int i = 0; i < 600; ++i) {
        Vec3 next = SmoothToward(p, target, velocity, 0.25f, 20.0f, dt);
        fastest = std::fmax(fastest, glm::length(next - p) / dt);
        // The cross product is 50 times the distance off the line, so this allows a drift of
        // 0.0002.
        EXPECT_NEAR(glm::length(glm::cross(next - start, target - start)), 0, 1e-2f);  // stays on the line
        // Both dot products are 50 times the distance still to go, which must not grow from one
        // step to the next.
        EXPECT_LE(glm::dot(next - target, start - target), glm::dot(p - target, start - target) + 1e-4f);
        p = next;
    }
    EXPECT_LE(fastest, 20 * 1.001f);
    EXPECT_TRUE(test::VecNear(p, target, 1e-3f));

    Vec3 unlimitedVelocity{0};
    Vec3 q = SmoothToward(start, target, unlimitedVelocity, 0.25f, dt);
    EXPECT_GT(glm::length(q - start) / dt, 20);  // without a cap the first step is already faster
}

TEST(SmoothTowardAngle, TakesTheShortWayRound) {
    float angle = 350, velocity = 0;
    for (int i = 0; i < 300; ++i) {
        float next = SmoothTowardAngle(angle, 10, velocity, 0.2f, kNoSpeedLimit, 1 / 60.0f);
        EXPECT_GE(next, angle);  // rising through 360, not falling through 180
        angle = next;
    }
    // The running angle is not wrapped on the way and ends near 370, so it is wrapped here before
    // comparing.
    EXPECT_NEAR(Repeat(angle, 360), 10, 1e-2f);
}

} // namespace
} // namespace engine
