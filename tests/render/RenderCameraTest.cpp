/*
 * Checks the projection from world to screen and its inverses by arithmetic alone, without
 * drawing. The first test pins down axes, origin and field of view with points whose answers are
 * known; the second sends points to the screen and back through two turned cameras, one tall and
 * one wide.
 */
#include "engine/math/Rotation.h"
#include "engine/render/RenderCamera.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RenderCameraTest, ProjectsLeftHandedWithTheOriginBottomLeft) {
    const RenderCamera cam{.position = {0, 0, 0}, .fieldOfView = 60, .viewport = {400, 200}};
    // A point straight ahead lands in the middle of the 400 by 200 viewport, and z carries its
    // distance of 5.
    const Vec3 ahead = WorldToScreen(cam, {0, 0, 5});
    EXPECT_NEAR(ahead.x, 200, 1e-3f);
    EXPECT_NEAR(ahead.y, 100, 1e-3f);
    EXPECT_NEAR(ahead.z, 5, 1e-4f);
    EXPECT_GT(WorldToScreen(cam, {1, 0, 5}).x, 200); // +x is right
    EXPECT_GT(WorldToScreen(cam, {0, 1, 5}).y, 100); // +y is up
    EXPECT_LT(WorldToScreen(cam, {0, 0, -5}).z, 0);  // behind
    // The top edge of the view is half the vertical field of view up.
    const float t = std::tan(glm::radians(30.0f));
    // At depth 5 the view reaches 5 * tan(30°), about 2.89, upwards and twice that, about 5.77,
    // sideways.
    EXPECT_NEAR(WorldToScreen(cam, {0, 5 * t, 5}).y, 200, 1e-2f);
    EXPECT_NEAR(WorldToScreen(cam, {5 * t * 2, 0, 5}).x, 400, 1e-2f); // aspect 2
}

TEST(RenderCameraTest, ScreenToWorldAndRaysInvertTheProjection) {
    const RenderCamera cams[] = {
        {.position = {1, 5, -8}, .rotation = Euler({30, 20, 0}), .fieldOfView = 50, .viewport = {540, 960}},
        {.position = {-3, 2, 4}, .rotation = Euler({-10, 200, 15}), .fieldOfView = 90, .viewport = {1024, 512}},
    };
    for (const RenderCamera& cam : cams) {
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(2, 1, 3), Vec3(-4, 0.5f, 10)}) {
            const Vec3 s = WorldToScreen(cam, p);
            // Points behind the near plane take no part in the round trip.
            if (s.z <= cam.nearClip) continue;
            const Vec3 back = ScreenToWorld(cam, s);
            EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
            const Ray ray = ScreenPointToRay(cam, Vec2(s));
            const Vec3 toP = p - ray.origin;
            // For a unit direction this quotient is the sine of the angle between the ray and the
            // point, so the tolerance does not grow with distance.
            EXPECT_NEAR(glm::length(glm::cross(ray.direction, toP)) / glm::length(toP), 0, 1e-4f); // p lies on the ray
            // The sine is also zero for a ray pointing the opposite way, which this rules out.
            EXPECT_GT(glm::dot(ray.direction, toP), 0);
        }
    }
}

} // namespace
} // namespace engine
