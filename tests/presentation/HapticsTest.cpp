// Haptic kinds, their patterns, and the player's "VibrateOn" switch.
#include "src/presentation/Essentials.h"
#include "src/presentation/HapticPatterns.h"
#include "src/presentation/VibrationHandler.h"

#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <set>

using namespace game;

namespace {

// Checks that each haptic kind has a pattern of its own, that a request reaches the output as that
// pattern, and that the stored "VibrateOn" setting can silence it. The fixture installs a
// recording output in the test world, so nothing has to vibrate. Requests go in through
// Essentials::Vibrate and come out as recorder events, which Kinds() reduces to their kind
// numbers. VibrationHandler carries the setting from the preferences to the haptics service when
// its first frame runs, and again when CheckPreferenceChange is called.
struct HapticsRig : ::testing::Test {
    std::shared_ptr<engine::RecordingHaptics> recorder = std::make_shared<engine::RecordingHaptics>();
    test::TestWorld tw;

    void SetUp() override {
        // The recorder is held by both the fixture and the new service, so events can still be
        // read after scene objects are destroyed.
        engine::SetHaptics(tw.world, std::make_shared<engine::Haptics>(recorder));
    }
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (const auto& e : recorder->Events()) kinds.push_back(e.kind);
        return kinds;
    }
    VibrationHandler* AddHandler() { return tw.world.CreateObject("Services").AddComponent<VibrationHandler>(); }
};

} // namespace

TEST(HapticPatterns, EveryKindButNoneHasItsOwnPattern) {
    std::set<std::vector<std::tuple<int, float, int>>> seen;
    // The loop relies on the kinds being numbered from 0 without gaps, with SoftImpact the
    // highest. None must lie outside that range, because its pattern is empty and the assertion
    // below would stop on it.
    for (int kind = 0; kind <= int(HapticTypes::SoftImpact); ++kind) {
        const engine::HapticPattern& p = HapticPatternOf(HapticTypes(kind));
        ASSERT_FALSE(p.pulses.empty()) << HapticTypeName(kind);
        std::vector<std::tuple<int, float, int>> shape;
        for (const auto& pulse : p.pulses) {
            EXPECT_GT(pulse.durationMs, 0);
            EXPECT_GT(pulse.strength, 0);
            EXPECT_LE(pulse.strength, 1);
            // Pulses are flattened into tuples because the set needs an ordering to spot two equal
            // patterns.
            shape.emplace_back(pulse.durationMs, pulse.strength, pulse.gapMs);
        }
        EXPECT_TRUE(seen.insert(shape).second) << HapticTypeName(kind) << " repeats another kind's pattern";
    }
    EXPECT_TRUE(HapticPatternOf(HapticTypes::None).pulses.empty());
    EXPECT_TRUE(HapticPatternOf(HapticTypes(42)).pulses.empty());
    EXPECT_EQ(HapticTypeName(int(HapticTypes::MediumImpact)), "MediumImpact");
    EXPECT_EQ(HapticTypeName(42), "Unknown");
}

TEST_F(HapticsRig, VibratePlaysTheKindsPatternAndNoneNothing) {
    Essentials::Vibrate(HapticTypes::Success);
    Essentials::Vibrate(HapticTypes::None);
    Essentials::Vibrate(HapticTypes::LightImpact);
    ASSERT_EQ(Kinds(), (std::vector<int>{int(HapticTypes::Success), int(HapticTypes::LightImpact)}));
    EXPECT_EQ(recorder->Events()[0].pattern, HapticPatternOf(HapticTypes::Success));
}

TEST_F(HapticsRig, AbsentPreferenceMeansOn) {
    engine::CurrentHaptics().SetEnabled(false);  // left off by an earlier scene
    VibrationHandler* handler = AddHandler();
    tw.Frames(1);
    EXPECT_EQ(VibrationHandler::instance.Get(), handler);
    EXPECT_TRUE(handler->allowedToVibrate);
    Essentials::Vibrate(HapticTypes::Selection);
    EXPECT_EQ(Kinds().size(), 1u);
}

TEST_F(HapticsRig, StoredOffSilencesUntilTheSettingIsStoredOnAndReread) {
    engine::Prefs().SetInt("VibrateOn", 0);
    VibrationHandler* handler = AddHandler();
    tw.Frames(1);
    EXPECT_FALSE(handler->allowedToVibrate);
    Essentials::Vibrate(HapticTypes::HeavyImpact);
    EXPECT_TRUE(recorder->Events().empty());

    engine::Prefs().SetInt("VibrateOn", 1);
    Essentials::Vibrate(HapticTypes::HeavyImpact);  // not re-read yet
    EXPECT_TRUE(recorder->Events().empty());
    handler->CheckPreferenceChange();
    Essentials::Vibrate(HapticTypes::HeavyImpact);
    EXPECT_EQ(Kinds(), (std::vector<int>{int(HapticTypes::HeavyImpact)}));
}

TEST_F(HapticsRig, TheSwitchOutlivesTheScene) {
    engine::Prefs().SetInt("VibrateOn", 0);
    VibrationHandler* handler = AddHandler();
    tw.Frames(1);
    // The handler pointer dangles from here on. The silence checked below therefore has to come
    // from state kept outside the component.
    tw.world.DestroyNow(&handler->sceneObject());
    EXPECT_FALSE(VibrationHandler::instance);
    Essentials::Vibrate(HapticTypes::Warning);
    EXPECT_TRUE(recorder->Events().empty());
}
