// Ease curves against the textbook formulas, written out here independently of the library.
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace engine;

namespace {

constexpr double kPi = std::numbers::pi;
// c1 is the overshoot of the back curves and c2 the larger one for their in-out form, about 2.595.
// c4 and c5 turn the elastic curves' steps into radians: 120 and 80 degrees per unit.
constexpr double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;

double OutBounce(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
    if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
    // The last arc must end on the target: at t = 1 it gives 0.015625 + 0.984375 = 1.
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// One row of the table: the library's curve, a label for failure messages and the formula in
// double precision to hold it against.
struct Curve {
    Ease ease;
    const char* name;
    std::function<double(double)> f;
};

// Built on the first call and kept for the run, so the returned reference stays valid. The size
// matters too: it is compared with the numeric value of Ease::Punch, so a new curve placed before
// Punch in the enum needs a row here.
const std::vector<Curve>& Curves() {
    static const std::vector<Curve> curves = {
        {Ease::Linear, "Linear", [](double t) { return t; }},
        {Ease::InQuad, "InQuad", [](double t) { return t * t; }},
        {Ease::OutQuad, "OutQuad", [](double t) { return 1 - (1 - t) * (1 - t); }},
        {Ease::InOutQuad, "InOutQuad", [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
        {Ease::InCubic, "InCubic", [](double t) { return t * t * t; }},
        {Ease::OutCubic, "OutCubic", [](double t) { return 1 - std::pow(1 - t, 3); }},
        {Ease::InOutCubic, "InOutCubic", [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
        {Ease::InQuart, "InQuart", [](double t) { return std::pow(t, 4); }},
        {Ease::OutQuart, "OutQuart", [](double t) { return 1 - std::pow(1 - t, 4); }},
        {Ease::InOutQuart, "InOutQuart", [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; }},
        {Ease::InQuint, "InQuint", [](double t) { return std::pow(t, 5); }},
        {Ease::OutQuint, "OutQuint", [](double t) { return 1 - std::pow(1 - t, 5); }},
        {Ease::InOutQuint, "InOutQuint", [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
        {Ease::InSine, "InSine", [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {Ease::OutSine, "OutSine", [](double t) { return std::sin(t * kPi / 2); }},
        {Ease::InOutSine, "InOutSine", [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
        {Ease::InExpo, "InExpo", [](double t) { return t == 0 ? 0 : std::pow(2, 10 * t - 10); }},
        {Ease::OutExpo, "OutExpo", [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
        {Ease::InOutExpo, "InOutExpo", [](double t) {
             // The ends are special cases because the powers never reach them: at t = 0 the
             // formula would give 2^-10 / 2, about 0.0005, which is more than the test's
             // tolerance.
             if (t == 0 || t == 1) return t;
             return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
         }},
        {Ease::InCirc, "InCirc", [](double t) { return 1 - std::sqrt(1 - t * t); }},
        {Ease::OutCirc, "OutCirc", [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
        {Ease::InOutCirc, "InOutCirc", [](double t) {
             // The first half is InCirc squeezed into half the time and height, the second its
             // mirror image; at 0.25 it gives (1 - sqrt(0.75)) / 2, about 0.067.
             return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
         }},
        {Ease::InBack, "InBack", [](double t) { return c3 * t * t * t - c1 * t * t; }},
        {Ease::OutBack, "OutBack", [](double t) { return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2); }},
        {Ease::InOutBack, "InOutBack", [](double t) {
             // The curve leaves the 0 to 1 range on both sides: at t = 0.25 it is about -0.0997, a
             // step back before the move.
             return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
         }},
        {Ease::InElastic, "InElastic", [](double t) {
             // Without this the start would be about -0.0005 instead of 0.
             if (t == 0 || t == 1) return t;
             return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
         }},
        {Ease::OutElastic, "OutElastic", [](double t) {
             // Without this the end would be about 1.0005, because the swing has not quite died
             // out at t = 1.
             if (t == 0 || t == 1) return t;
             return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
         }},
        {Ease::InOutElastic, "InOutElastic", [](double t) {
             if (t == 0 || t == 1) return t;
             // The halves join at t = 0.5, where the sine is -1 and the power 1: the first gives 1
             // / 2 and the second -1 / 2 + 1.
             return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                            : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
         }},
        {Ease::InBounce, "InBounce", [](double t) { return 1 - OutBounce(1 - t); }},
        {Ease::OutBounce, "OutBounce", [](double t) { return OutBounce(t); }},
        {Ease::InOutBounce, "InOutBounce", [](double t) {
             // Each half runs OutBounce over its full range, the first one backwards: t = 0.25
             // gives (1 - OutBounce(0.5)) / 2, about 0.117.
             return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
         }},
    };
    return curves;
}

TEST(Ease, StandardCurvesMatchTheirFormulas) {
    // 0.5 is where every in-out curve meets; 0.25 and 0.8 tell the halves and the in/out pairs apart.
    for (const Curve& c : Curves()) {
        for (double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(t));
            // The library takes and returns float while the formulas use double, so a small
            // difference is allowed.
            EXPECT_NEAR(EaseValue(c.ease, float(t)), c.f(t), 2e-4);
        }
        // The ends are exact, so a tween lands on its target without drift.
        EXPECT_EQ(EaseValue(c.ease, 0), 0.0f) << c.name;
        EXPECT_EQ(EaseValue(c.ease, 1), 1.0f) << c.name;
    }
    // Every non-linear kind is listed (only Punch and Shake are left out).
    EXPECT_EQ(Curves().size(), size_t(Ease::Punch));
}

TEST(Ease, ProgressOutsideTheRangeIsClamped) {
    EXPECT_EQ(EaseValue(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(Ease::OutBack, 1.5f), 1.0f);
    // NaN compares false with everything, so a plain range check would let it through; it has to
    // count as no progress.
    EXPECT_EQ(EaseValue(Ease::InQuad, std::nanf("")), 0.0f);
}

TEST(Ease, OvershootScalesTheBackCurves) {
    // Takes the highest of 1001 evenly spaced samples, so the true peak may lie slightly above the
    // result.
    auto peak = [](float s) {
        float m = 0;
        for (int i = 0; i <= 1000; ++i) m = std::max(m, EaseValue(Ease::OutBack, i / 1000.0f, s));
        return m;
    };
    EXPECT_NEAR(peak(kBackOvershoot), 1.1f, 0.005f);  // the usual 10% past the target
    // By the formula in the table an overshoot of 3 peaks at 1.25, well clear of the margin asked
    // for.
    EXPECT_GT(peak(3.0f), peak(kBackOvershoot) + 0.05f);
    EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 0.0f), EaseValue(Ease::OutCubic, 0.5f), 1e-6f);  // no overshoot: cubic
}

TEST(Ease, PunchSwellsToTheTargetAndSettlesOnTheStart) {
    float peak = 0, low = 0;
    int peakStep = 0;
    for (int i = 0; i <= 1000; ++i) {
        float v = EaseValue(Ease::Punch, i / 1000.0f);
        // The strict comparison keeps the first step at which the peak is reached.
        if (v > peak) { peak = v; peakStep = i; }
        low = std::min(low, v);
    }
    EXPECT_NEAR(peak, 1.0f, 1e-3f);
    // Steps are thousandths of the duration, so the peak has to come within the first fifth.
    EXPECT_LT(peakStep, 200);          // a quick swell
    EXPECT_LT(low, -0.1f);             // then swings back past the start
    EXPECT_EQ(EaseValue(Ease::Punch, 0), 0.0f);
    EXPECT_NEAR(EaseValue(Ease::Punch, 1), 0.0f, 1e-6f);
    EXPECT_NEAR(EaseValue(Ease::Punch, 0.98f), 0.0f, 0.01f);  // and is nearly still before the end
}

TEST(Ease, ShakeSwingsBothWaysAndEndsOnTheStart) {
    float high = 0, low = 0;
    for (int i = 0; i <= 1000; ++i) {
        float v = EaseValue(Ease::Shake, i / 1000.0f);
        high = std::max(high, v);
        low = std::min(low, v);
    }
    EXPECT_GT(high, 0.5f);
    EXPECT_LT(low, -0.5f);
    EXPECT_NEAR(EaseValue(Ease::Shake, 1), 0.0f, 1e-6f);
    // Callers can ask which curves finish at 0 rather than 1. OutElastic swings as well but
    // settles on the target, so it must answer no.
    EXPECT_TRUE(EaseReturnsToStart(Ease::Shake) && EaseReturnsToStart(Ease::Punch));
    EXPECT_FALSE(EaseReturnsToStart(Ease::OutElastic));
}

} // namespace
