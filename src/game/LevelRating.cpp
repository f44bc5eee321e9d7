#include "src/game/LevelRating.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

int StarsFor(ShotTally tally) {
    const std::int64_t hits = std::max(0, tally.hits), lost = std::max(0, tally.lost);
    if (hits + lost == 0) return kMaxStars;
    // In whole numbers, so a share exactly on a threshold earns it.
    if (100 * hits >= kThreeStarPercent * (hits + lost)) return 3;
    if (100 * hits >= kTwoStarPercent * (hits + lost)) return 2;
    return 1;
}

int LevelReward(int stars, int perStar) {
    const std::int64_t reward = std::int64_t(std::clamp(stars, 0, kMaxStars)) * std::max(0, perStar);
    return int(std::min<std::int64_t>(reward, std::numeric_limits<int>::max()));
}

} // namespace game
