/*
 * Checks the quaternion helpers against results found by other means: hand-written axis matrices,
 * known quarter turns and round trips. Together the expectations fix the conventions callers
 * depend on: +x is right, +y up and +z forward, angles are in degrees, and Euler angles turn about
 * z, then x, then y. Vectors and rotations are compared within a tolerance, except where landing
 * exactly on a target is itself the promise.
 */
#include "engine/math/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/math/MathAsserts.h"

namespace engine {
namespace {

using test::SameRotation;
using test::VecNear;

const Vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

// Rotation of a vector by the textbook matrices, written out independently of glm's quaternions.
Vec3 RotateX(Vec3 v, float deg) {
    // At 90 degrees c is 0 and s is 1, so +z becomes (0, -1, 0): a positive turn about x tips
    // forward down.
    float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
// The minus sign sits in the z row here, not in the first row as for the other axes, because a
// positive quarter turn must take +z to +x.
Vec3 RotateY(Vec3 v, float deg) {
    float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
Vec3 RotateZ(Vec3 v, float deg) {
    float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

TEST(Euler, TurnsAxesTheWayTheWorldExpects) {
    struct Case { Vec3 euler, input, expected; };
    const Case cases[] = {
        {{0, 90, 0}, kForward, kRight},     // yaw right: +z turns to +x
        {{0, -90, 0}, kForward, -kRight},
        {{90, 0, 0}, kForward, -kUp},       // pitch down
        {{0, 0, 90}, kRight, kUp},
        {{0, 180, 0}, kForward, -kForward},
        // z first, then x: right -> up -> forward. Applying x before z would leave right -> up.
        {{90, 0, 90}, kRight, kForward},
        // x before y: forward -> down, which yaw leaves alone.
        {{90, 90, 0}, kForward, -kUp},
        {{90, 90, 0}, kRight, -kForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Show(c.euler));
        EXPECT_TRUE(VecNear(Euler(c.euler) * c.input, c.expected));
    }
}

// Quarter turns can hide a swapped order or sign, so this uses uneven angles, some negative or
// beyond 180.
TEST(Euler, MatchesYTimesXTimesZForGeneralAngles) {
    const Vec3 angles[] = {{30, 45, 60}, {-20, 170, 5}, {75, -33, 250}};
    const Vec3 inputs[] = {kForward, kRight, kUp, {0.3f, -0.7f, 2}};
    for (Vec3 a : angles)
        for (Vec3 v : inputs) {
            // Read from the inside out: z first, then x, then y, which is the product Y * X * Z
            // acting on a column vector.
            Vec3 expected = RotateY(RotateX(RotateZ(v, a.z), a.x), a.y);
            EXPECT_TRUE(VecNear(Euler(a) * v, expected, 1e-4f)) << test::Show(a);
        }
}

TEST(ToEuler, RecoversAnglesInCanonicalRange) {
    struct Case { Vec3 input, expected; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 200, 350}, {45, 200, 350}},
        {{359.5f, 0.5f, 180}, {359.5f, 0.5f, 180}},
        {{400, 0, 0}, {40, 0, 0}},
        // Pitch past the vertical reads back as the equivalent pitch within +-90 with y and z turned.
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Show(c.input));
        Vec3 e = ToEuler(Euler(c.input));
        for (int i = 0; i < 3; ++i) {
            // The range is half open, so a full turn has to read back as 0 and never as 360.
            EXPECT_GE(e[i], 0);
            EXPECT_LT(e[i], 360);
            float diff = std::fabs(e[i] - c.expected[i]);
            // Angles wrap, so the gap is measured both ways round: 359.995 against 0 gives 359.995
            // one way and 0.005 the other, and the smaller one counts.
            EXPECT_LT(std::fmin(diff, 360 - diff), 0.01f) << "angle " << i << " = " << e[i];
        }
    }
}

// At a pitch of +-90 the y and z turns share one axis, so the separate angles cannot be recovered;
// what must survive is the rotation they rebuild. 270 is the same pitch as -90, and 89.99 lies
// just beside the lock, where precision is poorest.
TEST(ToEuler, RoundTripsTheRotationIncludingGimbalLock) {
    const Vec3 angles[] = {{90, 30, 0}, {90, 30, 40}, {-90, 10, 20}, {270, 0, 77}, {89.99f, 12, 34},
                           {0.001f, 0, 0}, {150, 300, 10}, {33, 66, 99}};
    for (Vec3 a : angles) {
        Quat q = Euler(a);
        EXPECT_TRUE(SameRotation(Euler(ToEuler(q)), q, 0.05f)) << test::Show(a);
    }
}

TEST(AngleAxis, PositiveTurnAboutUpTakesForwardToRight) {
    EXPECT_TRUE(VecNear(AngleAxis(90, kUp) * kForward, kRight));
    EXPECT_TRUE(VecNear(AngleAxis(90, {0, 7, 0}) * kForward, kRight));  // the axis need not be unit
    // A zero axis names no direction to turn about, so the angle is ignored.
    EXPECT_TRUE(SameRotation(AngleAxis(45, {0, 0, 0}), kIdentity));
}

TEST(FacingRotation, PointsForwardAndKeepsUpright) {
    const Vec3 directions[] = {kRight, -kForward, kForward, {1, 2, 3}, {-4, -1, 0.5f}};
    for (Vec3 d : directions) {
        SCOPED_TRACE(test::Show(d));
        Quat q = FacingRotation(d);
        EXPECT_TRUE(test::IsUnit(q));
        EXPECT_TRUE(VecNear(q * kForward, glm::normalize(d)));
        EXPECT_NEAR((q * kRight).y, 0, 1e-5f);  // no roll: local right stays horizontal
        EXPECT_GT((q * kUp).y, 0);
    }
    // Facing backwards must be a half turn about up, which flips right. A half turn about right
    // would face backwards as well, but upside down.
    EXPECT_TRUE(VecNear(FacingRotation(-kForward) * kRight, -kRight));
}

TEST(FacingRotation, CustomUpAndDegenerateInputs) {
    Quat q = FacingRotation(kForward, kRight);  // lying on its side
    EXPECT_TRUE(VecNear(q * kUp, kRight));
    EXPECT_TRUE(SameRotation(FacingRotation({0, 0, 0}), kIdentity));
    // Straight up and down are parallel to the default up, which then cannot settle the roll. The
    // result must still be a unit rotation pointing the right way; its roll is left open.
    for (Vec3 d : {Vec3{0, 5, 0}, Vec3{0, -1, 0}}) {
        Quat vertical = FacingRotation(d);
        EXPECT_TRUE(test::IsUnit(vertical)) << test::Show(d);
        EXPECT_TRUE(VecNear(vertical * kForward, glm::normalize(d))) << test::Show(d);
    }
}

TEST(FromToRotation, TakesTheShortestTurnIncludingOpposites) {
    // The expected angle is the one between the two directions. In the last case the dot product
    // is 0.5 and the lengths are about 1.020 and 1.158, so the cosine is 0.424 and the angle
    // 64.94.
    struct Case { Vec3 from, to; float degrees; };
    const Case cases[] = {
        {kRight, kUp, 90},
        {{1, 1, 0}, {0, 0, 3}, 90},
        {kForward, kForward * 2.0f, 0},
        {kForward, -kForward, 180},
        {kUp, -kUp, 180},
        {{1, 2, 3}, {-1, -2, -3}, 180},
        {{1, 0.2f, 0}, {0.3f, 1, -0.5f}, 64.94f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Show(c.from) + " -> " + test::Show(c.to));
        // For opposite vectors every perpendicular axis gives a valid half turn, so the checks
        // cover where the vector lands and the size of the turn, not the axis.
        Quat q = FromToRotation(c.from, c.to);
        EXPECT_TRUE(test::IsUnit(q));
        EXPECT_TRUE(VecNear(q * glm::normalize(c.from), glm::normalize(c.to)));
        EXPECT_NEAR(Angle(kIdentity, q), c.degrees, 0.05f);  // the least turn that does it
    }
    EXPECT_TRUE(SameRotation(FromToRotation({0, 0, 0}, kUp), kIdentity));
}

TEST(QuatInterpolation, SlerpIsEvenInAngleAndLerpIsNot) {
    Quat b = AngleAxis(90, kUp);
    for (float t : {0.25f, 0.5f, 0.8f})
        EXPECT_NEAR(Angle(kIdentity, Slerp(kIdentity, b, t)), 90 * t, 0.01f) << t;
    // A normalised blend runs slow near the ends: at a quarter it has turned about 21.6 degrees.
    float lerped = Angle(kIdentity, Lerp(kIdentity, b, 0.25f));
    // The blend is (0.75 + 0.25 * 0.707, 0.25 * 0.707) = (0.927, 0.177) before normalising; its
    // half angle is atan(0.191) = 10.8 degrees.
    EXPECT_NEAR(lerped, 21.6f, 0.1f);
    EXPECT_TRUE(test::IsUnit(Lerp(kIdentity, b, 0.25f)));
    EXPECT_NEAR(Angle(kIdentity, Lerp(kIdentity, b, 0.5f)), 45, 0.01f);  // symmetric at the middle
}

TEST(QuatInterpolation, ShortestPathAndClamping) {
    Quat b = AngleAxis(90, kUp);
    Quat sameAsB = -b;  // the other quaternion of the same rotation
    // The dot product of identity and -b is negative, so one end must be negated before blending.
    // Otherwise Slerp would go the long way, 270 degrees, and be 135 degrees from identity at the
    // middle.
    EXPECT_NEAR(Angle(kIdentity, Slerp(kIdentity, sameAsB, 0.5f)), 45, 0.01f);
    EXPECT_NEAR(Angle(kIdentity, Lerp(kIdentity, sameAsB, 0.5f)), 45, 0.01f);
    EXPECT_TRUE(SameRotation(Slerp(kIdentity, b, 2), b));
    EXPECT_TRUE(SameRotation(Slerp(kIdentity, b, -1), kIdentity));
    EXPECT_TRUE(SameRotation(Lerp(kIdentity, b, 3), b));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(kIdentity, b, 2), AngleAxis(180, kUp)));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(kIdentity, b, -0.5f), AngleAxis(-45, kUp)));
}

TEST(QuatAngle, IsPreciseForSmallAnglesAndIgnoresSign) {
    EXPECT_NEAR(Angle(kIdentity, AngleAxis(30, kRight)), 30, 1e-3f);
    // The cosine of so small a half angle differs from 1 by about 4e-9, less than a float can hold
    // near 1, so an acos of the dot product could not resolve it.
    EXPECT_NEAR(Angle(kIdentity, AngleAxis(0.01f, kRight)), 0.01f, 1e-4f);
    EXPECT_NEAR(Angle(AngleAxis(10, kUp), AngleAxis(-170, kUp)), 180, 1e-3f);
    Quat q = Euler({10, 20, 30});
    EXPECT_NEAR(Angle(q, -q), 0, 1e-4f);
    // The half angles are 175 and 5 degrees, which makes the dot product negative; its sign must
    // be dropped to get 20 and not 340.
    EXPECT_NEAR(Angle(AngleAxis(350, kUp), AngleAxis(10, kUp)), 20, 1e-3f);
}

TEST(RotateTowards, StepsByAtMostTheLimitAndLandsExactly) {
    Quat target = AngleAxis(90, kUp);
    Quat q = kIdentity;
    int steps = 0;
    // The loop waits for an angle of exactly 0, so the last step has to return the target itself
    // and not a value close to it. The step limit keeps a failure from looping forever.
    while (Angle(q, target) > 0 && steps < 10) {
        Quat next = RotateTowards(q, target, 25);
        EXPECT_LE(Angle(q, next), 25.01f);
        q = next;
        ++steps;
    }
    EXPECT_EQ(steps, 4);  // 25 + 25 + 25 + 15
    EXPECT_EQ(RotateTowards(q, target, 25), target);
}

} // namespace
} // namespace engine
