// Canvas: the root of a tree of canvas elements. A screen-overlay canvas covers the screen, laid out for the
// reference resolution (1080 x 1920 by default, a project setting) and scaled so that the reference
// rectangle fits the screen (a taller screen matches the width and gains height, a wider one matches the
// height and gains width), drawn over the 3D scene in order of sortOrder. A world-space canvas (boss health bars) stands in the world
// where its Transform puts it, `worldScale` metres per canvas unit, sized by its RectTransform's sizeDelta.
// The component belongs to its object; a Canvas below another canvas is an ordinary element of that canvas.
//   auto& hud = world.CreateObject("Hud");
//   auto* canvas = hud.AddComponent<engine::Canvas>();  canvas->sortOrder = 10;
//   auto& bar = world.CreateObject("Bar", &hud); bar.AddComponent<engine::RectTransform>();
//
// A screen canvas drives its own Transform (world position at the canvas's centre, no rotation, scale 1), so
// the world positions of its elements read in canvas units; keep screen canvases at the top of the scene.
#pragma once

#include "engine/core/Component.h"

namespace engine {

enum class CanvasRenderMode { ScreenOverlay, WorldSpace };

class Canvas : public Component {
    TOPPLE_COMPONENT(Canvas)
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenOverlay;
    int sortOrder = 0;        // higher draws later (on top) among screen canvases
    float worldScale = 0.01f; // metres per canvas unit, world-space canvases

    static void Describe(TypeInfo<Canvas>& t);

    bool IsWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
    // False for a canvas nested in another canvas's tree (it is drawn as part of that one).
    bool IsRootCanvas() const;
    // Canvas units: the screen's shape at the reference width, or the root rectangle of a world canvas.
    Vec2 Size() const;
    // Screen pixels per canvas unit (screen canvases; 0 for world-space ones, whose scale is the camera's).
    float ScaleFactor() const;
    // Canvas space to world: canvas units from the bottom-left corner (screen canvases) or from the root's
    // pivot (world-space canvases) to world positions.
    Mat4 CanvasToWorld() const;

    void OnCreate() override;
    void OnEnable() override;

    // Lays out the whole tree: driven root placement, slider fills, anchored positions (called each frame).
    void Layout();
};

} // namespace engine

TOPPLE_ENUM(engine::CanvasRenderMode, ScreenOverlay, WorldSpace)
