// A whole game-like scene through the renderer: platforms, water, a tower, crowds of figures, a big figure,
// decals, particles, a world label and a canvas HUD, all made from the engine's own generators. Checks the parts land where the camera says, and leaves the
// picture in the build folder (render_scene.png) for a person to look at.
#include "GlFixture.h"

#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteCanvas.h"
#include "engine/ui/Ui.h"

#include <glm/gtc/matrix_transform.hpp>

#include <fstream>
#include <memory>

namespace engine::test {
namespace {

std::shared_ptr<Material> MakeMaterial(Color c, bool water = false) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->water = water;
    return m;
}

Mat4 Place(Vec3 p, float yawDegrees = 0, Vec3 scale = Vec3(1)) {
    return glm::translate(Mat4(1), p) * glm::mat4_cast(Euler({0, yawDegrees, 0})) * glm::scale(Mat4(1), scale);
}

struct Showcase {
    std::shared_ptr<Mesh> platform = std::make_shared<Mesh>(MeshGen::Box({7, 1, 12}));
    std::shared_ptr<Mesh> piece = std::make_shared<Mesh>(MeshGen::Box({1.6f, 0.8f, 1.6f}));
    std::shared_ptr<Mesh> water = std::make_shared<Mesh>(MeshGen::Plane({40, 40}, 1));
    std::shared_ptr<Mesh> post = std::make_shared<Mesh>(MeshGen::Cylinder(0.12f, 2.0f, 12));
    std::shared_ptr<Mesh> gatePanel = std::make_shared<Mesh>(MeshGen::Box({2.6f, 1.6f, 0.08f}));
    std::vector<std::shared_ptr<Mesh>> guyFrames;
    std::vector<std::shared_ptr<Mesh>> boss;
    std::vector<Vec3> bossOffsets;

    std::shared_ptr<Material> ground = MakeMaterial({0.98f, 0.86f, 0.62f});
    std::shared_ptr<Material> waterMat = MakeMaterial({0.25f, 0.7f, 0.95f, 0.8f}, true);
    std::shared_ptr<Material> blue = MakeMaterial({0.22f, 0.55f, 1.0f});
    std::shared_ptr<Material> red = MakeMaterial({1.0f, 0.3f, 0.3f});
    std::shared_ptr<Material> gateMat = MakeMaterial({0.3f, 0.95f, 0.55f, 0.55f});
    std::shared_ptr<Material> postMat = MakeMaterial({1, 1, 1});
    std::vector<std::shared_ptr<Material>> pieceMats = {MakeMaterial({1.0f, 0.78f, 0.25f}), MakeMaterial({0.6f, 0.45f, 1.0f}),
                                                        MakeMaterial({0.3f, 0.85f, 0.9f})};

    Sprite panel = RoundedRectSprite(128, 128, 34), bar = RoundedRectSprite(96, 40, 16), coin = Disc(0.47f),
           hand = Disc(0.3f);
    std::vector<Sprite> splats = {Disc(0.45f), Disc(0.35f), Disc(0.4f)};

    Vec3 guyCentre{0, 0, -2};
    Vec3 towerBase{0, 0, 14};

    static Sprite Disc(float radius) {
        SpriteCanvas c(128, 128);
        c.Paint([radius](Vec2 p) { return sdf::Circle(p, Vec2(64), radius * 128); });
        return c.ToSprite();
    }
    // A figure half a metre tall standing on y = 0: a body capsule, leaning a little more in each frame.
    static Mesh Figure(float lean) {
        Mesh m = MeshGen::Capsule(0.1f, 0.5f, 10, 3);
        for (Vec3& p : m.positions) {
            p.y += 0.25f;
            p.z += lean * p.y;
        }
        m.Append(MeshGen::Sphere(0.03f, 8, 5), glm::translate(Mat4(1), Vec3(0, 0.4f, 0.09f)), Color(0.1f, 0.1f, 0.1f));
        return m;
    }

    Showcase() {
        for (int i = 0; i < 7; ++i) guyFrames.push_back(std::make_shared<Mesh>(Figure(0.04f * i)));
        // The big figure: a body with a head and two arms, each placed from the figure's feet.
        boss.push_back(std::make_shared<Mesh>(MeshGen::Capsule(0.25f, 0.62f, 14, 4)));
        bossOffsets.push_back({0, 0.66f, 0});
        boss.push_back(std::make_shared<Mesh>(MeshGen::Sphere(0.22f, 14, 10)));
        bossOffsets.push_back({0, 1.12f, 0});
        for (float side : {-1.0f, 1.0f}) {
            boss.push_back(std::make_shared<Mesh>(MeshGen::Capsule(0.085f, 0.46f, 10, 3)));
            bossOffsets.push_back({side * 0.33f, 0.62f, 0});
        }
    }

    RenderFrame Frame(Vec2 viewport) const {
        RenderFrame f;
        f.camera = {.position = {0, 7.5f, -11}, .rotation = Euler({28, 0, 0}), .fieldOfView = 60, .viewport = viewport,
                    .depthTexture = true};
        f.draws.push_back({platform.get(), ground.get(), Place({0, -0.5f, 0})});
        f.draws.push_back({platform.get(), ground.get(), Place({0, -0.5f, 16})});
        f.draws.push_back({water.get(), waterMat.get(), Place({0, -0.35f, 8})});
        // Tower: stacked pieces in alternating colours.
        for (int i = 0; i < 5; ++i)
            f.draws.push_back({piece.get(), pieceMats[i % 3].get(), Place(towerBase + Vec3(0, 0.4f + 0.8f * i, 0), 12.0f * i)});
        for (size_t i = 0; i < boss.size(); ++i)
            f.draws.push_back({boss[i].get(), red.get(), Place(towerBase + Vec3(0, 4.0f, 0) + bossOffsets[i], 180, Vec3(1.4f))});
        // The crowd waiting on the near platform, and a few fired guys running ahead.
        int n = 0;
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 9; ++col, ++n) {
                Vec3 p = guyCentre + Vec3((col - 4) * 0.55f + (row % 2) * 0.27f, 0, -row * 0.55f);
                f.draws.push_back({guyFrames[0].get(), blue.get(), Place(p, float((n * 37) % 40) - 20)});
            }
        for (int i = 0; i < 6; ++i)
            f.draws.push_back({guyFrames[1 + i % 6].get(), blue.get(), Place({-1.5f + i * 0.6f, 0, 2.0f + i * 0.7f}, 0, Vec3(1.6f))});
        for (int i = 0; i < 4; ++i)
            f.draws.push_back({guyFrames[1 + (i * 2) % 6].get(), red.get(), Place({-2.2f + i * 1.4f, 0, 11.5f}, 180, Vec3(1.6f))});
        // A multiplier gate.
        f.draws.push_back({post.get(), postMat.get(), Place({-1.4f, 1, 5})});
        f.draws.push_back({post.get(), postMat.get(), Place({1.4f, 1, 5})});
        f.draws.push_back({gatePanel.get(), gateMat.get(), Place({0, 1.1f, 5})});
        f.texts.push_back({.text = "x2", .position = {0, 1.2f, 4.9f}, .size = 0.9f, .color = Color::White(),
                           .outlineWidth = 0.05f, .outlineColor = {0.1f, 0.4f, 0.2f, 1}});
        // Splats left by earlier guys, and a burst of particles.
        for (int i = 0; i < 3; ++i)
            f.decals.push_back({.sprite = &splats[i], .position = {-2.0f + i * 2.0f, 0, 12.5f - i * 0.6f}, .size = {1.2f, 1.2f},
                                .rotation = 40.0f * i, .color = {0.2f, 0.45f, 1.0f, 0.95f}});
        for (int i = 0; i < 24; ++i) {
            float a = i * 0.7f;
            f.particles.push_back({.position = Vec3(1.2f + std::cos(a) * 0.5f, 1.0f + 0.05f * i, 9.5f + std::sin(a) * 0.4f),
                                   .size = 0.18f, .color = {0.3f, 0.6f, 1.0f, 0.9f}});
        }
        // HUD: level label on a panel, stage bar, coin counter, tap hint.
        f.canvas.push_back(CanvasQuad{.rect = {{-300, -250}, {600, 130}}, .anchor = {0.5f, 1}, .sprite = &panel,
                                      .color = {1, 1, 1, 0.92f}, .sliced = true, .sliceScale = 1.2f});
        f.canvas.push_back(CanvasText{.rect = {{-300, -250}, {600, 130}}, .anchor = {0.5f, 1}, .text = "LEVEL 3", .size = 80,
                                      .color = {0.2f, 0.3f, 0.5f, 1}});
        for (int i = 0; i < 4; ++i)
            f.canvas.push_back(CanvasQuad{.rect = {{-250.0f + i * 128, -330}, {116, 48}}, .anchor = {0.5f, 1}, .sprite = &bar,
                                          .color = i < 2 ? Color(1.0f, 0.75f, 0.2f) : Color(1, 1, 1, 0.6f), .sliced = true});
        f.canvas.push_back(CanvasQuad{.rect = {{-290, -110}, {80, 80}}, .anchor = {1, 1}, .sprite = &coin,
                                      .color = {1.0f, 0.8f, 0.2f}});
        f.canvas.push_back(CanvasText{.rect = {{-200, -110}, {180, 80}}, .anchor = {1, 1}, .text = "125", .size = 64,
                                      .align = TextAlign::Left, .outlineWidth = 5, .outlineColor = {0.3f, 0.2f, 0.1f, 1}});
        f.canvas.push_back(CanvasQuad{.rect = {{-90, 260}, {180, 180}}, .anchor = {0.5f, 0}, .sprite = &hand});
        f.canvas.push_back(CanvasText{.rect = {{-400, 150}, {800, 100}}, .anchor = {0.5f, 0}, .text = "HOLD TO FIRE",
                                      .size = 72, .outlineWidth = 6, .outlineColor = {0.15f, 0.2f, 0.35f, 1},
                                      .shadowOffset = {0, -8}});
        return f;
    }
};

class SceneTest : public GlTest {};

TEST_F(SceneTest, ShowcaseSceneDrawsEachPartWhereTheCameraPutsIt) {
    Showcase scene;
    const RenderFrame frame = scene.Frame({540, 960});
    const Bitmap image = RenderAndRead(frame);
    ASSERT_EQ(image.width, 540);
    const std::vector<uint8_t> png = EncodePng(image);
    std::ofstream(std::string(TOPPLE_BINARY_DIR) + "/render_scene.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    // The sky is at the top and is the sky gradient's blue, not the clear colour of a debug view.
    Color sky = PixelAt(image, 20, 950);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 0.8f);

    // The middle guy of the front row shows blue on his body.
    Vec3 guy = WorldToScreen(frame.camera, scene.guyCentre + Vec3(0, 0.22f, 0));
    Color body = PixelAt(image, guy.x, guy.y);
    EXPECT_GT(body.b, body.r + 0.2f) << body.r << " " << body.g << " " << body.b;

    // The bottom tower piece is warm yellow under the light.
    Vec3 piece = WorldToScreen(frame.camera, scene.towerBase + Vec3(0, 0.4f, -0.8f));
    Color pc = PixelAt(image, piece.x, piece.y);
    EXPECT_GT(pc.r, 0.7f);
    EXPECT_GT(pc.r, pc.b + 0.2f);

    // Canvas: the level panel is near white, its label dark blue.
    Vec2 canvas = frame.CanvasSize();
    float s = frame.CanvasScale();
    Color panelPx = PixelAt(image, (canvas.x * 0.5f - 280) * s, (canvas.y - 130) * s);
    EXPECT_GT(panelPx.r, 0.85f);
    EXPECT_GT(panelPx.g, 0.85f);

    const RenderStats& stats = Gl().Stats();
    // 54 waiting guys share a mesh and material: their whole crowd is one draw call among a handful.
    EXPECT_LT(stats.meshDrawCalls, 25);
    EXPECT_GT(stats.instances, 70);
}

TEST_F(SceneTest, AttachedRendererDrawsTheWorldInTheLoopsRenderStep) {
    World world;
    Ui::SetScreenSize({256, 256});
    auto box = std::make_shared<Mesh>(MeshGen::Box({1, 1, 1}));
    auto red = std::make_shared<Material>();
    red->color = {0.9f, 0.1f, 0.1f};
    red->unlit = true;
    auto& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPositionAndRotation({0, 2, -5}, Euler({15, 0, 0}));
    auto* camera = cam.AddComponent<Camera>();
    auto& crate = world.CreateObject("Crate");
    crate.transform().SetPosition({0.8f, 0.5f, 1});
    auto* renderer = crate.AddComponent<MeshRenderer>();
    renderer->mesh = box;
    renderer->material = red;

    auto& scene = world.System<SceneRenderer>();
    scene.Attach(&Gl());
    world.RunFrame(1 / 60.0f);
    scene.Attach(nullptr);
    const Bitmap image = Gl().ReadPixels();
    ASSERT_EQ(image.width, 256);
    const Vec3 s = camera->WorldToScreenPoint(crate.transform().Position());
    EXPECT_TRUE(Near(PixelAt(image, s.x, s.y), {0.9f, 0.1f, 0.1f})) << s.x << "," << s.y;
    EXPECT_EQ(Gl().Stats().meshDrawCalls, 1);
}

} // namespace
} // namespace engine::test
