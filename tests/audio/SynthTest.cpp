#include "engine/audio/Synth.h"

#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = AudioClip::kSampleRate;

float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

int UpwardCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

TEST(SynthBuilder, ToneSoundsAtItsPitchWhereItIsPlacedAndNowhereElse) {
    // A steady 440 Hz tone from 0.1 s to 0.3 s of a 0.5 s clip, with a slow decay so its middle is loud.
    const std::vector<float> s =
        SynthBuilder(0.5f).Add(SynthTone{.start = 0.1f, .length = 0.2f, .envelope = {0.003f, 10}}).Finish(0.5f);
    ASSERT_EQ(s.size(), size_t(0.5f * kRate));
    EXPECT_NEAR(Peak(s), 0.5f, 1e-5f);
    EXPECT_EQ(Peak(s, 0, size_t(0.1f * kRate)), 0.0f);            // silent before its start
    EXPECT_EQ(Peak(s, size_t(0.3f * kRate) + 1), 0.0f);           // and after its end
    EXPECT_LT(std::abs(s[size_t(0.3f * kRate) - 1]), 0.01f);      // faded out, no click at the end
    // 0.1 s of the middle holds 44 periods of 440 Hz.
    EXPECT_NEAR(UpwardCrossings(s, size_t(0.15f * kRate), size_t(0.25f * kRate)), 44, 1);
}

TEST(SynthBuilder, GlideEndsAtItsTargetPitchAndPeakIsCapped) {
    const std::vector<float> s =
        SynthBuilder(1).Add(SynthTone{.length = 1, .fromHz = 200, .toHz = 800, .envelope = {0.003f, 10}}).Finish(2.0f);
    EXPECT_NEAR(Peak(s), kSynthMaxPeak, 1e-5f);  // asked for more than the cap
    const int early = UpwardCrossings(s, 0, size_t(0.1f * kRate));
    const int late = UpwardCrossings(s, size_t(0.85f * kRate), size_t(0.95f * kRate));
    EXPECT_NEAR(early, 21, 2);   // about 214 Hz on average over the first tenth
    EXPECT_NEAR(late, 70, 3);    // about 700 Hz between 0.85 s and 0.95 s
}

TEST(SynthBuilder, NoiseRepeatsForItsSeedAndTheClipStartsAndEndsOnSilence) {
    auto make = [](uint32_t seed) {
        return SynthBuilder(0.2f).Add(SynthNoise{.length = 0.25f, .envelope = {0.0f, 10}, .seed = seed}).Finish(0.7f);
    };
    const std::vector<float> a = make(7);
    EXPECT_EQ(a, make(7));
    EXPECT_NE(a, make(8));
    EXPECT_EQ(a.size(), size_t(0.2f * kRate));  // a segment past the end is cut there
    EXPECT_EQ(a.front(), 0.0f);
    EXPECT_EQ(a.back(), 0.0f);
    EXPECT_NEAR(Peak(a), 0.7f, 1e-5f);
}

TEST(SynthBuilder, EmptyOrSilentClipsStaySilent) {
    EXPECT_TRUE(SynthBuilder(0).Add(SynthTone{}).Finish(0.5f).empty());
    const std::vector<float> s = SynthBuilder(0.1f).Add(SynthTone{.start = 0.2f}).Finish(0.5f);
    EXPECT_EQ(Peak(s), 0.0f);  // nothing to normalise: no division by zero
    for (float v : s) ASSERT_TRUE(std::isfinite(v));
}

} // namespace
} // namespace engine
