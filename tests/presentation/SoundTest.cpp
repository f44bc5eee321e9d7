// Round-robin sound sources and the master mute of the sound setting.
#include "src/presentation/GameAudio.h"
#include "src/presentation/SoundModule.h"

#include "engine/services/Preferences.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Checks how SoundModule shares plays among its sources and how the "SoundOn" preference mutes the
// output. The fixture puts a headless audio device in the test world, so plays are recorded rather
// than heard. PlayClip picks a clip by index and a source by turn, and the device's list of played
// sounds then shows the volume and order. The mute is applied to the whole device, either when the
// scene starts or through ApplySoundPreference.
struct Sound : ::testing::Test {
    std::shared_ptr<engine::AudioDevice> shared =
        std::make_shared<engine::AudioDevice>(engine::AudioDeviceSettings{.headless = true});
    // This reference is bound to what the pointer above holds, so the two members must keep this
    // order.
    engine::AudioDevice& device = *shared;
    test::TestWorld tw;
    void SetUp() override { SetAudioDevice(tw.world, shared); }
    // Sources with distinct volumes, so each play tells which source it came from.
    SoundModule* MakeModule(std::vector<float> sourceVolumes) {
        auto& root = tw.world.CreateObject("Sound");
        auto* module = root.AddComponent<SoundModule>();
        for (float v : sourceVolumes) {
            auto* s = tw.world.CreateObject("Source", &root).AddComponent<SoundSource>();
            s->volume = v;
            module->sources.push_back(s);
        }
        module->clips = {std::make_shared<SoundClip>("coin"), std::make_shared<SoundClip>("hit")};
        return module;
    }
    std::vector<float> PlayedVolumes() const {
        std::vector<float> v;
        for (const auto& p : device.Played()) v.push_back(p.volume);
        return v;
    }
};

} // namespace

TEST_F(Sound, SourcesTakeTurns) {
    SoundModule* module = MakeModule({0.5f, 0.25f});
    EXPECT_EQ(SoundModule::Instance.Get(), module);
    module->PlayClip(0);
    module->PlayClip(1);
    // The third play wraps round to the first source, and the call's volume scales the source's:
    // 0.5 * 0.5 = 0.25. That equals the second source's volume, so the counter below is what tells
    // the turns apart: after three plays of two sources it stands at 1.
    module->PlayClip(0, 0.5f);
    EXPECT_EQ(PlayedVolumes(), (std::vector<float>{0.5f, 0.25f, 0.25f}));
    ASSERT_EQ(PlayedSounds().size(), 3u);
    EXPECT_EQ(PlayedSounds()[1].name, "hit");
    EXPECT_EQ(module->SourceCounter(), 1);
}

TEST_F(Sound, AClipIndexWithoutAClipIsOneErrorAndNoSound) {
    SoundModule* module = MakeModule({1});
    engine::LogCapture log;
    // MakeModule supplies two clips, so 2 is the first index past the end.
    module->PlayClip(2);
    module->PlayClip(-1);
    EXPECT_TRUE(device.Played().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_EQ(module->SourceCounter(), 0);
}

TEST_F(Sound, StoredSoundSettingMutesTheDeviceAtSceneStart) {
    engine::Prefs().SetInt("SoundOn", 0);
    MakeModule({1});
    tw.Frames(1);
    EXPECT_TRUE(device.Muted());
    engine::Prefs().SetInt("SoundOn", 1);
    EXPECT_TRUE(ApplySoundPreference("SoundOn"));
    EXPECT_FALSE(device.Muted());
    engine::Prefs().DeleteKey("SoundOn");  // absent means on
    // Muting by hand first means that only the absent preference can account for the device being
    // unmuted afterwards.
    device.SetMuted(true);
    EXPECT_TRUE(ApplySoundPreference("SoundOn"));
    EXPECT_FALSE(device.Muted());
}

TEST(SoundClipAsset, UnknownSynthNameIsOneError) {
    engine::LogCapture log;
    SoundClip clip("trumpet");
    EXPECT_FALSE(clip.clip);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(SoundClip("win").clip);
}
