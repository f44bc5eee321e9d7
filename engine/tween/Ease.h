// Ease curves of the tweening library: how a tween's progress (0..1 in time) maps to progress in value.
// The standard in/out/in-out families come from tweeny; punch and shake are this library's own and return
// to the start at the end (progress 0 at t = 1), so a punched or shaken value settles where it began.
// kDefaultEase (out-quad) is the ease of every tween that names none.
//   float p = engine::EaseValue(engine::Ease::OutBack, 0.5f);        // may leave 0..1 (overshoot)
//   float q = engine::EaseValue(engine::Ease::OutBack, 0.5f, 3.0f);  // a stronger overshoot
//   struct Gate { engine::Ease ease = engine::kDefaultEase; };        // Ease is a describable field type
#pragma once

#include "engine/core/TypeInfo.h"

namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Punch,  // a quick swell to the target, then a few shrinking swings that settle back on the start
    Shake,  // shrinking swings to both sides of the start (towards and away from the target), ending on it
};

// Used wherever a tween names no ease: a quick start that settles gently on the target.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// The overshoot of the back eases (about 10% past the target for OutBack).
inline constexpr float kBackOvershoot = 1.70158f;

// Eased progress for time progress t (clamped to 0..1). Every ease but Punch and Shake gives exactly 0 at
// t = 0 and exactly 1 at t = 1; Punch and Shake give 0 at both ends. `overshoot` applies to the back eases.
float EaseValue(Ease ease, float t, float overshoot = kBackOvershoot);

// True for the eases that end on the start value rather than the target.
constexpr bool EaseReturnsToStart(Ease ease) { return ease == Ease::Punch || ease == Ease::Shake; }

} // namespace engine

TOPPLE_ENUM(engine::Ease, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart, OutQuart,
            InOutQuart, InQuint, OutQuint, InOutQuint, InSine, OutSine, InOutSine, InExpo, OutExpo, InOutExpo,
            InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic,
            InBounce, OutBounce, InOutBounce, Punch, Shake)
