/*
 * Builds the view and projection matrices from plain camera data and converts points between world
 * and pixels with them. Both directions share the same matrices, so ScreenToWorld() undoes
 * WorldToScreen(). Screen z is view-space depth in metres, not clip depth.
 */
#include "engine/render/RenderCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

Mat4 ViewMatrix(const RenderCamera& camera) {
    // Normalising keeps a slightly drifted quaternion from adding scale to the view.
    const Mat4 world = glm::translate(Mat4(1), camera.position) * glm::mat4_cast(glm::normalize(camera.rotation));
    return glm::inverse(world);
}

Mat4 ProjectionMatrix(const RenderCamera& camera) {
    const float aspect = camera.viewport.y > 0 ? camera.viewport.x / camera.viewport.y : 1.0f;
    const float fov = std::clamp(camera.fieldOfView, 0.01f, 179.0f);
    const float nearClip = std::max(camera.nearClip, 1e-4f);
    // Far must stay beyond near, since the projection divides by their difference.
    const float farClip = std::max(camera.farClip, nearClip * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect, nearClip, farClip);
}

Mat4 ViewProjection(const RenderCamera& camera) { return ProjectionMatrix(camera) * ViewMatrix(camera); }

Vec3 WorldToScreen(const RenderCamera& camera, Vec3 world) {
    const Vec4 view = ViewMatrix(camera) * Vec4(world, 1);
    const Vec4 clip = ProjectionMatrix(camera) * view;
    // w equals the view depth here, so it is 0 for points level with the camera.
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const Vec2 ndc = Vec2(clip.x, clip.y) / w;
    // Maps -1..1 to pixels: on a 540 wide viewport, 0 becomes 270.
    return {(ndc.x * 0.5f + 0.5f) * camera.viewport.x, (ndc.y * 0.5f + 0.5f) * camera.viewport.y, view.z};
}

Vec3 ScreenToWorld(const RenderCamera& camera, Vec3 screen) {
    const Mat4 projection = ProjectionMatrix(camera);
    const Vec2 ndc = Vec2(screen.x / camera.viewport.x, screen.y / camera.viewport.y) * 2.0f - 1.0f;
    // Left-handed view space: x = ndc.x * z / P[0][0], y = ndc.y * z / P[1][1].
    const Vec3 view(ndc.x * screen.z / projection[0][0], ndc.y * screen.z / projection[1][1], screen.z);
    return Vec3(glm::inverse(ViewMatrix(camera)) * Vec4(view, 1));
}

Ray ScreenPointToRay(const RenderCamera& camera, Vec2 screen) {
    // Two points on the same pixel, one metre apart in depth, give the direction; the ray starts
    // on the near plane.
    const Vec3 nearPoint = ScreenToWorld(camera, {screen.x, screen.y, camera.nearClip});
    const Vec3 farPoint = ScreenToWorld(camera, {screen.x, screen.y, camera.nearClip + 1});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

} // namespace engine
