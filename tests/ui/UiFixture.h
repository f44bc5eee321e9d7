// Shared fixture of the canvas tests: a headless world with a screen of a chosen shape and helpers that
// build canvases and rectangles in code.
#pragma once

#include "tests/support/TestWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

namespace test {

// Builds canvases and rectangles in a test world and feeds pointer frames, so tests can state
// positions in canvas units. MakeRect copies a RectSetup into a new RectTransform, and MakeImage
// adds an Image to the same object so there is something to draw and hit. The RectSetup defaults
// centre a 100 x 100 rectangle on its parent, so a test names just what differs.
struct RectSetup {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 anchoredPosition{0, 0};
    engine::Vec2 sizeDelta{100, 100};
};

struct UiWorld : TestWorld {
    explicit UiWorld(engine::Vec2 screen = {1080, 1920}) { engine::Ui::SetScreenSize(screen); }

    engine::SceneObject& MakeCanvas(const char* name = "Canvas", int sortOrder = 0) {
        auto& o = world.CreateObject(name);
        o.AddComponent<engine::RectTransform>();
        o.AddComponent<engine::Canvas>()->sortOrder = sortOrder;
        return o;
    }
    engine::RectTransform* MakeRect(engine::SceneObject& parent, const char* name, const RectSetup& setup) {
        auto& o = world.CreateObject(name, &parent);
        auto* r = o.AddComponent<engine::RectTransform>();
        r->anchorMin = setup.anchorMin;
        r->anchorMax = setup.anchorMax;
        r->pivot = setup.pivot;
        r->sizeDelta = setup.sizeDelta;
        // Set last, because the setter moves the Transform and the result depends on the anchors
        // and pivot written above: offset (-100, -20) from the top-right corner of a 400 x 400
        // panel at (100, 200) gives (400, 580).
        r->SetAnchoredPosition(setup.anchoredPosition);
        return r;
    }
    engine::Image* MakeImage(engine::SceneObject& parent, const char* name, const RectSetup& setup) {
        return MakeRect(parent, name, setup)->sceneObject().AddComponent<engine::Image>();
    }
    // One frame of the primary pointer, fed as the platform does.
    void Pointer(engine::Vec2 position, bool held, bool pressed, bool released) {
        // The current screen size is passed back so that it stays unchanged. The safe-area insets
        // keep their default, which gives the canvas the whole screen again.
        engine::Ui::FeedFrame({.screenSize = engine::Ui::ScreenSize(), .pointerPresent = true, .pointerPosition = position,
                               .pointerHeld = held, .pointerPressed = pressed, .pointerReleased = released});
    }
    void Tap(engine::Vec2 down, engine::Vec2 up) {
        Pointer(down, true, true, false);
        Pointer(up, false, false, true);
    }
};

inline void ExpectRect(const engine::UiRect& r, engine::Vec2 position, engine::Vec2 size, float tolerance = 1e-3f) {
    EXPECT_NEAR(r.position.x, position.x, tolerance);
    EXPECT_NEAR(r.position.y, position.y, tolerance);
    EXPECT_NEAR(r.size.x, size.x, tolerance);
    EXPECT_NEAR(r.size.y, size.y, tolerance);
}

} // namespace test
