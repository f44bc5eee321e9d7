/*
 * Finds the main camera's object and projects world points through a given object's Camera,
 * answering with null or a zero vector when there is none.
 */
#include "src/gameplay/GameplayCamera.h"

#include "engine/render/Camera.h"

namespace game {

engine::SceneObject* GameplayCamera::MainCameraObject() {
    engine::Camera* camera = engine::Camera::Main();
    return camera ? &camera->sceneObject() : nullptr;
}

engine::Vec3 GameplayCamera::WorldToScreenPoint(const engine::SceneObject& camera, engine::Vec3 world) {
    auto* cam = camera.GetComponent<engine::Camera>();
    return cam ? cam->WorldToScreenPoint(world) : engine::Vec3(0);
}

} // namespace game
