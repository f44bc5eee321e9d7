// Comparison helpers for the math tests: vectors and rotations compared with a tolerance, printing both.
//   EXPECT_TRUE(VecNear(q * Vec3{0, 0, 1}, {1, 0, 0}));
//   EXPECT_TRUE(SameRotation(a, b));            // q and -q count as the same rotation
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/math/Rotation.h"

namespace engine::test {

inline std::string Show(Vec3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

inline ::testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Show(actual) << " is not " << Show(expected);
}

inline ::testing::AssertionResult SameRotation(Quat actual, Quat expected, float degrees = 0.01f) {
    float angle = Angle(actual, expected);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

inline bool IsUnit(Quat q) { return std::fabs(glm::length(q) - 1) < 1e-5f; }

} // namespace engine::test
