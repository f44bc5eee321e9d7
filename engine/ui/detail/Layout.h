// Layout internals shared by the canvas components, hit testing and drawing: the frame a parent offers its
// children, the matrices from an element to its canvas, and the walk over a canvas in draw order.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <functional>

namespace engine::detail {

class UiState;

// The rectangle children are laid out in: its size and its pivot (the origin of the parent's space).
struct Frame {
    Vec2 size{0, 0};
    Vec2 pivot{0.5f, 0.5f};
};
Frame ChildFrame(const SceneObject* parent);

// The object's own Canvas when it is a root canvas (no canvas above it), else nullptr.
Canvas* RootCanvasOn(const SceneObject& o);
// The root canvas the object is drawn on, or nullptr.
Canvas* RootCanvasAbove(const SceneObject& o);

Mat4 LocalMatrix(const Transform& t);
// Root canvas's own space to canvas space.
Mat4 RootMatrix(const Canvas& canvas);
// Where a screen canvas's root sits (the middle of the safe area) and the frame it gives its children.
Vec2 ScreenRootCentre(const Canvas& canvas);
Vec2 ScreenRootSize(const Canvas& canvas);
// Element space to canvas space, laying out the chain on the way; false when no canvas is above.
bool ElementToCanvas(SceneObject& o, Mat4& out, Canvas** canvas = nullptr);
// Canvas point to the element's own space through the 2D part of its matrix; false when it is scaled flat.
bool CanvasToLocal(const Mat4& toCanvas, Vec2 canvasPoint, Vec2& local);
// Canvas point to screen pixels and depth (screen canvases: depth 1).
Vec3 CanvasToScreen(const Canvas& canvas, Vec3 canvasPoint, UiState& ui);

// Canvas groups from the object up to its root canvas, combined.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupsAbove(const SceneObject& o);
GroupState Combine(GroupState outer, const SceneObject& o);

struct ElementVisit {
    SceneObject& object;
    RectTransform* rect;      // nullptr: the object has no rectangle
    Vec2 size;                // the rectangle's size, canvas units
    const Mat4& toCanvas;
    const GroupState& groups;
    UiRect LocalRect() const { return rect ? UiRect{-rect->pivot * size, size} : UiRect{}; }
};
// Places a screen canvas's root (centre of the canvas, no turn, scale 1), then lays out and visits the tree
// depth-first in hierarchy order, parents before children. Sizes pass down the walk, so each element costs
// the same whatever its depth. Inactive subtrees are laid out and visited only when asked.
void WalkCanvas(Canvas& canvas, bool includeInactive, const std::function<void(const ElementVisit&)>& visit);

} // namespace engine::detail
