// The stars of a win and the coins it pays, from how the level's fired guys fared.
#include "src/game/LevelRating.h"

#include <gtest/gtest.h>

#include <climits>

using namespace game;

TEST(LevelRating, StarsFollowTheShareOfShotsThatHit) {
    struct Case {
        int hits, lost, stars;
    };
    const Case cases[] = {
        {0, 0, 3},          // won without a shot deciding anything (the debug key)
        {20, 0, 3},         // nothing lost
        {17, 3, 3},         // exactly 85% hit
        {84, 16, 2},        // just under 85%
        {6, 4, 2},          // exactly 60%
        {59, 41, 1},        // just under 60%
        {1, 9, 1},          // a win always earns one
        {0, 12, 1},
        {INT_MAX, 1, 3},    // counts near the limit neither wrap nor overflow the shares
        {1, INT_MAX, 1},
        {-5, 3, 1},         // nonsense counts are read as none
        {5, -3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StarsFor({.hits = c.hits, .lost = c.lost}), c.stars) << c.hits << " hits, " << c.lost << " lost";
}

TEST(LevelRating, RewardIsPaidPerStarAndSaturates) {
    struct Case {
        int stars, perStar, reward;
    };
    const Case cases[] = {{1, 10, 10}, {2, 10, 20}, {3, 10, 30}, {0, 10, 0},       {4, 10, 30},
                          {3, -10, 0}, {3, 0, 0},   {3, INT_MAX, INT_MAX}, {-1, 10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelReward(c.stars, c.perStar), c.reward) << c.stars << " stars at " << c.perStar;
}
