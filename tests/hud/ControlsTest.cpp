// The start, retry and settings controls and the frame-rate label, in a small level scene.
#include "src/hud/TapToRetry.h"
#include "src/hud/TapToStart.h"
#include "src/hud/UIPlayerPrefButton.h"
#include "src/hud/UIShowFPS.h"
#include "src/hud/UISwipeToStart.h"

#include "engine/core/World.h"
#include "src/game/CanvasHandler.h"
#include "src/game/GameManager.h"
#include "src/input/GestureHandler.h"
#include "src/presentation/GameAudio.h"
#include "src/presentation/HapticTypes.h"
#include "src/presentation/VibrationHandler.h"
#include "tests/hud/HudFixture.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Both points are in pixels of a 1080 by 1920 screen.
constexpr engine::Vec2 kOpenSpace{540, 600};      // over no control
constexpr engine::Vec2 kSettingsButton{940, 1760};  // the settings button's centre, in pixels

// The parts of a level scene the controls talk to, built the way a scene file would make them.
struct Level : ::testing::Test {
    test::HudWorld hw;
    engine::LogCapture log;  // the game manager's lines
    // Called by the scene builder on each load, so it has to be set before SetUp, which does the
    // first load.
    std::function<void(engine::SceneObject& canvas)> addControls;

    void SetUp() override {
        hw.world.Scenes().SetBuildList({"Level"});
        // A reload runs this builder again and makes new objects, so pointers into the old scene
        // must be fetched anew, as the addControls hooks of the fixtures below do.
        hw.world.Scenes().RegisterScene("Level", [this](engine::World& w) {
            auto& canvas = w.CreateObject("Canvas");
            canvas.AddComponent<engine::RectTransform>();
            canvas.AddComponent<engine::Canvas>();
            auto panel = [&](const char* name, bool active) -> engine::SceneObject& {
                auto& p = w.CreateObject(name, &canvas);
                auto* r = p.AddComponent<engine::RectTransform>();
                // Anchors in opposite corners and no extra size make the panel fill the canvas.
                r->anchorMin = {0, 0};
                r->anchorMax = {1, 1};
                r->sizeDelta = {0, 0};
                p.SetActive(active);
                return p;
            };
            auto* handler = canvas.AddComponent<CanvasHandler>();
            handler->startPanel = &panel("Start Panel", true);
            handler->gamePanel = &panel("Game Panel", false);
            handler->failPanel = &panel("Fail Panel", false);
            handler->settingsPanel = &panel("Settings Panel", false);
            auto& settingsButton = w.CreateObject("Settings Button", handler->startPanel.Get());
            auto* r = settingsButton.AddComponent<engine::RectTransform>();
            r->sizeDelta = {150, 150};
            // The position counts from the middle of the screen, (540, 960), which gives (400,
            // 800). At 150 pixels square the button covers x from 865 to 1015.
            r->SetAnchoredPosition(kSettingsButton - engine::Vec2(540, 960));
            settingsButton.AddComponent<engine::Image>();
            settingsButton.AddComponent<engine::Button>();
            w.CreateObject("Game").AddComponent<GameManager>();
            // Last, so that a control can find the panels by name when it is added.
            if (addControls) addControls(canvas);
            return true;
        });
        hw.world.Scenes().LoadScene("Level");
        hw.Frame();  // the load happens at the end of this frame
    }
    GameState State() const { return GameManager::instance->gameState; }
    engine::SceneObject& Panel(const char* path) { return *hw.world.Find(path); }
    // Frames last a sixtieth of a second here, so 8 of them make about 0.13 s.
    void Start(int frames = 8) { hw.Idle(frames); }  // past the 0.1 s guard
};

} // namespace

TEST_F(Level, TapStartsOnlyAfterTheSceneHasSettled) {
    auto* tap = Panel("Canvas/Start Panel").AddComponent<TapToStart>();
    tap->SettingsMenu = CanvasHandler::instance->settingsPanel;
    hw.Tap(kOpenSpace);  // within 0.1 s of the load
    EXPECT_EQ(State(), GameState::READY);
    Start();
    hw.Tap(kOpenSpace);
    EXPECT_EQ(State(), GameState::INGAME);
    hw.Tap(kOpenSpace);  // later taps are ignored by the game manager
    // One buzz for three taps: neither the early tap nor the one during play may give feedback.
    EXPECT_EQ(hw.HapticCount(int(HapticTypes::MediumImpact)), 1);
}

TEST_F(Level, TapOnAControlOrWithSettingsOpenDoesNotStart) {
    auto* tap = Panel("Canvas/Start Panel").AddComponent<TapToStart>();
    tap->SettingsMenu = CanvasHandler::instance->settingsPanel;
    Start();
    // The button has no action of its own here, so the tap is refused merely for landing on a
    // control.
    hw.Tap(kSettingsButton);
    EXPECT_EQ(State(), GameState::READY);
    CanvasHandler::instance->settingsPanel->SetActive(true);
    hw.Tap(kOpenSpace);
    EXPECT_EQ(State(), GameState::READY);
    CanvasHandler::instance->settingsPanel->SetActive(false);
    // The same spot as before, now accepted, which shows that the open settings panel was what
    // held the last tap back.
    hw.Tap(kOpenSpace);
    EXPECT_EQ(State(), GameState::INGAME);
}

// The swipe control is added while the scene is built, with a trigger distance of half the screen
// width and movement counted one to one.
struct Swipe : Level {
    UISwipeToStart* swipe = nullptr;
    void SetUp() override {
        // Set before Level::SetUp, which loads the scene and calls it; later it would come too
        // late and swipe would stay null.
        addControls = [this](engine::SceneObject& canvas) {
            swipe = canvas.FindChild("Start Panel")->AddComponent<UISwipeToStart>();
            swipe->distanceToTrigger = 0.5f;
            swipe->sensitivity = 1;
        };
        Level::SetUp();
        hw.Frame();  // start hook: the first one-second window opens
    }
    // One finger moving by `step` pixels a frame for `frames` frames, starting at `at`.
    void Drag(engine::Vec2 at, float step, int frames) {
        hw.Frame([at](engine::Input& in) { in.FingerDown(0, at); });
        engine::Vec2 p = at;
        for (int i = 0; i < frames; ++i) {
            p.x += step;
            hw.Frame([p](engine::Input& in) { in.FingerMove(0, p); });
        }
        // The finger lifts where it last was, so the release adds no distance. A drag takes two
        // frames more than its number of steps.
        hw.Frame([p](engine::Input& in) { in.FingerUp(0, p); });
    }
};

TEST_F(Swipe, HalfAScreenWithinOneWindowStarts) {
    // 550 / 1080 is about 0.51, just over the trigger of 0.5, and 52 frames take about 0.87 s.
    Drag({200, 600}, 11, 50);  // 550 of 1080 pixels in under a second
    EXPECT_EQ(State(), GameState::INGAME);
}

TEST_F(Swipe, BackAndForthCountAlike) {
    Drag({300, 600}, 11, 25);
    EXPECT_EQ(State(), GameState::READY);
    // Back from 575 to 300: the finger ends where it began, yet 275 + 275 = 550 pixels count. Both
    // drags take 54 frames, 0.9 s, and so fit in one window.
    Drag({575, 600}, -11, 25);
    EXPECT_EQ(State(), GameState::INGAME);
}

TEST_F(Swipe, TheSameMovementSpreadOverTwoWindowsDoesNot) {
    Drag({200, 600}, 11, 25);      // 0.25 of the screen
    // 27 frames of dragging and 40 idle ones make about 1.1 s, more than the window of one second.
    hw.Idle(40);                   // the window closes and the count starts again
    EXPECT_FLOAT_EQ(swipe->TotalDistanceInTime(), 0);
    // Goes on from where the first drag ended, but adds only 0.25 to a count that is back at zero.
    Drag({475, 600}, 11, 25);
    EXPECT_EQ(State(), GameState::READY);
}

TEST_F(Swipe, MovementOverAControlOrWithSettingsOpenCountsNothing) {
    // It ends at x = 960, short of the button's right edge at 1015.
    Drag(kSettingsButton, 1, 20);  // stays over the button
    EXPECT_FLOAT_EQ(swipe->TotalDistanceInTime(), 0);
    CanvasHandler::instance->settingsPanel->SetActive(true);
    // The drag that starts the game in the first swipe test, so only the open panel can be what
    // stops it.
    Drag({200, 600}, 11, 50);
    EXPECT_EQ(State(), GameState::READY);
}

struct Retry : Level {
    TapToRetry* retry = nullptr;
    void SetUp() override {
        addControls = [this](engine::SceneObject& canvas) {
            // The fail panel is inactive while the scene is built; the control's wait is measured
            // from when a test shows the panel. A reload points retry at the new control.
            retry = canvas.FindChild("Fail Panel")->AddComponent<TapToRetry>();
        };
        Level::SetUp();
    }
};

TEST_F(Retry, TapsInTheFirstFifthOfASecondAreIgnored) {
    // SetUp has already loaded the scene, so loads are compared with this count and not with zero.
    const int loads = hw.world.Scenes().LoadCount();
    CanvasHandler::instance->failPanel->SetActive(true);
    hw.Idle(6);  // 0.1 s after the panel showed
    // Raised directly, without a finger, so the control's own delay is the only thing under test.
    GestureHandler::OnTap.Raise();
    hw.Frame();
    EXPECT_EQ(hw.world.Scenes().LoadCount(), loads);
    EXPECT_FALSE(retry->canBeClicked);
    // With the frame above this makes 13 frames, about 0.22 s since the panel showed.
    hw.Idle(6);
    EXPECT_TRUE(retry->canBeClicked);
    GestureHandler::OnTap.Raise();
    hw.Frame();  // the reload happens at the end of the frame
    EXPECT_EQ(hw.world.Scenes().LoadCount(), loads + 1);
    EXPECT_EQ(hw.world.Scenes().ActiveSceneName(), "Level");
}

TEST_F(Retry, ARemovedControlLeavesNoTapSubscription) {
    CanvasHandler::instance->failPanel->SetActive(true);
    hw.Frame();
    EXPECT_EQ(GestureHandler::OnTap.Count(), 1u);
    hw.world.DestroyNow(&retry->sceneObject());
    // The event does not belong to the scene, so a subscription left behind would call into a
    // destroyed control on the next tap.
    EXPECT_EQ(GestureHandler::OnTap.Count(), 0u);
}

struct Toggle : Level {
    // The fields are set while the element is detached, so it enters the world complete. Cross and
    // label need the live element as their parent and come after it, but still before Open, as the
    // settings panel is inactive until then.
    UIPlayerPrefButton* Make(SettingType type, const char* key) {
        auto& canvas = *CanvasHandler::instance->settingsPanel;
        auto element = engine::SceneObject::CreateDetached("Toggle");
        element->AddComponent<engine::RectTransform>();
        element->AddComponent<engine::Image>();
        element->AddComponent<engine::Button>();
        auto* toggle = element->AddComponent<UIPlayerPrefButton>();
        toggle->playerPref = key;
        toggle->settingType = type;
        toggle->textEnabled = "ON";
        toggle->textDisabled = "OFF";
        engine::SceneObject& live = hw.world.AddRoot(std::move(element), &canvas);
        toggle->cross = hw.world.CreateObject("Cross", &live).AddComponent<engine::Image>();
        toggle->settingsText = hw.world.CreateObject("Label", &live).AddComponent<engine::TextLabel>();
        return toggle;
    }
    // The frame after showing the panel lets the toggles start and read their stored values.
    void Open() {
        CanvasHandler::instance->settingsPanel->SetActive(true);
        hw.Frame();
    }
    bool Showing(const UIPlayerPrefButton& t, bool on) const {
        // The cross marks "off", so it is the reverse of the setting, both as a component and as
        // an object, and the text must agree with it.
        return t.isOpen == on && t.cross->enabled() == !on && t.cross->sceneObject().ownActive() == !on &&
               t.settingsText->Text() == (on ? "ON" : "OFF");
    }
};

TEST_F(Toggle, VibrationToggleSwitchesHapticsAtOnce) {
    hw.world.CreateObject("Services").AddComponent<VibrationHandler>();
    UIPlayerPrefButton* toggle = Make(SettingType::VIBRATION, "VibrateOn");
    Open();
    EXPECT_TRUE(Showing(*toggle, true));  // first run: nothing stored
    // Drops whatever was played during start, so that the counts below come from the clicks alone.
    hw.haptics->Clear();

    toggle->GetComponent<engine::Button>()->Click();
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::Prefs().GetInt("VibrateOn", -1), 0);
    EXPECT_TRUE(Showing(*toggle, false));
    EXPECT_FALSE(engine::CurrentHaptics().Enabled());
    EXPECT_EQ(hw.HapticCount(int(HapticTypes::Selection)), 0);

    toggle->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(engine::Prefs().GetInt("VibrateOn", -1), 1);
    EXPECT_TRUE(Showing(*toggle, true));
    // Switching on is confirmed with one tick, while switching off gave none.
    EXPECT_EQ(hw.HapticCount(int(HapticTypes::Selection)), 1);
}

TEST_F(Toggle, StoredOffShowsOffAndKeepsHapticsOff) {
    // Stored before the handler and the toggle exist, as it would be on a later run of the game.
    engine::Prefs().SetInt("VibrateOn", 0);
    hw.world.CreateObject("Services").AddComponent<VibrationHandler>();
    UIPlayerPrefButton* toggle = Make(SettingType::VIBRATION, "VibrateOn");
    Open();
    EXPECT_TRUE(Showing(*toggle, false));
    EXPECT_FALSE(engine::CurrentHaptics().Enabled());
}

TEST_F(Toggle, SoundToggleMutesTheGamesSound) {
    auto shared = std::make_shared<engine::AudioDevice>(engine::AudioDeviceSettings{.headless = true});
    // The local shared pointer keeps the device alive, so this reference holds to the end of the
    // test.
    engine::AudioDevice& device = *shared;
    SetAudioDevice(hw.world, shared);
    UIPlayerPrefButton* toggle = Make(SettingType::SOUND, "SoundOn");
    Open();
    EXPECT_FALSE(device.Muted());
    toggle->Click();
    EXPECT_EQ(engine::Prefs().GetInt("SoundOn", -1), 0);
    EXPECT_TRUE(device.Muted());
    EXPECT_TRUE(Showing(*toggle, false));
    toggle->Click();
    EXPECT_FALSE(device.Muted());
}

TEST(ShowFps, WholeFramesPerSecondOfTheLastFrame) {
    test::HudWorld hw;
    engine::SceneObject& e = hw.Element("FPS");
    auto* label = e.AddComponent<engine::TextLabel>();
    e.AddComponent<UIShowFPS>();
    hw.dt = 0.016f;
    hw.Idle(2);
    // 1 / 0.016 is 62.5, and the fraction is dropped.
    EXPECT_EQ(label->Text(), "62");
    hw.dt = 0.125f;
    hw.Frame();
    // 1 / 0.125 is 8 after a single frame, so the earlier, faster frames are not averaged in.
    EXPECT_EQ(label->Text(), "8");
}
