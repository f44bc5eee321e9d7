/*
 * Computes one eased value per call and keeps no state, so the caller owns the clock.
 */
#include "src/hud/CountUp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

int CountUpValue(int from, int to, float progress) {
    // std::clamp passes NaN through, so it is turned into 0 first.
    const double t = std::isnan(progress) ? 0.0 : std::clamp(double(progress), 0.0, 1.0);
    // From 0 to 100 at progress 0.5, eased is 0.75 and the result 75.
    const double eased = 1 - (1 - t) * (1 - t);  // quadratic ease-out
    const std::int64_t span = std::int64_t(to) - std::int64_t(from);
    const std::int64_t step = std::llround(double(span) * eased);
    const std::int64_t value = std::int64_t(from) + step;
    return int(std::clamp<std::int64_t>(value, std::min(from, to), std::max(from, to)));
}

} // namespace game
