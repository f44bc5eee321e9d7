// Ui: the canvas module's process-wide face for game code and the platform, acting on the current world.
// Game code asks whether the pointer is over a control and converts between screen pixels, canvas units and
// world positions; the platform feeds the screen size and the primary pointer once per frame (FeedFrame, after
// polling input), which also delivers button clicks; the renderer's camera installs the world-to-screen
// function. State lives per world (a WorldSystem), so every world, and every test, starts clean.
//   if (engine::CurrentInput().PrimaryPointerDown() && !engine::Ui::IsPointerOverControl()) Start();
//   engine::Ui::FeedFrame({.screenSize = {w, h}, .pointerPresent = true, .pointerPosition = p, .pointerHeld = true});
//   engine::Vec2 c = engine::Ui::ScreenToCanvas(px);
//
// Without a current world every query answers "nothing" (false, zero) and feeding does nothing.
#pragma once

#include "engine/math/Types.h"

#include <functional>

namespace engine {

class SceneObject;
class World;

// The frame's screen and primary pointer (first touch, or the left mouse button), as plain values.
struct UiFrameInput {
    Vec2 screenSize{1080, 1920};   // pixels
    Vec4 safeAreaInsets{0, 0, 0, 0}; // pixels kept clear of notches and corners: left, bottom, right, top
    bool pointerPresent = false;   // a touch is listed or a mouse is known
    Vec2 pointerPosition{0, 0};    // pixels, origin bottom-left
    bool pointerHeld = false;      // down this frame (including the frame it went down)
    bool pointerPressed = false;   // went down this frame
    bool pointerReleased = false;  // went up this frame (a cancelled touch: not held and not released)
};

// World position to screen pixels (x, y) and depth (z, > 0 in front of the camera).
using WorldToScreenFunction = std::function<Vec3(Vec3 world)>;

class Ui {
public:
    // ---- the platform ----
    static void FeedFrame(const UiFrameInput& input);

    // ---- pointer ----
    // Whether a raycast target (Image, TextLabel with raycastTarget, Button) of a screen canvas lies under the
    // point, in an active, enabled hierarchy whose canvas groups block raycasts.
    static bool IsPointerOverControl(Vec2 screenPoint);
    // The same for the current primary pointer; false while there is none.
    static bool IsPointerOverControl();
    // The topmost raycast target under the point, or nullptr.
    static SceneObject* HitTest(Vec2 screenPoint);
    // The current press began over a control (the canvas took it), from its first frame to its release.
    static bool PressTakenByCanvas();
    static Vec2 PointerPosition();

    // ---- screen and canvas ----
    static Vec2 ScreenSize();
    static void SetScreenSize(Vec2 pixels);
    // The project's reference resolution, which always fits the canvas (see Canvas.h).
    static Vec2 ReferenceResolution();
    static void SetReferenceResolution(Vec2 size);
    // Screen pixels per canvas unit, and the screen canvas's size in canvas units.
    static float CanvasScale();
    static Vec2 CanvasSize();
    static Vec2 ScreenToCanvas(Vec2 screenPixels);
    // The part of the screen canvas clear of notches and rounded corners, in canvas units from its
    // bottom-left corner; screen canvases lay their elements out in it. The whole canvas unless the platform
    // reports insets.
    static Vec2 SafeAreaOrigin();
    static Vec2 SafeAreaSize();
    static Vec2 CanvasToScreen(Vec2 canvasPoint);

    // ---- world ----
    static void SetWorldToScreen(WorldToScreenFunction function);
    static bool HasWorldToScreen();
    // Pixels and depth; without an installed function one log line and (0, 0, -1).
    static Vec3 WorldToScreen(Vec3 world);
    // Canvas units of the screen canvas and depth (z <= 0: behind the camera or no camera).
    static Vec3 WorldToCanvas(Vec3 world);

    // Lays out every canvas now (the module also does it each frame after the tweens, and before drawing).
    static void RefreshLayout();
};

} // namespace engine
