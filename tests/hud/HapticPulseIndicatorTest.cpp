// The debug panel's stand-in for a vibration motor.
#include "src/hud/HapticPulseIndicator.h"

#include "src/presentation/Essentials.h"
#include "src/presentation/HapticPatterns.h"
#include "tests/hud/HudFixture.h"

#include <gtest/gtest.h>

using namespace game;

TEST(HapticPulseIndicator, ShowsEachPulseWhileThePanelIsOpen) {
    test::HudWorld hw;
    engine::SceneObject& panel = hw.Element("Debug Panel");
    auto* indicator = panel.AddComponent<HapticPulseIndicator>();
    indicator->label = hw.Label("Haptic Label");
    indicator->flash = hw.Element("Haptic Dot").AddComponent<engine::Image>();
    panel.SetActive(false);
    panel.SetActive(true);  // re-enabled with its references set, as content makes it
    EXPECT_FALSE(indicator->flash->enabled());

    Essentials::Vibrate(HapticTypes::Failure);
#ifndef TOPPLE_DEVELOPMENT
    // A release has no debug panel to show pulses on: the pulse plays and the indicator stays dark.
    EXPECT_FALSE(indicator->Showing());
    EXPECT_FALSE(indicator->flash->enabled());
    EXPECT_EQ(hw.HapticCount(int(HapticTypes::Failure)), 1);
    return;
#endif
    EXPECT_TRUE(indicator->Showing());
    EXPECT_TRUE(indicator->flash->enabled());
    const int ms = HapticPatternOf(HapticTypes::Failure).TotalMs();
    EXPECT_EQ(indicator->label->Text(), "Failure " + std::to_string(ms) + " ms");
    hw.Idle(30);  // half a second: longer than the pattern and the shortest showing
    EXPECT_FALSE(indicator->Showing());
    EXPECT_FALSE(indicator->flash->enabled());

    Essentials::Vibrate(HapticTypes::None);  // plays nothing, shows nothing
    EXPECT_FALSE(indicator->Showing());

    panel.SetActive(false);  // closed: pulses still play but nothing listens
    Essentials::Vibrate(HapticTypes::HeavyImpact);
    EXPECT_EQ(indicator->label->Text(), "Failure " + std::to_string(ms) + " ms");
    EXPECT_EQ(hw.HapticCount(int(HapticTypes::HeavyImpact)), 1);
}
