/*
 * Answers for a canvas's size, scale and placement, and starts the layout of its tree. World-space
 * canvases take these from their own RectTransform and worldScale, screen canvases from the
 * world's UiState, with fixed fallbacks when there is no world.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/Layout.h"
#include "engine/ui/detail/UiState.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

TOPPLE_REGISTER_COMPONENT(Canvas)

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode).Field("sortOrder", &Canvas::sortOrder).Field("worldScale", &Canvas::worldScale);
}

bool Canvas::IsRootCanvas() const { return detail::RootCanvasOn(sceneObject()) == this; }

Vec2 Canvas::Size() const {
    if (IsWorldSpace()) {
        auto* rect = sceneObject().GetComponent<RectTransform>();
        return rect ? rect->sizeDelta : Vec2(100, 100);
    }
    if (World* w = world()) return detail::UiState::Of(*w).CanvasSize();
    return detail::kDefaultReferenceResolution;  // a detached canvas: laid out for the reference screen
}

float Canvas::ScaleFactor() const {
    if (IsWorldSpace()) return 0;
    World* w = world();
    return w ? detail::UiState::Of(*w).Scale() : 1;
}

Mat4 Canvas::CanvasToWorld() const {
    const Mat4& placed = sceneObject().transform().LocalToWorld();
    if (IsWorldSpace()) return placed * glm::scale(Mat4(1), Vec3(worldScale));
    // Moves the origin from the centre, where the Transform stands, to the bottom-left corner:
    // with a root centre of (540, 960), canvas point (540, 960) lands on the Transform.
    return placed * glm::translate(Mat4(1), Vec3(-detail::ScreenRootCentre(*this), 0));
}

void Canvas::OnCreate() {
    if (World* w = world()) detail::UiState::Of(*w).Register(*this);
}

void Canvas::OnEnable() { Layout(); }

void Canvas::Layout() {
    if (IsRootCanvas()) detail::WalkCanvas(*this, true, {});
}

} // namespace engine
