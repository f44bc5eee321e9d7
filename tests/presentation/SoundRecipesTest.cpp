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

TEST(SoundRecipes, MusicIsALightLoopWithoutASeam) {
    const std::shared_ptr<const AudioClip> music = MusicLoop();
    ASSERT_TRUE(music);
    EXPECT_EQ(MusicLoop(), music) << "made once and shared";
    EXPECT_NEAR(music->Duration(), 8.0f, 0.01f) << "four bars at 120 beats a minute";
    float peak = 0;
    for (float s : music->samples) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 0.5f + 1e-4f) << "light: below the cues";
    EXPECT_GE(peak, 0.3f);
    // Where the end runs into the start the wave stays near silence, so the loop does not click.
    EXPECT_LT(std::abs(music->samples.back() - music->samples.front()), 0.01f);
    // Sound all the way through: no second of it is silent.
    const int second = AudioClip::kSampleRate;
    for (int s = 0; s + second <= music->FrameCount(); s += second) {
        float loudest = 0;
        for (int i = s; i < s + second; ++i) loudest = std::max(loudest, std::abs(music->samples[std::size_t(i)]));
        EXPECT_GT(loudest, 0.05f) << "second " << s / second;
    }
}

TEST(SoundRecipes, UnknownNameGivesNoClip) {
    EXPECT_EQ(SynthesizeClip("explosion"), nullptr);
    EXPECT_EQ(SynthesizeClip(""), nullptr);
    EXPECT_EQ(SynthesizeClip("Fire"), nullptr);  // names are exact
}

} // namespace
} // namespace game
