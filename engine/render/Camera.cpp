/*
 * Combines the camera's lens settings with its transform into a RenderCamera, which the projection
 * helpers use with the UI's screen size as viewport. Enabling a camera joins it to the scene
 * renderer, and disabling removes it. Main() asks that renderer for the current camera.
 */
#include "engine/render/Camera.h"

#include "engine/core/Transform.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Ui.h"

namespace engine {

TOPPLE_REGISTER_COMPONENT(Camera)

void Camera::Describe(TypeInfo<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depthTextureMode", &Camera::depthTextureMode);
}

// Null when there is no current world, no SceneRenderer in it, or no main camera.
Camera* Camera::Main() {
    World* world = World::Current();
    SceneRenderer* scene = world ? world->FindSystem<SceneRenderer>() : nullptr;
    return scene ? scene->MainCamera() : nullptr;
}

RenderCamera Camera::Describe(Vec2 pixels) const {
    const Transform& t = transform();
    return {.position = t.Position(), .rotation = t.Rotation(), .fieldOfView = fieldOfView, .nearClip = nearClipPlane,
            .farClip = farClipPlane, .viewport = pixels, .depthTexture = depthTextureMode == DepthTextureMode::Depth};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return WorldToScreen(Describe(Ui::ScreenSize()), world); }
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ScreenToWorld(Describe(Ui::ScreenSize()), screen); }
Ray Camera::ScreenPointToRay(Vec2 screen) const { return engine::ScreenPointToRay(Describe(Ui::ScreenSize()), screen); }

// The first camera enabled installs the projection. It captures nothing and looks up Main() on
// each call, so it outlives this camera; with no main camera it returns z = -1.
void Camera::OnEnable() {
    JoinSceneRenderer(*this);
    // World canvases (health bars) and world-to-canvas queries project through the main camera.
    if (!Ui::HasWorldToScreen())
        Ui::SetWorldToScreen([](Vec3 p) {
            const Camera* main = Camera::Main();
            return main ? main->WorldToScreenPoint(p) : Vec3(0, 0, -1);
        });
}

void Camera::OnDisable() { LeaveSceneRenderer(*this); }

} // namespace engine
