/*
 * Remaps in two steps, source range to fraction and fraction to target range; the clamping variant
 * builds on the plain one.
 */
#include "src/util/MathUtil.h"

namespace game {

float MathUtil::Normalize(float value, float minValue, float maxValue, float minNewValue, float maxNewValue) {
    // Not limited to 0..1: 15 in [0, 10] gives 1.5, which a target of [1, 0] turns into -0.5.
    const float t = (value - minValue) / (maxValue - minValue);
    return minNewValue + t * (maxNewValue - minNewValue);
}

float MathUtil::NormalizeAndClamp(float value, float minValue, float maxValue, float minNewValue, float maxNewValue,
                                  float clampMin, float clampMax) {
    const float result = Normalize(value, minValue, maxValue, minNewValue, maxNewValue);
    // Lower bound first, as written; not std::clamp, which requires clampMin <= clampMax.
    if (result < clampMin) return clampMin;
    if (result > clampMax) return clampMax;
    // A NaN fails both comparisons and is returned as it is.
    return result;
}

} // namespace game
