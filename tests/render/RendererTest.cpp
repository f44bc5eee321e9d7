#include "GlFixture.h"

#include "engine/core/Log.h"
#include "engine/math/Rotation.h"
#include "engine/render/MeshGen.h"
#include "engine/render/SpriteGen.h"

#include <glm/gtc/matrix_transform.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <memory>

namespace engine::test {
namespace {

Material Unlit(Color c) {
    Material m;
    m.color = c;
    m.unlit = true;
    return m;
}

Mat4 At(Vec3 p, Quat r = Quat(1, 0, 0, 0), Vec3 s = Vec3(1)) {
    return glm::translate(Mat4(1), p) * glm::mat4_cast(r) * glm::scale(Mat4(1), s);
}

class RendererTest : public GlTest {};

TEST_F(RendererTest, BoxShowsItsColourWhereWorldToScreenPutsIt) {
    const Mesh box = MeshGen::Box({1, 1, 1});
    const Material red = Unlit({0.9f, 0.1f, 0.1f});
    // A turned, off-centre camera so that a mirrored or misaligned projection cannot pass by symmetry.
    RenderFrame frame = PlainFrame({320, 240});
    frame.camera.position = {-1, 2, -6};
    frame.camera.rotation = Euler({15, 10, 0});
    const Vec3 centre{0.5f, 0.8f, 1.0f};
    frame.draws.push_back({&box, &red, At(centre, Euler({0, 30, 0}))});
    const Bitmap image = RenderAndRead(frame);

    const Vec3 s = WorldToScreen(frame.camera, centre);
    EXPECT_GT(s.z, 0);
    EXPECT_TRUE(Near(PixelAt(image, s.x, s.y), {0.9f, 0.1f, 0.1f})) << s.x << "," << s.y;
    // The rightmost corner on screen is on the silhouette: just inside it is red, a few pixels out is sky.
    Vec3 c(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = centre + Euler({0, 30, 0}) * (Vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1) - 0.5f);
        const Vec3 p = WorldToScreen(frame.camera, corner);
        if (p.x > c.x) c = p;
    }
    const Vec2 towardsCentre = glm::normalize(Vec2(s) - Vec2(c));
    const Vec2 inside = Vec2(c) + towardsCentre * 3.0f, outside = Vec2(c) + Vec2(4, 0);
    EXPECT_TRUE(Near(PixelAt(image, inside.x, inside.y), {0.9f, 0.1f, 0.1f}, 0.1f));
    EXPECT_TRUE(Near(PixelAt(image, outside.x, outside.y), frame.sky.top, 0.05f));
    // +x is to the right in this left-handed world: the box's right half is right of its centre on screen.
    EXPECT_GT(WorldToScreen(frame.camera, centre + Vec3(0.4f, 0, 0)).x, s.x);
}

TEST_F(RendererTest, FacesAreCulledFromBehindOnly) {
    const Mesh quad = MeshGen::Quad({2, 2});
    const Material green = Unlit({0.1f, 0.8f, 0.2f});
    for (auto [yaw, visible] : {std::pair{0.0f, true}, {180.0f, false}}) {
        RenderFrame frame = PlainFrame();
        frame.draws.push_back({&quad, &green, At({0, 0, 3}, Euler({0, yaw, 0}))});
        const Bitmap image = RenderAndRead(frame);
        EXPECT_EQ(Near(PixelAt(image, 128, 128), {0.1f, 0.8f, 0.2f}), visible) << "yaw " << yaw;
    }
}

TEST_F(RendererTest, LightingShadesFacesByTheirAngleToTheLightAndCastsShadows) {
    const Mesh ground = MeshGen::Plane({20, 20});
    const Mesh box = MeshGen::Box({1, 1, 1});
    Material white;
    const Vec3 boxCentre{0, 2, 1};
    for (Vec3 light : {Vec3(0, -1, 0), Vec3(0.5f, -1, 0.3f), Vec3(-0.6f, -0.8f, -0.4f)}) {
        SCOPED_TRACE(testing::Message() << "light " << light.x << "," << light.y << "," << light.z);
        RenderFrame frame = PlainFrame({256, 256});
        frame.camera.position = {0, 8, -6};
        frame.camera.rotation = Euler({50, 0, 0});
        frame.light.direction = light;
        frame.light.shadowStrength = 1;
        frame.draws.push_back({&ground, &white, Mat4(1)});
        frame.draws.push_back({&box, &white, At(boxCentre)});
        const Bitmap image = RenderAndRead(frame);

        // The shadow falls where the light carries the box's centre down to the ground.
        const Vec3 shadowCentre = boxCentre + light * (boxCentre.y / -light.y);
        const Vec3 under = WorldToScreen(frame.camera, shadowCentre);
        const Vec3 away = WorldToScreen(frame.camera, shadowCentre + Vec3(3, 0, 0));
        const Color shadowed = PixelAt(image, under.x, under.y), lit = PixelAt(image, away.x, away.y);
        EXPECT_LT(shadowed.g, lit.g - 0.2f) << "shadowed " << shadowed.g << " lit " << lit.g;
    }
}

TEST_F(RendererTest, FacesTowardsTheLightAreBrighter) {
    const Mesh box = MeshGen::Box({1, 1, 1});
    Material white;
    RenderFrame frame = PlainFrame({256, 256});
    frame.camera.position = {0, 3, -3};
    frame.camera.rotation = Euler({35, 0, 0});
    frame.light.direction = {0, -1, 0.2f};
    frame.draws.push_back({&box, &white, At({0, 0.5f, 1})});
    const Bitmap image = RenderAndRead(frame);
    const Vec3 top = WorldToScreen(frame.camera, {0, 1, 1});
    const Vec3 front = WorldToScreen(frame.camera, {0, 0.5f, 0.5f});
    EXPECT_GT(PixelAt(image, top.x, top.y).g, PixelAt(image, front.x, front.y).g + 0.1f);
}

} // namespace
} // namespace engine::test
