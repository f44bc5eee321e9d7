#include "src/presentation/SoundRecipes.h"

#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::AudioClip;
using engine::kSynthMaxPeak;

TEST(SoundRecipes, EveryClipIsAudibleBoundedAndStartsAndEndsOnSilence) {
    ASSERT_EQ(SynthClipNames().size(), 10u);
    const int twoMs = AudioClip::kSampleRate / 500;
    for (std::string_view name : SynthClipNames()) {
        SCOPED_TRACE(std::string(name));
        std::shared_ptr<AudioClip> clip = SynthesizeClip(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, name);
        ASSERT_GT(clip->FrameCount(), 4 * twoMs);
        EXPECT_LT(clip->Duration(), 1.5f);  // feedback sounds, not music

        float peak = 0;
        double sum = 0;
        for (float s : clip->samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
            sum += s;
        }
        EXPECT_LE(peak, kSynthMaxPeak);
        EXPECT_GE(peak, 0.3f);
        EXPECT_LT(std::abs(sum / clip->FrameCount()), 0.05);  // no large DC offset

        // No click: the clip rises from zero, even a tick over a few samples, and dies away into zero.
        EXPECT_LT(std::abs(clip->samples.front()), 1e-3f);
        EXPECT_LT(std::abs(clip->samples.back()), 1e-3f);
        for (int i = 0; i < twoMs / 8; ++i)
            EXPECT_LT(std::abs(clip->samples[static_cast<std::size_t>(i)]), 0.25f * peak) << "sample " << i;
        for (int i = 0; i < twoMs; ++i)
            EXPECT_LT(std::abs(clip->samples[clip->samples.size() - 1 - static_cast<std::size_t>(i)]), 0.1f * peak)
                << "sample from end " << i;

        EXPECT_EQ(SynthesizeClip(name)->samples, clip->samples);  // the same every run
    }
}

TEST(SoundRecipes, ClipsDifferFromEachOther) {
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (std::string_view name : SynthClipNames()) clips.push_back(SynthesizeClip(name));
    for (std::size_t a = 0; a < clips.size(); ++a)
        for (std::size_t b = a + 1; b < clips.size(); ++b)
            EXPECT_NE(clips[a]->samples, clips[b]->samples) << clips[a]->name << " " << clips[b]->name;
}

TEST(SoundRecipes, UnknownNameGivesNoClip) {
    EXPECT_EQ(SynthesizeClip("explosion"), nullptr);
    EXPECT_EQ(SynthesizeClip(""), nullptr);
    EXPECT_EQ(SynthesizeClip("Fire"), nullptr);  // names are exact
}

} // namespace
} // namespace game
