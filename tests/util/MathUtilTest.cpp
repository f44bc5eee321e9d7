// Linear remapping against known values, including extrapolation, reversed ranges and the clamp order.
#include "src/util/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using game::MathUtil;

TEST(MathUtil, NormalizeMapsLinearlyWithoutClamping) {
    struct Case { float value, min, max, newMin, newMax, expected; };
    const Case cases[] = {
        {5, 0, 10, 0, 1, 0.5f},
        {15, 0, 10, 0, 1, 1.5f},     // extrapolates
        {-5, 0, 10, 0, 1, -0.5f},
        {2, 0, 10, 1, 0, 0.8f},      // reversed target range
        {3, 2, 4, 10, 20, 15},
        {7, 10, 0, 0, 1, 0.3f},      // reversed source range
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathUtil::Normalize(c.value, c.min, c.max, c.newMin, c.newMax), c.expected)
            << c.value << " in [" << c.min << ", " << c.max << "]";
}

TEST(MathUtil, NormalizeAndClampUsesItsOwnBounds) {
    EXPECT_FLOAT_EQ(MathUtil::NormalizeAndClamp(15, 0, 10, 0, 1, 0, 1), 1);
    EXPECT_FLOAT_EQ(MathUtil::NormalizeAndClamp(-5, 0, 10, 0, 1, 0.2f, 0.8f), 0.2f);
    EXPECT_FLOAT_EQ(MathUtil::NormalizeAndClamp(5, 0, 10, 0, 1, 0.2f, 0.8f), 0.5f);
    EXPECT_FLOAT_EQ(MathUtil::NormalizeAndClamp(15, 0, 10, 0, 1, 0, 3), 1.5f) << "clamp wider than the range";
    // The progress feed: 1 at the end point, 0 at the starting distance or farther.
    EXPECT_FLOAT_EQ(MathUtil::NormalizeAndClamp(0, 0, 20, 1, 0, 0, 1), 1);
    EXPECT_FLOAT_EQ(MathUtil::NormalizeAndClamp(25, 0, 20, 1, 0, 0, 1), 0);
    // Crossed bounds: the lower bound is tested first.
    EXPECT_FLOAT_EQ(MathUtil::NormalizeAndClamp(5, 0, 10, 0, 1, 0.9f, 0.1f), 0.9f);
}

TEST(MathUtil, EqualSourceBoundsFollowFloatingPoint) {
    EXPECT_TRUE(std::isinf(MathUtil::Normalize(5, 2, 2, 0, 1)));
    EXPECT_TRUE(std::isnan(MathUtil::Normalize(2, 2, 2, 0, 1)));
}
