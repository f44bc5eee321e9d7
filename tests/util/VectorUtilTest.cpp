// Plane projections and distances against known values; random points against their geometric bounds.
#include "src/util/VectorUtil.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec3;
using game::VectorUtil;

TEST(VectorUtil, ProjectionsAndCombination) {
    const Vec3 p{1, 2, 3};
    EXPECT_EQ(VectorUtil::OnlyXZ(p), Vec3(1, 0, 3));
    EXPECT_EQ(VectorUtil::OnlyXY(p), Vec3(1, 2, 0));
    EXPECT_EQ(VectorUtil::OnlyYZ(p), Vec3(0, 2, 3));
    // The x and z come from the first argument and the y from the second, so 1 and 3 are kept
    // around 5.
    EXPECT_EQ(VectorUtil::CombineXZAndY({1, 2, 3}, {4, 5, 6}), Vec3(1, 5, 3));
}

TEST(VectorUtil, HorizontalDistancesIgnoreHeight) {
    // The offsets are 3 in x and 4 in z, giving 5; counting the height gap of 12 would give 13.
    EXPECT_FLOAT_EQ(VectorUtil::DistanceXZ({0, 5, 0}, {3, -7, 4}), 5);
    EXPECT_FLOAT_EQ(VectorUtil::SquareDistanceXZ({0, 5, 0}, {3, -7, 4}), 25);
    EXPECT_FLOAT_EQ(VectorUtil::DistanceXZ({-1, 0, 2}, {-1, 100, 2}), 0);
}

TEST(VectorUtil, RandomPointsStayWithinTheirShapes) {
    // Seeding the shared generator fixes the sequence of draws, so the two flags below end the
    // same way on each run.
    engine::DefaultRandom().Seed(11);
    const Vec3 p{4, -1, 9};
    // Gathered over the whole loop, since a single sample may happen to miss either property.
    bool anyOffPlane = false, anyShortOnFlatSphere = false;
    for (int i = 0; i < 500; ++i) {
        const Vec3 inFlat = VectorUtil::GetRandomPointInCircle(p, 2, true);
        EXPECT_EQ(inFlat.y, p.y);
        EXPECT_LE(VectorUtil::DistanceXZ(inFlat, p), 2 + 1e-5f);

        const Vec3 inBall = VectorUtil::GetRandomPointInCircle(p, 2, false);
        EXPECT_LE(glm::distance(inBall, p), 2 + 1e-5f);
        anyOffPlane |= inBall.y != p.y;

        const Vec3 onSphere = VectorUtil::GetRandomPointOnCircle(p, 2, false);
        EXPECT_NEAR(glm::distance(onSphere, p), 2, 1e-4f);

        const Vec3 onFlat = VectorUtil::GetRandomPointOnCircle(p, 2, true);
        EXPECT_EQ(onFlat.y, p.y);
        // Only an upper bound holds here: flattening drops the height, so a sphere point 1.2 above
        // the centre lands at sqrt(4 - 1.44) = 1.6.
        EXPECT_LE(VectorUtil::DistanceXZ(onFlat, p), 2 + 1e-4f);
        anyShortOnFlatSphere |= VectorUtil::DistanceXZ(onFlat, p) < 1.9f;
    }
    EXPECT_TRUE(anyOffPlane) << "without the plane flag the height varies";
    EXPECT_TRUE(anyShortOnFlatSphere) << "the flattened sphere point is not always at the full radius";
}

TEST(VectorUtil, RandomPointsRepeatForASeed) {
    engine::DefaultRandom().Seed(5);
    const Vec3 a = VectorUtil::GetRandomPointInCircle({}, 1, false);
    // Rewinds the generator; without this the second call would continue the sequence and give
    // another point.
    engine::DefaultRandom().Seed(5);
    EXPECT_EQ(VectorUtil::GetRandomPointInCircle({}, 1, false), a);
}
