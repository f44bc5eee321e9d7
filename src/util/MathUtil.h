// Linear remapping of a value from one range to another, with and without a clamp. Stateless static helpers;
// single-precision, evaluated in a fixed order so results repeat exactly.
//   float t = MathUtil::Normalize(5, 0, 10, 0, 1);                        // 0.5
//   float p = MathUtil::NormalizeAndClamp(d, 0, maxDistance, 1, 0, 0, 1);  // 1 at d = 0, 0 from maxDistance on
#pragma once

namespace game {

class MathUtil {
public:
    MathUtil() = delete;

    // `value` mapped from [minValue, maxValue] to [minNewValue, maxNewValue], extrapolating outside. Equal
    // source bounds divide by zero and give an infinite or NaN result, by the rules of floating point.
    static float Normalize(float value, float minValue, float maxValue, float minNewValue, float maxNewValue);
    // The same mapping, then clamped to [clampMin, clampMax]; the bounds need not match the target range.
    static float NormalizeAndClamp(float value, float minValue, float maxValue, float minNewValue, float maxNewValue,
                                   float clampMin, float clampMax);
};

} // namespace game
