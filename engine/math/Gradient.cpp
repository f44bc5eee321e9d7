#include "engine/math/Gradient.h"

namespace engine {

Color Gradient::Evaluate(float time) const {
    if (keys.empty()) return Color::White();
    // Few keys and no order promised, so find the neighbours by a scan instead of keeping keys sorted.
    const GradientKey* below = nullptr;
    const GradientKey* above = nullptr;
    for (const auto& k : keys) {
        if (k.time <= time && (!below || k.time >= below->time)) below = &k;
        if (k.time >= time && (!above || k.time < above->time)) above = &k;
    }
    if (!below) return above->color;
    if (!above) return below->color;
    float span = above->time - below->time;
    if (span <= 0) return below->color;
    float f = (time - below->time) / span;
    Vec4 c = glm::mix(below->color.ToVec4(), above->color.ToVec4(), f);
    return {c.x, c.y, c.z, c.w};
}

} // namespace engine
