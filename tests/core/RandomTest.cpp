/*
 * Pins the random generator down in two ways: exact outputs for given seeds, then statistical
 * checks on the numbers and points drawn from it. The statistical tests run on fixed seeds, so
 * their tolerances pass or fail the same way on each run until the stream or the mapping from bits
 * to values changes. The shared default instance is reseeded before its stream is compared, since
 * earlier draws in the process would have moved it on.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Golden values from an independent implementation of the same generator (splitmix64-seeded
// xoshiro256**). Replays and recorded bot runs depend on this stream never changing.
TEST(Random, StreamIsFixedForASeed) {
    Random a(0x70991e);
    EXPECT_EQ(a.NextBits(), 0x4602c1932b49fd78ull);
    EXPECT_EQ(a.NextBits(), 0xac71df6ea70e9d9full);
    EXPECT_EQ(a.NextBits(), 0xd65827133e6721f5ull);
    // Xoshiro never leaves an all-zero state, so seed 0 must still be spread into nonzero state.
    Random zero(0);
    EXPECT_EQ(zero.NextBits(), 0x99ec5f36cb75f2b4ull);

    // Starts the stream again, so these values pin how Range turns bits into ints, apart from the
    // raw bits above.
    Random b(0x70991e);
    const int expected[] = {16, 55, 13, 83, 54, 4, 27, 74};
    for (int e : expected) EXPECT_EQ(b.Range(0, 100), e);
}

TEST(Random, SeedRestartsTheSequenceAndSeedsDiffer) {
    Random a(7), b(8);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(a.Value());
    a.Seed(7);
    int differing = 0;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a.Value(), first[i]);
        // b makes its first draws here, so both sequences are compared position by position; a few
        // chance matches are tolerated.
        differing += b.Value() != first[i];
    }
    EXPECT_GT(differing, 15);
}

TEST(Random, DefaultInstanceIsSharedAndReseedable) {
    Random& shared = DefaultRandom();
    EXPECT_EQ(&shared, &DefaultRandom());
    shared.Seed(Random::kDefaultSeed);
    Random fresh(0x70991e);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(shared.NextBits(), fresh.NextBits());
}

TEST(Random, IntRangeStaysInBoundsAndCoversEveryValue) {
    Random r(1);
    struct Case { int min, max; };
    for (Case c : {Case{0, 3}, Case{-5, -2}, Case{10, 11}, Case{-1000, 1000}}) {
        std::vector<int> counts(c.max - c.min, 0);
        const int draws = 400 * (c.max - c.min);
        for (int i = 0; i < draws; ++i) {
            int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            // The upper bound is exclusive: {-5, -2} has three slots, and -3 lands in slot 2. The
            // asserts above stop a stray value from indexing outside counts.
            ++counts[v - c.min];
        }
        for (int n : counts) {  // 400 expected each; 5 sigma is 100
            EXPECT_GT(n, 300) << c.min << ".." << c.max;
            EXPECT_LT(n, 500) << c.min << ".." << c.max;
        }
    }
}

TEST(Random, IntRangeEdges) {
    Random r(2);
    // An empty or reversed int range gives back its first argument.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 100; ++i) {  // the full span must neither overflow nor lose a half
        // The width here is 2^32 - 1, too large for an int.
        int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, FloatRangeAndValue) {
    Random r(3);
    double sum = 0;
    float lowest = 1, highest = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 1);
        lowest = std::fmin(lowest, v);
        highest = std::fmax(highest, v);
        sum += v;
        float f = r.Range(-2.5f, 7.25f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 7.25f);
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
    // About 20 of the 20000 draws should fall below 0.001, and as many above 0.999.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(r.Range(4.0f, 4.0f), 4.0f);
    // Unlike the int overload, reversed float bounds may give any value between them.
    float reversed = r.Range(3.0f, 1.0f);
    EXPECT_TRUE(reversed >= 1 && reversed <= 3);
}

TEST(Random, SpherePointsAreUniformAndInShape) {
    Random r(4);
    const int draws = 8000;
    int innerBall = 0, innerDisc = 0;
    Vec3 surfaceMean{0};
    for (int i = 0; i < draws; ++i) {
        Vec3 in = r.InsideUnitSphere();
        ASSERT_LE(glm::length(in), 1.0f);
        innerBall += glm::length(in) < 0.5f;

        Vec3 on = r.OnUnitSphere();
        ASSERT_NEAR(glm::length(on), 1, 1e-5f);
        surfaceMean += on;

        Vec2 disc = r.InsideUnitCircle();
        ASSERT_LE(glm::length(disc), 1.0f);
        innerDisc += glm::length(disc) < 0.5f;
    }
    // Uniform by volume: an eighth within half the radius; by area, a quarter.
    EXPECT_NEAR(innerBall / double(draws), 0.125, 0.02);
    EXPECT_NEAR(innerDisc / double(draws), 0.25, 0.025);
    // Evenly spread directions cancel out: the mean's length should be near 1/sqrt(8000), about
    // 0.011, while a lopsided spread would pull it away from zero.
    EXPECT_LT(glm::length(surfaceMean / float(draws)), 0.03f);
}

} // namespace
} // namespace engine
