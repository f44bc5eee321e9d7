#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::shared_ptr<const AudioClip> Constant(std::string name, float value, int frames) {
    return std::make_shared<AudioClip>(std::move(name), std::vector<float>(frames, value));
}

std::vector<float> MixFrames(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames * mixer.Channels()), -7.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(Mixer, SumsOverlappingVoicesWithTheirVolumesAndClips) {
    struct Case {
        float a, volumeA, b, volumeB, master, expected;
    };
    const Case cases[] = {
        {0.5f, 0.4f, 0.25f, 1.0f, 1.0f, 0.45f},   // 0.2 + 0.25
        {0.5f, 1.0f, -0.2f, 0.5f, 0.5f, 0.2f},    // (0.5 - 0.1) * 0.5
        {0.9f, 1.0f, 0.8f, 1.0f, 1.0f, 1.0f},     // clipped high
        {-0.9f, 1.0f, -0.8f, 1.0f, 1.0f, -1.0f},  // clipped low
    };
    for (const Case& c : cases) {
        Mixer mixer({.channels = 2});
        mixer.SetMasterVolume(c.master);
        mixer.Play(Constant("a", c.a, 100), c.volumeA);
        mixer.Play(Constant("b", c.b, 40), c.volumeB);
        std::vector<float> out = MixFrames(mixer, 60);
        // Both voices for 40 frames on both channels, then only the longer one.
        for (int f = 0; f < 40; ++f) {
            EXPECT_NEAR(out[f * 2], c.expected, 1e-6f) << "a=" << c.a << " b=" << c.b << " frame " << f;
            EXPECT_EQ(out[f * 2], out[f * 2 + 1]);
        }
        EXPECT_NEAR(out[50 * 2], std::clamp(c.a * c.volumeA * c.master, -1.0f, 1.0f), 1e-6f);
        EXPECT_EQ(mixer.ActiveVoices(), 1);
    }
}

TEST(Mixer, VoicesRunAcrossBuffersAndEndBySilence) {
    Mixer mixer({.channels = 1});
    std::vector<float> ramp(10);
    for (int i = 0; i < 10; ++i) ramp[i] = 0.05f * static_cast<float>(i);
    mixer.Play(std::make_shared<AudioClip>("ramp", ramp), 1.0f);
    std::vector<float> first = MixFrames(mixer, 4);
    std::vector<float> rest = MixFrames(mixer, 8);
    first.insert(first.end(), rest.begin(), rest.end());
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(first[i], ramp[i]);
    EXPECT_EQ(first[10], 0.0f);
    EXPECT_EQ(first[11], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, StealsTheOldestVoiceAtTheCap) {
    Mixer mixer({.channels = 1, .maxVoices = 3});
    // Distinct powers of two show exactly which voices are still sounding.
    for (float value : {0.01f, 0.02f, 0.04f, 0.08f}) mixer.Play(Constant("v", value, 50), 1.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 3);
    EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.02f + 0.04f + 0.08f, 1e-6f);
    EXPECT_EQ(mixer.Played().size(), 4u);  // the stolen play is still on record
}

TEST(Mixer, LoopRunsOnWithoutAGapSurvivesTheCapAndStopsByItsId) {
    LogCapture log;
    Mixer mixer({.channels = 1, .maxVoices = 2});
    // A ramp 1..5, so the sample order shows where the loop wraps.
    auto ramp = std::make_shared<AudioClip>("tune", std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    const int id = mixer.PlayLoop(ramp, 1.0f);
    ASSERT_NE(id, 0);
    const std::vector<float> first = MixFrames(mixer, 7), second = MixFrames(mixer, 6);
    const std::vector<float> expectFirst{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.1f, 0.2f};
    const std::vector<float> expectSecond{0.3f, 0.4f, 0.5f, 0.1f, 0.2f, 0.3f};
    for (size_t i = 0; i < first.size(); ++i) EXPECT_FLOAT_EQ(first[i], expectFirst[i]) << i;
    for (size_t i = 0; i < second.size(); ++i) EXPECT_FLOAT_EQ(second[i], expectSecond[i]) << i;

    // One-shots beyond the cap steal each other, never the loop.
    for (float value : {0.01f, 0.02f, 0.04f}) mixer.Play(Constant("v", value, 50), 1.0f);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.4f + 0.04f, 1e-6f);

    const int other = mixer.PlayLoop(Constant("other", 0.25f, 3), 1.0f);
    EXPECT_NE(other, id);
    mixer.Stop(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_TRUE(mixer.IsPlaying(other));
    EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.25f, 1e-6f) << "the stopped loop is silent, the other plays on";
    EXPECT_EQ(mixer.PlayLoop(nullptr, 1.0f), 0);
    EXPECT_TRUE(log.Contains("no clip"));
    EXPECT_EQ(mixer.PlayLoop(Constant("empty", 0, 0), 1.0f), 0);
    mixer.Stop(0);  // nothing
}

TEST(Mixer, MuteSilencesButVoicesKeepRunning) {
    Mixer mixer({.channels = 2});
    mixer.Play(Constant("long", 0.5f, 30), 1.0f);
    mixer.SetMuted(true);
    for (float s : MixFrames(mixer, 20)) EXPECT_EQ(s, 0.0f);
    mixer.SetMuted(false);
    std::vector<float> out = MixFrames(mixer, 20);
    EXPECT_FLOAT_EQ(out[0], 0.5f);   // frame 20 of the clip
    EXPECT_EQ(out[10 * 2], 0.0f);    // the clip ended at frame 30, not 50
    mixer.Play(Constant("short", 0.5f, 30), 1.0f);
    mixer.SetMasterVolume(0.0f);
    EXPECT_EQ(MixFrames(mixer, 1)[0], 0.0f);
}

TEST(Mixer, RecordsPlaysAndRejectsMisuseWithOneLine) {
    LogCapture log;
    Mixer mixer({.channels = 1, .maxPlayRecords = 2});
    mixer.Play(nullptr, 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    mixer.Play(Constant("coin", 1.0f, 5), -2.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("coin"));
    EXPECT_EQ(MixFrames(mixer, 1)[0], 0.0f);  // a negative volume plays silently, not inverted
    mixer.Play(Constant("hit", 1.0f, 5), 0.7f);
    mixer.Play(Constant("win", 1.0f, 5), 1.0f);
    EXPECT_EQ(mixer.Played(), (std::vector<PlayedClip>{{"coin", 0.0f}, {"hit", 0.7f}}));
    EXPECT_EQ(mixer.UnrecordedPlays(), 1u);
    mixer.ClearPlayed();
    EXPECT_TRUE(mixer.Played().empty());
    EXPECT_EQ(mixer.UnrecordedPlays(), 0u);
}

// The process's output sums the mixers of every world: each at its own volume and mute, clipped once more
// after the sum, in pieces of the scratch buffer's size however long the buffer asked for.
TEST(Mixer, MixTogetherSumsSeveralMixersInPieces) {
    struct Case {
        float a, b;
        bool muteB;
        int scratchFrames;
        float expected;
    };
    const Case cases[] = {
        {0.3f, 0.4f, false, 64, 0.7f},
        {0.3f, 0.4f, false, 3, 0.7f},  // 10 frames in pieces of 3: the last piece is 1 frame
        {0.6f, 0.6f, false, 64, 1.0f},  // each within range, the sum clipped
        {0.3f, 0.4f, true, 64, 0.3f},   // the muted mixer adds nothing
    };
    for (const Case& c : cases) {
        Mixer a({.channels = 2}), b({.channels = 2});
        a.Play(Constant("a", c.a, 100));
        b.Play(Constant("b", c.b, 100));
        b.SetMuted(c.muteB);
        Mixer* both[] = {&a, &b};
        std::vector<float> scratch(static_cast<std::size_t>(c.scratchFrames) * 2);
        std::vector<float> out(20, -7.0f);
        MixTogether(both, out.data(), 10, 2, scratch);
        for (float s : out) EXPECT_NEAR(s, c.expected, 1e-6f) << c.a << " + " << c.b << ", pieces of " << c.scratchFrames;
        EXPECT_EQ(b.ActiveVoices(), 1) << "a muted voice runs on";
    }
    std::vector<float> out(4, -7.0f), scratch(8);
    MixTogether({}, out.data(), 2, 2, scratch);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
}

} // namespace
} // namespace engine
