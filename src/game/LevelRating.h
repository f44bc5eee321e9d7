// How well a level went, as the success panel shows it: the stars earned by the fired guys that did their
// job, and the coins a win pays. A fired guy either hits (a tower piece, a boss, an enemy it kills) or is
// lost (a wall or hazard, water, an enemy it cannot kill); guys called back at a new platform are neither.
//   ShotTally tally{.hits = 18, .lost = 2};
//   int stars = StarsFor(tally);                 // 90% of the shots hit: 3 stars
//   int coins = LevelReward(stars, 10);          // 30
#pragma once

namespace game {

struct ShotTally {
    int hits = 0;
    int lost = 0;
};

inline constexpr int kMaxStars = 3;
// Per cent of hits among the shots that decided something, at or above which a win earns 3 and 2 stars.
inline constexpr int kThreeStarPercent = 85;
inline constexpr int kTwoStarPercent = 60;

// 1 to 3 stars: every win earns one; a level won without a shot decided earns all three.
int StarsFor(ShotTally tally);
// The coins a win pays: `perStar` for each star, never negative, saturating.
int LevelReward(int stars, int perStar);

} // namespace game
