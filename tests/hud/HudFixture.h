// Shared fixture of the HUD tests: a headless world with a scripted input device, the canvas module fed
// from it each frame as the platform does, one screen canvas, and clean static state (the gesture lists,
// preferences and haptics of the process).
//   HudWorld hw;  auto* label = hw.Label("Coins");
//   hw.Frame([](engine::Input& in) { in.FingerDown(0, {540, 960}); });
#pragma once

#include "engine/platform/Input.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Ui.h"
#include "src/input/GestureHandler.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <memory>

namespace test {

struct HudWorld : TestWorld {
    engine::Input input;
    std::shared_ptr<engine::RecordingHaptics> haptics = std::make_shared<engine::RecordingHaptics>();
    engine::SceneObject* canvas = nullptr;
    float dt = 1.0f / 60;

    explicit HudWorld(engine::Vec2 screen = {1080, 1920}) {
        input.SetScreenSize(screen.x, screen.y);
        engine::SetInput(world, &input);
        engine::Ui::SetScreenSize(screen);
        engine::SetHaptics(world, std::make_shared<engine::Haptics>(haptics));
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
    }
    ~HudWorld() {
        engine::SetInput(world, nullptr);
    }

    // One frame: the device's events since the last frame, the canvas fed from them, then the frame.
    void Frame(const std::function<void(engine::Input&)>& feed = {}) {
        input.BeginFrame();
        if (feed) feed(input);
        engine::UiFrameInput ui{.screenSize = input.ScreenSize()};
        if (input.TouchCount() > 0) {
            const engine::Touch& t = input.GetTouch(0);
            ui.pointerPresent = true;
            ui.pointerPosition = t.position;
            ui.pointerPressed = t.phase == engine::TouchPhase::Began;
            ui.pointerReleased = t.phase == engine::TouchPhase::Ended;
            ui.pointerHeld = t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
        }
        engine::Ui::FeedFrame(ui);
        world.RunFrame(dt);
    }
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // A finger down on one frame and up on the next.
    void Tap(engine::Vec2 at) {
        Frame([at](engine::Input& in) { in.FingerDown(0, at); });
        Frame([at](engine::Input& in) { in.FingerUp(0, at); });
    }

    engine::SceneObject& Element(const char* name, engine::SceneObject* parent = nullptr, engine::Vec2 size = {200, 100}) {
        auto& o = world.CreateObject(name, parent ? parent : canvas);
        o.AddComponent<engine::RectTransform>()->sizeDelta = size;
        return o;
    }
    engine::TextLabel* Label(const char* name) { return Element(name).AddComponent<engine::TextLabel>(); }
    int HapticCount(int kind) const {
        int n = 0;
        for (const auto& e : haptics->Events()) n += e.kind == kind;
        return n;
    }
};

} // namespace test
