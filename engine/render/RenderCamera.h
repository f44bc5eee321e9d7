// RenderCamera: where a frame is seen from, as plain data, and the matrices that go with it. The world is
// left-handed (+z into the screen), so the projection is glm's left-handed one; screen points are pixels
// with the origin at the bottom-left of the viewport. The renderer and every screen-space query share these
// functions, so a point projected here lands on the pixel the renderer draws it on.
//   engine::RenderCamera cam{.position = {0, 5, -10}, .rotation = engine::Euler({25, 0, 0}), .fieldOfView = 60};
//   engine::Vec3 s = engine::WorldToScreen(cam, guyPosition);   // s.z: metres in front of the camera
//   engine::Ray ray = engine::ScreenPointToRay(cam, touch);
#pragma once

#include "engine/math/Types.h"

namespace engine {

struct RenderCamera {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};  // looks along its local +z, up is local +y
    float fieldOfView = 60;     // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Vec2 viewport{540, 960};    // pixels
    bool depthTexture = false;  // render scene depth to a texture that water and effects read
};

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1}; // unit length
};

Mat4 ViewMatrix(const RenderCamera& camera);
Mat4 ProjectionMatrix(const RenderCamera& camera); // clip z in -w..w (GL convention)
Mat4 ViewProjection(const RenderCamera& camera);
// x, y in pixels from the viewport's bottom-left; z is the distance in front of the camera along its forward
// axis (negative behind it, where x and y are meaningless).
Vec3 WorldToScreen(const RenderCamera& camera, Vec3 world);
// The inverse: a screen point at z metres in front of the camera.
Vec3 ScreenToWorld(const RenderCamera& camera, Vec3 screen);
Ray ScreenPointToRay(const RenderCamera& camera, Vec2 screen);

} // namespace engine
