/*
 * Draws small scenes through the shared renderer and checks either the pixels read back or the
 * counters in Stats. Tests start from PlainFrame, add a camera and draws, and mostly ask
 * WorldToScreen which pixel to sample, so that the expected place follows the camera. Draws,
 * decals and the like refer to meshes, materials and sprites by pointer, so those locals must
 * outlive the render call. Stats are read straight after the Render they describe, since the same
 * renderer serves the other tests too.
 */
#include "GlFixture.h"

#include "engine/core/Log.h"
#include "engine/math/Rotation.h"
#include "engine/render/MeshGen.h"
#include "engine/render/SpriteCanvas.h"

#include <glm/gtc/matrix_transform.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <functional>
#include <memory>

namespace engine::test {
namespace {

// Lighting does not alter an unlit material, so its pixels can be compared with the colour given
// here.
Material Unlit(Color c) {
    Material m;
    m.color = c;
    m.unlit = true;
    return m;
}

// Scales first, then turns, then moves, so the scale follows the object's own axes and p is where
// its origin ends up. The default rotation is the identity.
Mat4 At(Vec3 p, Quat r = Quat(1, 0, 0, 0), Vec3 s = Vec3(1)) {
    return glm::translate(Mat4(1), p) * glm::mat4_cast(r) * glm::scale(Mat4(1), s);
}

// Adds nothing of its own; it gives these tests a suite name while the window, context and
// renderer stay those of GlTest.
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
    // The three low bits of i choose the corner: i = 5 gives (1, 0, 1), which less 0.5 is (0.5,
    // -0.5, 0.5) before the box's turn and position are applied.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = centre + Euler({0, 30, 0}) * (Vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1) - 0.5f);
        const Vec3 p = WorldToScreen(frame.camera, corner);
        if (p.x > c.x) c = p;
    }
    const Vec2 towardsCentre = glm::normalize(Vec2(s) - Vec2(c));
    // The corner found has the largest x of the eight, so four pixels to its right cannot be on
    // the box. The inner sample steps towards the centre instead, because a step straight left
    // could miss the box next to a sharp corner.
    const Vec2 inside = Vec2(c) + towardsCentre * 3.0f, outside = Vec2(c) + Vec2(4, 0);
    // The tolerance is wider this close to the edge, where multisampling can blend the box with
    // the sky.
    EXPECT_TRUE(Near(PixelAt(image, inside.x, inside.y), {0.9f, 0.1f, 0.1f}, 0.1f));
    EXPECT_TRUE(Near(PixelAt(image, outside.x, outside.y), frame.sky.top, 0.05f));
    // +x is to the right in this left-handed world: the box's right half is right of its centre on screen.
    EXPECT_GT(WorldToScreen(frame.camera, centre + Vec3(0.4f, 0, 0)).x, s.x);
}

TEST_F(RendererTest, FacesAreCulledFromBehindOnly) {
    const Mesh quad = MeshGen::Quad({2, 2});
    const Material green = Unlit({0.1f, 0.8f, 0.2f});
    // The quad faces -z, towards the camera, so a yaw of 0 shows its front and 180 its back.
    for (auto [yaw, visible] : {std::pair{0.0f, true}, {180.0f, false}}) {
        RenderFrame frame = PlainFrame();
        frame.draws.push_back({&quad, &green, At({0, 0, 3}, Euler({0, yaw, 0}))});
        const Bitmap image = RenderAndRead(frame);
        // Comparing the two truth values checks both cases: the front must show green, and the
        // back must not.
        EXPECT_EQ(Near(PixelAt(image, 128, 128), {0.1f, 0.8f, 0.2f}), visible) << "yaw " << yaw;
    }
}

TEST_F(RendererTest, LightingShadesFacesByTheirAngleToTheLightAndCastsShadows) {
    const Mesh ground = MeshGen::Plane({20, 20});
    const Mesh box = MeshGen::Box({1, 1, 1});
    Material white;
    const Vec3 boxCentre{0, 2, 1};
    // One light falls straight down and two slant in different directions, so a shadow shifted or
    // mirrored along an axis would miss its sample. The y of each must be negative, since the
    // shadow's place is found by dividing by -light.y.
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
        // For the light (0.5, -1, 0.3) the box centre at height 2 travels twice the direction and
        // lands at (1, 0, 1.6); for (-0.6, -0.8, -0.4) it travels 2.5 times and lands at (-1.5, 0,
        // 0).
        const Vec3 under = WorldToScreen(frame.camera, shadowCentre);
        // Three units sideways is clear of the shadow, which reaches less than one unit from its
        // centre along x for each of these lights.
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
    // The light comes almost straight down, so it meets the top face with a cosine of about 0.98
    // and the front face with only about 0.2.
    frame.light.direction = {0, -1, 0.2f};
    frame.draws.push_back({&box, &white, At({0, 0.5f, 1})});
    const Bitmap image = RenderAndRead(frame);
    // The box is centred at (0, 0.5, 1), so these are the middles of its top face, at y = 1, and
    // of its front face, at z = 0.5.
    const Vec3 top = WorldToScreen(frame.camera, {0, 1, 1});
    const Vec3 front = WorldToScreen(frame.camera, {0, 0.5f, 0.5f});
    EXPECT_GT(PixelAt(image, top.x, top.y).g, PixelAt(image, front.x, front.y).g + 0.1f);
}

TEST_F(RendererTest, ReadPixelsGivesAPngOfTheViewport) {
    RenderFrame frame = PlainFrame({200, 120});
    // With a reference width of 0 the canvas is laid out in pixels, so the strip covers the left
    // 50 columns over the full height.
    frame.canvasReferenceWidth = 0;
    frame.canvas.push_back(CanvasQuad{.rect = {{0, 0}, {50, 120}}, .color = {1, 0, 0}});
    const Bitmap image = RenderAndRead(frame);
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 120);
    const std::vector<uint8_t> png = EncodePng(image);
    // A PNG signature alone takes 8 bytes, so a useful file must be longer.
    ASSERT_GT(png.size(), 8u);
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file stores, which is what makes the
    // size w * h * 4 below right.
    stbi_uc* decoded = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 120);
    // Sized by the decoded picture's own width and height, so the comparison never reads past it.
    const std::vector<uint8_t> pixels(decoded, decoded + size_t(w) * size_t(h) * 4);
    EXPECT_TRUE(pixels == image.rgba);
    // The pixels were copied into a vector, and the checks since the decode are EXPECTs that do
    // not leave the test, so this release is reached even when one of them fails.
    stbi_image_free(decoded);
    // Top row first: the red strip on the left reaches the top-left pixel, and the picture is opaque.
    EXPECT_EQ(image.At(0, 0)[0], 255);
    EXPECT_EQ(image.At(0, 0)[3], 255);
    // This pixel lies far right of the strip and shows the sky, whose red of 0.1 is about 26 of
    // 255.
    EXPECT_LT(image.At(199, 0)[0], 100);
}

TEST_F(RendererTest, InstancingDrawsAThousandEqualDrawsInOneCall) {
    const Mesh box = MeshGen::Box({0.2f, 0.2f, 0.2f});
    const Mesh ball = MeshGen::Sphere(0.1f, 8, 6);
    Material blue, red;
    blue.color = {0.2f, 0.4f, 1};
    red.color = {1, 0.2f, 0.2f};
    struct Case {
        const char* name;
        std::function<MeshDraw(int)> draw;
        int calls, shadowCalls;
    };
    // The expected counts tell what splits a batch: a second material splits the colour pass but
    // not the shadow pass, a second mesh splits both, and a tint for each draw splits neither.
    const Case cases[] = {
        {"one mesh, one material", [&](int) { return MeshDraw{.mesh = &box, .material = &blue}; }, 1, 1},
        {"two materials", [&](int i) { return MeshDraw{.mesh = &box, .material = i % 2 ? &red : &blue}; }, 2, 1},
        {"two meshes", [&](int i) { return MeshDraw{.mesh = i % 2 ? &ball : &box, .material = &blue}; }, 2, 2},
        {"tints only", [&](int i) { return MeshDraw{.mesh = &box, .material = &blue, .tint = Color(i % 3 * 0.5f, 1, 1)}; }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame frame = PlainFrame({256, 256});
        frame.camera.position = {0, 0, -12};
        for (int i = 0; i < 1000; ++i) {
            MeshDraw d = c.draw(i);
            // Lays the draws out 40 to a row in 25 rows: i = 85 is column 5 of row 2, at (-3.75,
            // -2.5). The whole grid, from -5 to 4.75 across and -3 to 3 up, is in view from 12
            // units away, so none may be culled.
            d.model = At({(i % 40) * 0.25f - 5, (i / 40) * 0.25f - 3, 0});
            frame.draws.push_back(d);
        }
        Gl().Render(frame);
        const RenderStats& s = Gl().Stats();
        EXPECT_EQ(s.meshDrawCalls, c.calls);
        EXPECT_EQ(s.shadowDrawCalls, c.shadowCalls);
        EXPECT_EQ(s.instances, 1000);
        EXPECT_EQ(s.culledInstances, 0);
    }
    // Behind the camera nothing is drawn, but the boxes still cast shadows into the view.
    RenderFrame behind = PlainFrame({256, 256});
    // The boxes stand from z = -5 back to about -15, while the camera at the origin looks along
    // +z.
    for (int i = 0; i < 1000; ++i) behind.draws.push_back({.mesh = &box, .material = &blue, .model = At({0, 0, -5.0f - i * 0.01f})});
    Gl().Render(behind);
    EXPECT_EQ(Gl().Stats().instances, 0);
    EXPECT_EQ(Gl().Stats().culledInstances, 1000);
    // Instances that are all culled must not leave an empty draw call behind.
    EXPECT_EQ(Gl().Stats().meshDrawCalls, 0);
}

TEST_F(RendererTest, AMeshWithACoarseVersionDrawsItWhereItLooksSmall) {
    Mesh ball = MeshGen::Sphere(0.5f, 24, 16);
    auto coarse = std::make_shared<Mesh>(MeshGen::Sphere(0.5f, 6, 4));
    ball.coarse = coarse;
    // Sets how small the ball must look before the coarse mesh stands in: the distances 4 and 6
    // below stay above this limit, while 150 and 200 fall under it.
    ball.coarseBelow = 0.05f;
    Material blue;
    blue.color = {0.2f, 0.4f, 1};
    struct Case {
        const char* name;
        float nearZ, farZ;   // the two balls' distances from the camera
        int triangles, calls;
    };
    // The two versions differ in triangle count, so the total drawn reveals which one each ball
    // used.
    const int fine = ball.TriangleCount(), rough = coarse->TriangleCount();
    // Two balls using the same version share a call; with one near and one far, two different
    // meshes are drawn, which takes two.
    const Case cases[] = {
        {"both near", 4, 6, 2 * fine, 1},
        {"one far off", 4, 200, fine + rough, 2},
        {"both far off", 150, 200, 2 * rough, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame frame = PlainFrame({256, 256});
        frame.camera.position = {0, 0, 0};
        frame.draws.push_back({.mesh = &ball, .material = &blue, .model = At({-0.5f, 0, c.nearZ})});
        frame.draws.push_back({.mesh = &ball, .material = &blue, .model = At({0.5f, 0, c.farZ})});
        Gl().Render(frame);
        EXPECT_EQ(Gl().Stats().triangles, c.triangles);
        EXPECT_EQ(Gl().Stats().meshDrawCalls, c.calls);
    }
}

TEST_F(RendererTest, ChangedMeshesAreUploadedAgainAndBrokenOnesAreSkippedWithOneLine) {
    Mesh quad = MeshGen::Quad({4, 4});
    // The material is white, so the colour seen comes from the vertices alone.
    quad.colors.assign(quad.positions.size(), Color(1, 0, 0));
    const Material plain = Unlit(Color::White());
    RenderFrame frame = PlainFrame();
    frame.draws.push_back({&quad, &plain, At({0, 0, 3})});
    EXPECT_TRUE(Near(PixelAt(RenderAndRead(frame), 128, 128), {1, 0, 0}));
    quad.colors.assign(quad.positions.size(), Color(0, 1, 0));
    // The colours were written straight into the array, so this call is what announces the edit to
    // the renderer.
    quad.MarkChanged();
    EXPECT_TRUE(Near(PixelAt(RenderAndRead(frame), 128, 128), {0, 1, 0}));

    Mesh broken = MeshGen::Quad({4, 4});
    broken.normals.clear();
    broken.name = "Broken";
    // Replaces the draws rather than adding to them; with the green quad still in the frame, the
    // sky could not show where the broken one is skipped.
    frame.draws = {{&broken, &plain, At({0, 0, 3})}};
    LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(PixelAt(RenderAndRead(frame), 128, 128), frame.sky.top));
    // Three renders of the same broken mesh must log one error between them, not one each.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Broken"));
}

TEST_F(RendererTest, WaterFoamsWhereItMeetsTheSceneOnlyWithADepthTexture) {
    const Mesh ground = MeshGen::Plane({20, 20});
    const Mesh surface = MeshGen::Plane({20, 20});
    const Mesh post = MeshGen::Box({0.6f, 3, 0.6f});
    Material sand, water, stone;
    sand.color = {0.9f, 0.8f, 0.6f};
    water.color = {0.1f, 0.4f, 0.9f, 0.8f};
    water.water = true;
    stone.color = {0.5f, 0.5f, 0.5f};
    // Builds the same scene each time and varies only the depth texture, so a difference between
    // the two pictures comes from that. The camera is returned with the picture to let the caller
    // project points into it.
    auto render = [&](bool depthTexture) {
        RenderFrame frame = PlainFrame({256, 256});
        frame.camera.position = {0, 4, -4};
        frame.camera.rotation = Euler({45, 0, 0});
        frame.camera.depthTexture = depthTexture;
        // Without shadows, the post cannot darken the water that is sampled beside it.
        frame.light.shadows = false;
        frame.draws.push_back({&ground, &sand, At({0, -1, 0})});
        frame.draws.push_back({&surface, &water, At({0, 0, 0})});
        frame.draws.push_back({&post, &stone, At({0, 0, 1})});
        return std::pair{RenderAndRead(frame), frame.camera};
    };
    auto [plain, unused] = render(false);
    auto [foamy, camera] = render(true);
    // Must follow the render with the depth texture switched on, as it asks about the state that
    // render left.
    EXPECT_NE(Gl().DepthTexture(), 0u);
    // On the water right at the foot of the post's front face, and far from anything.
    const Vec3 edge = WorldToScreen(camera, {0, 0, 0.7f}), open = WorldToScreen(camera, {-2.5f, 0, 0.5f});
    // The post is 0.6 deep around z = 1, so its front face meets the water at z = 0.7. Screen y
    // runs upwards, so 1.5 pixels less moves off the post onto the water in front of it.
    const Color foamEdge = PixelAt(foamy, edge.x, edge.y - 1.5f), plainEdge = PixelAt(plain, edge.x, edge.y - 1.5f);
    // Red tells the two apart: the water's own red is just 0.1, so white foam raises it clearly.
    EXPECT_GT(foamEdge.r, plainEdge.r + 0.2f) << "foam is white";
    EXPECT_GT(foamEdge.r, PixelAt(foamy, open.x, open.y).r + 0.2f);
}

TEST_F(RendererTest, DecalsParticlesAndWorldTextShowWhereTheyAre) {
    const Mesh ground = MeshGen::Plane({20, 20});
    Material grey;
    grey.color = {0.6f, 0.6f, 0.6f};
    SpriteCanvas disc(128, 128);
    // A radius of 63 around the middle of the 128 pixel canvas leaves a one pixel margin at the
    // edges.
    disc.Paint([](Vec2 p) { return sdf::Circle(p, Vec2(64), 63); });
    const Sprite splat = disc.ToSprite();
    RenderFrame frame = PlainFrame({256, 256});
    frame.camera.position = {0, 5, -5};
    frame.camera.rotation = Euler({45, 0, 0});
    frame.light.shadows = false;
    frame.draws.push_back({&ground, &grey, Mat4(1)});
    frame.decals.push_back({.sprite = &splat, .position = {-1.5f, 0, 1}, .size = {1, 1}, .color = {1, 0, 0}});
    frame.particles.push_back({.position = {1.5f, 1, 1}, .size = 0.6f, .color = {0, 1, 0}});
    frame.texts.push_back({.text = "88", .position = {0, 2.2f, 1}, .size = 0.8f, .color = {0, 0, 1}});
    const Bitmap image = RenderAndRead(frame);
    const Vec3 d = WorldToScreen(frame.camera, {-1.5f, 0, 1}), p = WorldToScreen(frame.camera, {1.5f, 1, 1});
    const Color decal = PixelAt(image, d.x, d.y), particle = PixelAt(image, p.x, p.y);
    // The ground is grey, with equal channels, so a gap between channels shows the tint without
    // depending on the exact brightness.
    EXPECT_GT(decal.r, decal.g + 0.3f);
    EXPECT_GT(particle.g, particle.r + 0.3f);
    int blue = 0;
    const Vec3 t = WorldToScreen(frame.camera, {0, 2.2f, 1});
    // Counts over a window of 61 by 41 pixels, because a single sample at the text's centre could
    // fall in a gap between or inside the digits.
    for (int dy = -20; dy <= 20; ++dy)
        for (int dx = -30; dx <= 30; ++dx) {
            const Color c = PixelAt(image, t.x + dx, t.y + dy);
            // Adds one for each pixel that is clearly bluer than it is red.
            blue += c.b > c.r + 0.3f;
        }
    EXPECT_GT(blue, 50);
}

} // namespace
} // namespace engine::test
