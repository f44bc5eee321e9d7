// The scene's main camera as the gameplay uses it: the object the level flow steers and the projection
// collectibles use to find their screen point.
//   if (auto* cam = GameplayCamera::MainCameraObject()) cam->transform().SetPosition(p);
//   engine::Vec3 s = GameplayCamera::WorldToScreenPoint(*cam, coin);   // pixels, z = distance
#pragma once

#include "engine/core/SceneObject.h"

namespace game {

class GameplayCamera {
public:
    GameplayCamera() = delete;
    // The object of the scene's main camera; null when the scene has none.
    static engine::SceneObject* MainCameraObject();
    // Pixels from the bottom-left (x, y) and the distance in front of the camera (z).
    static engine::Vec3 WorldToScreenPoint(const engine::SceneObject& camera, engine::Vec3 world);
};

} // namespace game
