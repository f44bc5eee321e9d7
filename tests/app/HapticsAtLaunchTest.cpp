// The stored vibration setting holds from a launch's first frame: the level scene's game manager pulses when
// it is created, before the scene's vibration handler has started, so the application applies the setting
// before any scene is loaded.
#include "app/common/GameApp.h"
#include "engine/services/Preferences.h"
#include "tests/services/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(HapticsAtLaunch, StoredSettingHoldsFromTheFirstFrame) {
    struct Case {
        const char* what;
        std::optional<int> vibrateOn;  // stored before the launch; nullopt: never set
        bool pulses;
    };
    // Off first, so the "on" launches also show that one launch's switch does not leak into the next.
    const Case cases[] = {
        {"switched off", 0, false},
        {"never set", std::nullopt, true},
        {"switched on again", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::TempDir dir;
        if (c.vibrateOn) {
            engine::Preferences stored(dir.Path());
            stored.SetInt("VibrateOn", *c.vibrateOn);
            ASSERT_TRUE(stored.Save());
        }
        app::Options o;
        o.headless = true;
        o.dataDir = dir.Path().string();
        o.contentDir = TOPPLE_CONTENT_DIR;
        o.level = 1;
        o.hold = true;  // the start and every fired guy pulse too
        o.seconds = 1.5f;
        o.secondsGiven = true;
        app::GameApp game(o);
        ASSERT_TRUE(game.Setup());
        while (!game.Finished()) game.Frame();
        const auto pulses = game.Report().at("haptics").get<std::vector<std::string>>();
        if (!c.pulses) {
            EXPECT_TRUE(pulses.empty()) << "first pulse: " << pulses.front();
            continue;
        }
        ASSERT_GE(pulses.size(), 3u);
        EXPECT_EQ(pulses.front(), "Selection") << "the game manager's creation pulse";
    }
}
