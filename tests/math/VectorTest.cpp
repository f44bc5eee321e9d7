/*
 * Checks the vector and float helpers on small values that can be worked out by hand, chiefly at
 * the edges: zero-length vectors, equal ends, clamping, wrap-around and arrival within one step.
 * Degenerate input is expected to give a defined result, such as a zero vector or an unchanged
 * one, so callers need not test for it first.
 */
#include "engine/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/math/MathAsserts.h"

namespace engine {
namespace {

using test::VecNear;

TEST(IsApproxZero, ThresholdIsOnTheWholeSquaredLength) {
    // The cases bracket a limit of 1e-10 on the squared length: 9.999e-6 squared falls just below
    // it, 1.0001e-5 squared just above.
    struct Case { Vec3 v; bool zero; };
    const Case cases[] = {
        {{0, 0, 0}, true},
        {{0, 9.999e-6f, 0}, true},
        {{0, 1.0001e-5f, 0}, false},
        {{5e-6f, 5e-6f, 5e-6f}, true},    // 7.5e-11
        {{6e-6f, -6e-6f, 6e-6f}, false},  // 1.08e-10: small parts, but not small enough together
    };
    for (const Case& c : cases) EXPECT_EQ(IsApproxZero(c.v), c.zero) << test::Show(c.v);
}

TEST(Normalized, IsZeroSafe) {
    // Such a short vector counts as having no direction, so the result is zero instead of
    // magnified rounding noise.
    EXPECT_EQ(Normalized({1e-6f, 0, 0}), Vec3(0));
    EXPECT_EQ(Normalized({0, 0, 0}), Vec3(0));
    EXPECT_TRUE(VecNear(Normalized({3, 0, 4}), {0.6f, 0, 0.8f}));
    // Just above the limit the result must already have full unit length, with no fading in
    // between.
    EXPECT_NEAR(glm::length(Normalized({0, 2e-5f, 0})), 1, 1e-6f);
    EXPECT_FLOAT_EQ(Magnitude({3, 0, 4}), 5);
}

TEST(VectorLerp, ClampsUnlessAskedNot) {
    Vec3 a{0, 0, 0}, b{2, 4, -6};
    EXPECT_TRUE(VecNear(Lerp(a, b, 0.5f), {1, 2, -3}));
    EXPECT_TRUE(VecNear(Lerp(a, b, 1.5f), b));
    EXPECT_TRUE(VecNear(Lerp(a, b, -1), a));
    EXPECT_TRUE(VecNear(LerpUnclamped(a, b, 1.5f), {3, 6, -9}));
}

TEST(SlerpVector, TurnsDirectionAndBlendsLength) {
    struct Case { Vec3 a, b; float t; Vec3 expected; };
    // Either component of a unit vector at 45 degrees between two axes. Direction and length blend
    // separately: halfway from +x to +z is (h, 0, h), and halfway from length 2 to 4 is 3.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{2, 0, 0}, {0, 0, 4}, 0.5f, Vec3{h, 0, h} * 3.0f},  // a lerp would give length 2.24
        {{2, 0, 0}, {0, 0, 4}, 0, {2, 0, 0}},
        {{2, 0, 0}, {0, 0, 4}, 1, {0, 0, 4}},
        {{2, 0, 0}, {0, 0, 4}, 7, {0, 0, 4}},                // clamped
        {{1, 0, 0}, {5, 0, 0}, 0.5f, {3, 0, 0}},             // same direction
        {{0, 0, 0}, {0, 4, 0}, 0.25f, {0, 1, 0}},            // zero end: plain lerp
    };
    for (const Case& c : cases)
        EXPECT_TRUE(VecNear(SlerpVector(c.a, c.b, c.t), c.expected)) << test::Show(c.a) << " t=" << c.t;

    Vec3 half = SlerpVector({1, 0, 0}, {-3, 0, 0}, 0.5f);  // opposite: turns through some perpendicular
    // The lengths 1 and 3 average to 2. Which perpendicular is used is left open, so only the
    // length and the missing x part are checked.
    EXPECT_NEAR(glm::length(half), 2, 1e-5f);
    EXPECT_NEAR(half.x, 0, 1e-5f);
}

TEST(VectorSteps, MoveTowardsClampMagnitudeProjectOnPlane) {
    EXPECT_TRUE(VecNear(MoveTowards({0, 0, 0}, {0, 0, 10}, 3), {0, 0, 3}));
    EXPECT_TRUE(VecNear(MoveTowards({0, 0, 9}, {0, 0, 10}, 3), {0, 0, 10}));
    // With no distance left there is no direction to step in, and dividing by the distance would
    // give NaN.
    EXPECT_TRUE(VecNear(MoveTowards({1, 1, 1}, {1, 1, 1}, 3), {1, 1, 1}));
    // The length is 5, so every part is scaled by 2.5 / 5.
    EXPECT_TRUE(VecNear(ClampMagnitude({3, 0, 4}, 2.5f), {1.5f, 0, 2}));
    EXPECT_TRUE(VecNear(ClampMagnitude({3, 0, 4}, 6), {3, 0, 4}));
    EXPECT_TRUE(VecNear(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
    // A zero normal defines no plane, so nothing is removed from the vector.
    EXPECT_TRUE(VecNear(ProjectOnPlane({1, 2, 3}, {0, 0, 0}), {1, 2, 3}));
}

TEST(VectorAngle, UnsignedAndSigned) {
    EXPECT_NEAR(Angle({1, 0, 0}, {0, 0, 5}), 90, 1e-4f);
    EXPECT_NEAR(Angle({1, 0, 0}, {-2, 0, 0}), 180, 1e-4f);
    EXPECT_NEAR(Angle({1, 0, 0}, {1, 1, 0}), 45, 1e-4f);
    // An angle to a zero vector is undefined; 0 is the agreed answer.
    EXPECT_EQ(Angle({0, 0, 0}, {1, 0, 0}), 0);
    // Turning +z onto +x is a positive turn about up, as a positive rotation about up does.
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-4f);
    // The sign depends on the side the axis points to: with the axis reversed, the same turn
    // counts as negative.
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, -1, 0}), -90, 1e-4f);
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {-1, 0, 1}, {0, 1, 0}), -45, 1e-4f);
}

TEST(FloatHelpers, KnownValues) {
    // Reversed ends still measure from the first: (12 - 20) / (10 - 20) = 0.8. PingPong with
    // length 2 repeats every 4, so 3 is on the way down at 4 - 3 = 1, and 5 wraps to 1. DeltaAngle
    // drops whole turns, 725 - 720 = 5, and gives exactly half a turn as +180.
    struct Case { const char* what; float actual, expected; };
    const Case cases[] = {
        {"Clamp01 above", Clamp01(1.5f), 1},
        {"Clamp01 below", Clamp01(-0.5f), 0},
        {"LerpF", LerpF(10, 20, 0.25f), 12.5f},
        {"LerpF clamped", LerpF(10, 20, 2), 20},
        {"InverseLerp", InverseLerp(10, 20, 15), 0.5f},
        {"InverseLerp reversed", InverseLerp(20, 10, 12), 0.8f},
        {"InverseLerp clamped", InverseLerp(10, 20, 30), 1},
        {"InverseLerp equal ends", InverseLerp(10, 10, 30), 0},
        {"MoveTowardsF up", MoveTowardsF(0, 10, 3), 3},
        {"MoveTowardsF down", MoveTowardsF(0, -10, 3), -3},
        {"MoveTowardsF arrives", MoveTowardsF(0, 1, 3), 1},
        {"Repeat", Repeat(370, 360), 10},
        {"Repeat negative", Repeat(-1, 360), 359},
        {"Repeat exact multiple", Repeat(720, 360), 0},
        {"Repeat tiny negative", Repeat(-1e-9f, 360), 0},
        {"PingPong rising", PingPong(1.5f, 2), 1.5f},
        {"PingPong falling", PingPong(3, 2), 1},
        {"PingPong next lap", PingPong(5, 2), 1},
        {"DeltaAngle across 0", DeltaAngle(350, 10), 20},
        {"DeltaAngle back across 0", DeltaAngle(10, 350), -20},
        {"DeltaAngle many turns", DeltaAngle(0, 725), 5},
        {"DeltaAngle half turn", DeltaAngle(0, 180), 180},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-4f) << c.what;
    // Adding 360 to so small a negative number rounds to exactly 360 in a float, so the wrap has
    // to catch that and keep the result below the length.
    EXPECT_LT(Repeat(-1e-9f, 360), 360);
}

TEST(FloatHelpers, ApproximatelyIsRelative) {
    EXPECT_TRUE(Approximately(1, 1 + 1e-7f));
    EXPECT_FALSE(Approximately(1, 1.0001f));
    // Neighbouring floats near a million are 0.0625 apart, so 0.5 is only a few rounding steps,
    // though the same gap at 1 would be huge.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1e6f, 1e6f + 5));
    EXPECT_TRUE(Approximately(0, 0));
    // The tolerance shrinks with the values, so next to 0 it gives no slack: this is no test for
    // being nearly zero.
    EXPECT_FALSE(Approximately(0, 1e-30f));
}

} // namespace
} // namespace engine
