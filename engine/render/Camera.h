// Camera: where the scene is seen from, on its object (looking along the object's forward axis). The camera
// on the active object tagged "MainCamera" is the main one: the renderer draws through it and the canvas
// projects world points with it. Screen points are pixels of the current screen (Ui::ScreenSize()), origin
// bottom-left, with z the distance in front of the camera.
//   auto* cam = camObject.AddComponent<engine::Camera>();  camObject.SetTag("MainCamera");
//   engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(coin);
//   cam->depthTextureMode = engine::DepthTextureMode::Depth;   // water edges read the scene depth
#pragma once

#include "engine/core/Component.h"
#include "engine/render/detail/Registry.h"
#include "engine/render/RenderCamera.h"

namespace engine {

enum class DepthTextureMode { None, Depth };

class Camera : public Component {
    TOPPLE_COMPONENT(Camera)
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    static void Describe(TypeInfo<Camera>& t);
    // The enabled camera on an active object tagged "MainCamera" in the current world; nullptr without one.
    static Camera* Main();

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const; // z: metres in front of the camera
    Ray ScreenPointToRay(Vec2 screen) const;
    // The plain description the renderer takes, for a viewport of `pixels`.
    RenderCamera Describe(Vec2 pixels) const;

    void OnEnable() override;
    void OnDisable() override;
    detail::RegistrySlot registrySlot; // the scene renderer's
};

} // namespace engine

TOPPLE_ENUM(engine::DepthTextureMode, None, Depth)
