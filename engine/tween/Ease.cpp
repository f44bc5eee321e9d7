#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// tweeny's back eases have a fixed overshoot; these take it as a parameter.
float InBack(float t, float s) { return t * t * ((s + 1) * t - s); }
float OutBack(float t, float s) {
    float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
float InOutBack(float t, float s) {
    s *= 1.525f;  // keeps the in-out overshoot close to the one-sided curves'
    t *= 2;
    if (t < 1) return 0.5f * InBack(t, s);
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

// Rises to 1 in the first eighth, then swings back and forth with a shrinking amplitude onto 0.
float Punch(float t) {
    constexpr float kRise = 0.125f;
    if (t < kRise) return std::sin(0.5f * kPi * t / kRise);
    float u = (t - kRise) / (1 - kRise);
    float damping = (1 - u) * (1 - u);
    return std::cos(3 * kPi * u) * damping;
}

// Three full swings about 0 whose amplitude falls linearly to nothing.
float Shake(float t) { return std::sin(6 * kPi * t) * (1 - t); }

template <class E>
float Run(const E& ease, float t) { return ease.run(t, 0.0f, 1.0f); }

} // namespace

float EaseValue(Ease ease, float t, float overshoot) {
    if (!(t > 0)) t = 0;  // NaN too
    if (t > 1) t = 1;
    if (ease == Ease::Punch) return Punch(t);
    if (ease == Ease::Shake) return Shake(t);
    // tweeny's exponential and elastic curves miss the ends by a hair; every curve meets them exactly here.
    if (t == 0) return 0;
    if (t == 1) return 1;
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return Run(E::quadraticIn, t);
        case Ease::OutQuad: return Run(E::quadraticOut, t);
        case Ease::InOutQuad: return Run(E::quadraticInOut, t);
        case Ease::InCubic: return Run(E::cubicIn, t);
        case Ease::OutCubic: return Run(E::cubicOut, t);
        case Ease::InOutCubic: return Run(E::cubicInOut, t);
        case Ease::InQuart: return Run(E::quarticIn, t);
        case Ease::OutQuart: return Run(E::quarticOut, t);
        case Ease::InOutQuart: return Run(E::quarticInOut, t);
        case Ease::InQuint: return Run(E::quinticIn, t);
        case Ease::OutQuint: return Run(E::quinticOut, t);
        case Ease::InOutQuint: return Run(E::quinticInOut, t);
        case Ease::InSine: return Run(E::sinusoidalIn, t);
        case Ease::OutSine: return Run(E::sinusoidalOut, t);
        case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
        case Ease::InExpo: return Run(E::exponentialIn, t);
        case Ease::OutExpo: return Run(E::exponentialOut, t);
        case Ease::InOutExpo: return Run(E::exponentialInOut, t);
        case Ease::InCirc: return Run(E::circularIn, t);
        case Ease::OutCirc: return Run(E::circularOut, t);
        case Ease::InOutCirc: return Run(E::circularInOut, t);
        case Ease::InBack: return InBack(t, overshoot);
        case Ease::OutBack: return OutBack(t, overshoot);
        case Ease::InOutBack: return InOutBack(t, overshoot);
        case Ease::InElastic: return Run(E::elasticIn, t);
        case Ease::OutElastic: return Run(E::elasticOut, t);
        case Ease::InOutElastic: return Run(E::elasticInOut, t);
        case Ease::InBounce: return Run(E::bounceIn, t);
        case Ease::OutBounce: return Run(E::bounceOut, t);
        case Ease::InOutBounce: return Run(E::bounceInOut, t);
        case Ease::Punch:
        case Ease::Shake: break;
    }
    return t;
}

} // namespace engine
