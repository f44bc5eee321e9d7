// RectTransform: the rectangle of a canvas element, laid out against its parent's rectangle by anchors,
// pivot, anchored position and size delta. Rotation and scale come from the object's Transform; the local
// position of the Transform is kept in step with the anchored position (moving the Transform moves the
// anchored position, setting the anchored position moves the Transform). The component belongs to its object.
//   auto* r = panel.AddComponent<engine::RectTransform>();
//   r->anchorMin = {0, 0}; r->anchorMax = {1, 1}; r->sizeDelta = {-40, -40};   // stretched, 20-unit margins
//   r->SetAnchoredPosition({0, 120});  engine::UiRect px = r->ScreenRect();
//
// Units: canvas units (1080 across the reference screen; the reference rectangle always fits the screen). Size = (anchorMax - anchorMin) x parent size +
// sizeDelta. The anchored position is the pivot's offset from the anchor reference point (the anchors'
// rectangle at the pivot's fraction). A parent object without a rectangle counts as a zero-size rectangle at
// its origin. On a screen canvas, world positions of canvas elements are canvas units from the canvas's
// bottom-left corner.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

#include <array>

namespace engine {

class Canvas;

class RectTransform final : public Component {
    TOPPLE_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    static void Describe(TypeInfo<RectTransform>& t);

    // The anchored position after taking in any move of the Transform since the last layout.
    Vec2 AnchoredPosition();
    void SetAnchoredPosition(Vec2 position);

    // Width and height in canvas units for the current screen.
    Vec2 Size() const;
    // Sets sizeDelta so that Size() becomes `size` with the current anchors and parent.
    void SetSize(Vec2 size);
    // The rectangle in the element's own space (origin at the pivot), canvas units.
    UiRect LocalRect() const;

    // The root canvas this element is drawn on, or nullptr.
    Canvas* GetCanvas() const;

    // Screen placement (pixels, origin bottom-left); for world-space canvases through the installed
    // world-to-screen function. Corners: bottom-left, bottom-right, top-right, top-left.
    std::array<Vec2, 4> ScreenCorners() const;
    UiRect ScreenRect() const;  // axis-aligned bounds of the corners
    // The pivot in canvas units (screen canvases: from the bottom-left corner of the canvas).
    Vec2 CanvasPosition() const;
    // Moves the element so that its pivot lands on a canvas point (screen canvases).
    void SetCanvasPosition(Vec2 canvasPoint);
    // A screen point in the element's own space (origin at the pivot); false when it cannot be mapped.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;

    void OnCreate() override;
    void OnEnable() override;

    // Brings the Transform's local position and the anchored position into agreement (called by layout):
    // a changed anchoredPosition moves the Transform; otherwise a moved Transform changes anchoredPosition;
    // otherwise the Transform follows the parent's size. A never-synced element counts as placed at its
    // parent's origin, so a copy created at a position keeps it and one created at the origin keeps its
    // anchored position.
    void Sync();
    // The same against a parent frame the caller already knows (the layout walk): its size and pivot.
    void SyncWithParent(Vec2 parentSize, Vec2 parentPivot);
    Vec2 SizeInParent(Vec2 parentSize) const { return (anchorMax - anchorMin) * parentSize + sizeDelta; }

private:
    Vec2 syncedAnchored_{0, 0};
    Vec2 syncedLocal_{0, 0};
    bool synced_ = false;
};

} // namespace engine
