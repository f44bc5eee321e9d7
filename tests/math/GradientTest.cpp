/*
 * Pins down how a colour gradient is evaluated: keys are found by position rather than list order,
 * all four channels blend linearly between the two neighbouring keys, and times beyond the
 * outermost keys take the nearest key's colour.
 */
#include "engine/math/Gradient.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Gradient;

TEST(GradientTest, BlendsBetweenNeighbouringKeysInAnyOrderAndClampsOutside) {
    // Keys out of order on purpose: content may list them so.
    Gradient g{{{1, Color(0, 0, 1, 0)}, {0, Color(1, 0, 0, 1)}, {0.5f, Color(0, 1, 0, 1)}}};
    // At 0.75 the sample is halfway between green at 0.5 and blue at 1, so alpha, 1 and 0 at those
    // keys, comes out as 0.5 too.
    struct Case { float t; Color expected; };
    const Case cases[] = {
        {-1, Color(1, 0, 0, 1)},       {0, Color(1, 0, 0, 1)},          {0.25f, Color(0.5f, 0.5f, 0, 1)},
        {0.5f, Color(0, 1, 0, 1)},     {0.75f, Color(0, 0.5f, 0.5f, 0.5f)}, {2, Color(0, 0, 1, 0)},
    };
    for (const auto& c : cases) {
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.t;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.t;
    }
}

TEST(GradientTest, EmptyIsWhiteAndOneKeyIsConstant) {
    EXPECT_EQ(Gradient{}.Evaluate(0.3f), Color::White());
    Gradient one{{{0.4f, Color(0.2f, 0.3f, 0.4f, 0.5f)}}};
    EXPECT_EQ(one.Evaluate(0), one.keys[0].color);
    EXPECT_EQ(one.Evaluate(1), one.keys[0].color);
}

} // namespace
