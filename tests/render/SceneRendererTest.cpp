// The world-to-frame bridge, headless: which components reach the frame and how they are translated.
#include "tests/support/TestWorld.h"

#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteCanvas.h"
#include "engine/render/detail/SpriteBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

namespace engine {
namespace {

// A world whose boxes share one mesh and one material, so that tests can check by pointer that
// these reach the draws. It has a single frame, which each Build fills again: a reference kept
// from an earlier Build shows the contents of the latest one.
struct BridgeWorld : test::TestWorld {
    std::shared_ptr<Mesh> box = std::make_shared<Mesh>(MeshGen::Box({1, 1, 1}));
    std::shared_ptr<Material> red = std::make_shared<Material>();
    RenderFrame frame;

    // Must be the size that Build passes on, or the projections of Camera and Ui, which go by the
    // current screen, would differ from those of the frame.
    BridgeWorld() { Ui::SetScreenSize({540, 960}); }
    SceneRenderer& Scene() { return world.System<SceneRenderer>(); }
    MeshRenderer* AddBox(const char* name, Vec3 position, SceneObject* parent = nullptr) {
        auto& o = world.CreateObject(name, parent);
        o.transform().SetPosition(position);
        auto* r = o.AddComponent<MeshRenderer>();
        r->mesh = box;
        r->material = red;
        return r;
    }
    Camera* AddCamera(const char* name, Vec3 position, Vec3 euler, bool main) {
        auto& o = world.CreateObject(name);
        o.transform().SetPositionAndRotation(position, Euler(euler));
        // The tag is what lets Camera::Main find this camera; without it the camera can still be
        // used for the frame.
        if (main) o.SetTag("MainCamera");
        return o.AddComponent<Camera>();
    }
    const RenderFrame& Build() {
        Scene().BuildFrame({540, 960}, frame);
        return frame;
    }
};

TEST(SceneRendererTest, OnlyEnabledRenderersOnActiveObjectsAreDrawnAtTheirTransform) {
    BridgeWorld w;
    auto& group = w.world.CreateObject("Group");
    MeshRenderer* a = w.AddBox("A", {1, 2, 3});
    MeshRenderer* b = w.AddBox("B", {0, 0, 5}, &group);
    MeshRenderer* c = w.AddBox("C", {0, 0, 6});
    c->mesh = nullptr; // nothing to draw
    a->sceneObject().transform().SetLocalScale({2, 2, 2});

    // Three renderers exist, but the one without a mesh yields no draw.
    ASSERT_EQ(w.Build().draws.size(), 2u);
    bool foundA = false;
    // The draw is looked up by its matrix, so the test does not rely on the order of draws. The
    // position and the scale of 2 make A's matrix differ from B's.
    for (const MeshDraw& d : w.frame.draws)
        if (d.model == a->transform().LocalToWorld()) {
            foundA = true;
            EXPECT_EQ(d.mesh, w.box.get());
            EXPECT_EQ(d.material, w.red.get());
        }
    EXPECT_TRUE(foundA);

    // Switches B off through its parent, with B's own flags untouched, and leaves A as the only
    // draw.
    group.SetActive(false);
    EXPECT_EQ(w.Build().draws.size(), 1u);
    a->SetEnabled(false);
    EXPECT_EQ(w.Build().draws.size(), 0u);
    group.SetActive(true);
    a->SetEnabled(true);
    EXPECT_EQ(w.Build().draws.size(), 2u);
    // Destroying the object takes its renderer along, so just A remains.
    w.world.DestroyNow(&b->sceneObject());
    EXPECT_EQ(w.Build().draws.size(), 1u);
}

// Flipbooks toggle renderers at 30 to 120 frames a second, and guys die by the dozen a frame; the registry must
// stay exact through any order of toggles, moves and destructions, in chains of any depth, and each draw must
// sit at its renderer's transform (run under the sanitizers, an entry left behind by a destroyed renderer is a
// use after free).
TEST(SceneRendererTest, RegistryStaysExactThroughTogglesMovesAndDestruction) {
    BridgeWorld w;
    std::vector<MeshRenderer*> renderers;
    // The fixed seed repeats the same sequence of operations, so a failing step can be reached
    // again.
    std::mt19937 rng(7);
    // Returns null just while the list is empty, as it may be for the first add.
    auto pick = [&]() -> MeshRenderer* { return renderers.empty() ? nullptr : renderers[rng() % renderers.size()]; };
    auto add = [&] {
        // About half of the new boxes hang under a random existing one, which is how chains of
        // varying depth grow.
        MeshRenderer* parent = rng() % 2 ? pick() : nullptr;
        renderers.push_back(w.AddBox("R", {float(rng() % 50), float(rng() % 5), 0}, parent ? &parent->sceneObject() : nullptr));
    };
    // Drops every renderer in `o`'s tree from the list, as it is destroyed with it.
    auto forget = [&](const SceneObject& o) {
        // Has to run before the destruction, because it follows each renderer to its object and
        // that object's ancestors.
        std::erase_if(renderers, [&](MeshRenderer* r) { return &r->sceneObject() == &o || r->sceneObject().IsDescendantOf(o); });
    };
    for (int i = 0; i < 60; ++i) add();
    for (int step = 0; step < 3000; ++step) {
        MeshRenderer* r = pick();
        // Values 0 to 4 each get one operation, and the other five toggle a renderer, so about
        // half of the steps are toggles. Both destroying cases add a box afterwards, so the list
        // is never empty here and pick cannot return null.
        switch (rng() % 10) {
        // Flips the object's own flag, not its effective state, so a change under an inactive
        // parent is exercised as well.
        case 0: r->sceneObject().SetActive(!r->sceneObject().ownActive()); break;
        case 1:
            // An object may not go under itself or one of its descendants, as that would close the
            // tree into a loop. Otherwise it moves under the chosen object two times in three and
            // to the top level the rest.
            if (MeshRenderer* to = pick(); to != r && !to->sceneObject().IsDescendantOf(r->sceneObject()))
                r->sceneObject().SetParent(rng() % 3 ? &to->sceneObject() : nullptr);
            break;
        case 2:
            forget(r->sceneObject());
            w.world.DestroyNow(&r->sceneObject());
            add();
            break;
        case 3:
            // Destroys the component alone: its object and the children below live on, so one
            // pointer leaves the list and not a whole tree.
            std::erase(renderers, r);
            w.world.DestroyNow(r);
            add();
            break;
        case 4: r->sceneObject().transform().SetLocalPosition({float(rng() % 50), 1, 2}); break;
        default: r->SetEnabled(!r->enabled()); break;
        }
        // One destruction can remove a long chain while a single box replaces it, so the list is
        // topped up by one a step while it is short.
        if (renderers.size() < 40) add();
        // Checks 50 times over the 3000 steps, which lets many changes pile up between two builds.
        if (step % 61 == 0) {
            std::vector<Vec3> expected, drawn;
            for (MeshRenderer* x : renderers)
                if (x->IsEnabledInTree()) expected.push_back(x->transform().Position());
            // The fourth column of the model matrix is its translation, that is, the position at
            // which the mesh is drawn.
            for (const MeshDraw& d : w.Build().draws) drawn.emplace_back(d.model[3]);
            // Both lists are sorted because the order of draws is not under test. Duplicates are
            // kept, so a renderer registered twice would fail the comparison too.
            auto byCoords = [](Vec3 a, Vec3 b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); };
            std::sort(expected.begin(), expected.end(), byCoords);
            std::sort(drawn.begin(), drawn.end(), byCoords);
            ASSERT_EQ(drawn, expected) << "step " << step;
            // The registry's own count has to match as well, so an entry that yields no draw
            // cannot go unnoticed.
            EXPECT_EQ(w.Scene().MeshRendererCount(), expected.size());
        }
    }
}

TEST(SceneRendererTest, TheCameraTaggedMainCameraIsTheOneSeenThrough) {
    BridgeWorld w;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* side = w.AddCamera("Side", {10, 1, 0}, {0, -90, 0}, false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(w.Build().camera.position, Vec3(10, 1, 0)); // an untagged camera still shows the scene
    Camera* main = w.AddCamera("Main", {0, 6, -8}, {30, 0, 0}, true);
    main->fieldOfView = 45;
    main->depthTextureMode = DepthTextureMode::Depth;
    EXPECT_EQ(Camera::Main(), main);
    // Refers into the world's frame, so it is used only up to the next Build, at the end of the
    // test.
    const RenderCamera& cam = w.Build().camera;
    EXPECT_EQ(cam.position, Vec3(0, 6, -8));
    EXPECT_FLOAT_EQ(cam.fieldOfView, 45);
    EXPECT_TRUE(cam.depthTexture);
    EXPECT_EQ(cam.viewport, Vec2(540, 960));
    // The component's projection is the renderer's, on the current screen.
    const Vec3 p{1, 0, 3};
    const Vec3 s = main->WorldToScreenPoint(p);
    EXPECT_EQ(s, WorldToScreen(cam, p));
    EXPECT_NEAR(glm::distance(main->ScreenToWorldPoint(s), p), 0, 1e-3f);
    // The canvas projects world points through the main camera too.
    EXPECT_EQ(Ui::WorldToScreen(p), s);
    // With the tagged camera disabled there is no main camera, yet the frame falls back to the
    // untagged one that is still enabled.
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(w.Build().camera.position, side->transform().Position());
}

TEST(SceneRendererTest, LightAndSceneLightingSetTheFrame) {
    BridgeWorld w;
    // An untouched frame supplies the values to expect while the world has no light.
    const RenderFrame defaults;
    EXPECT_EQ(w.Build().light.direction, defaults.light.direction);
    auto& sun = w.world.CreateObject("Sun");
    sun.transform().SetRotation(Euler({50, -30, 0}));
    auto* light = sun.AddComponent<Light>();
    light->intensity = 0.9f;
    light->shadows = false;
    auto* look = w.world.CreateObject("Look").AddComponent<SceneLighting>();
    look->skyTop = {1, 0, 0};
    look->fog = false;
    look->shadowDistance = 12;
    const RenderFrame& f = w.Build();
    // The light shines along its object's forward axis, so turning the object is what aims it.
    EXPECT_NEAR(glm::distance(f.light.direction, sun.transform().Forward()), 0, 1e-5f);
    EXPECT_FLOAT_EQ(f.light.intensity, 0.9f);
    EXPECT_FALSE(f.light.shadows);
    EXPECT_EQ(f.sky.top, Color(1, 0, 0));
    EXPECT_FALSE(f.fog.enabled);
    EXPECT_FLOAT_EQ(f.light.shadowDistance, 12);
}

TEST(SceneRendererTest, DecalsLieAgainstTheirForwardAxisWithTheirRightAxisAsX) {
    BridgeWorld w;
    const Sprite splat = SoftSprite();
    auto& stain = w.world.CreateObject("Stain");
    stain.transform().SetPositionAndRotation({2, 0, 3}, Euler({90, 35, 0})); // forward straight down, spun 35
    stain.transform().SetLocalScale({2, 3, 1});
    auto* decal = stain.AddComponent<DecalRenderer>();
    decal->size = {0.5f, 0.5f};
    decal->color = {0, 0, 1};
    const RenderFrame& f = w.Build();
    ASSERT_EQ(f.decals.size(), 1u);
    // The decal's forward axis points into the surface, here straight down, so the normal is its
    // opposite and points up.
    EXPECT_NEAR(glm::distance(f.decals[0].normal, Vec3(0, 1, 0)), 0, 1e-5f);
    // The object's scale multiplies the decal's size: 0.5 * 2 is 1 along x, and 0.5 * 3 is 1.5
    // along y.
    EXPECT_NEAR(f.decals[0].size.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.decals[0].size.y, 1.5f, 1e-5f);
    // The quad the renderer builds runs along the object's right axis.
    detail::SpriteGeometry geometry;
    detail::BuildSprites(f, Font(), &splat, geometry);
    ASSERT_GE(geometry.vertices.size(), 2u);
    // The first two vertices form the edge along the quad's x axis. The spin of 35 degrees keeps
    // that edge off the world axes, so a decal that ignored the spin would fail.
    const Vec3 edge = glm::normalize(geometry.vertices[1].position - geometry.vertices[0].position);
    EXPECT_NEAR(glm::distance(edge, stain.transform().Right()), 0, 1e-4f);
}

TEST(SceneRendererTest, ParticlesCanvasAndWorldTextReachTheFrame) {
    BridgeWorld w;
    auto panel = std::make_shared<Sprite>(RoundedRectSprite(128, 128, 34));
    panel->name = "panel";
    // The image below names its sprite by string, so the sprite has to be among the world's assets
    // under that name.
    w.world.Assets().Add(panel);

    auto& fx = w.world.CreateObject("Burst");
    auto* ps = fx.AddComponent<ParticleSystem>();
    // A burst of 12 at time 0 with no steady emission makes the number of particles exact.
    ps->bursts = {{0, 12}};
    ps->rateOverTime = 0;

    auto& canvas = w.world.CreateObject("Hud");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    auto& bar = w.world.CreateObject("Bar", &canvas);
    bar.AddComponent<RectTransform>()->sizeDelta = {400, 80};
    auto* image = bar.AddComponent<Image>();
    // The fill settings are given distinct values here so that their translation into the frame's
    // own enums can be checked one by one below.
    image->sprite = "panel";
    image->fillMethod = ImageFillMethod::Radial360;
    image->fillOrigin = ImageFillOrigin::Right;
    image->fillClockwise = false;
    image->SetFillAmount(0.4f);
    image->sliced = true;
    auto& missing = w.world.CreateObject("Missing", &canvas);
    missing.AddComponent<RectTransform>();
    missing.AddComponent<Image>()->sprite = "no such sprite";
    auto* label = w.world.CreateObject("Label", &canvas).AddComponent<TextLabel>();
    label->sceneObject().AddComponent<RectTransform>();
    label->text = "LEVEL 4";
    label->alignment = HorizontalAlignment::Left;
    // This label has no canvas above it, so it becomes text in the world at its object's position,
    // while the one under the canvas becomes a canvas item.
    auto* floating = w.world.CreateObject("Float").AddComponent<TextLabel>();
    floating->text = "+3";
    floating->transform().SetPosition({0, 2, 4});

    // The world has to run before the build, so that the burst has gone off and its particles
    // exist.
    w.Frames(2);
    LogCapture log;
    // The second Build writes into the same frame, so the checks below see its result; they would
    // also catch items piling up from one build to the next.
    const RenderFrame& f = w.Build();
    w.Build(); // a missing sprite is reported once, not every frame
    EXPECT_EQ(f.particles.size(), 12u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("no such sprite"));
    EXPECT_EQ(f.canvasReferenceWidth, 0); // the canvas module works in pixels already

    int quads = 0, texts = 0;
    for (const CanvasItem& item : f.canvas) {
        if (const auto* q = std::get_if<CanvasQuad>(&item)) {
            ++quads;
            if (q->sprite == panel.get()) {
                EXPECT_EQ(q->fill, FillMethod::Radial);
                EXPECT_EQ(q->fillOrigin, FillOrigin::Right);
                EXPECT_FALSE(q->fillClockwise);
                EXPECT_FLOAT_EQ(q->fillAmount, 0.4f);
                EXPECT_TRUE(q->sliced);
                // The bar is 400 canvas units wide, and the frame has it in pixels, so the canvas
                // scale comes in.
                EXPECT_NEAR(q->rect.size.x, 400 * Ui::CanvasScale(), 1e-3f);
            } else {
                // The only other quad is the image whose sprite was not found: it is still drawn,
                // without a sprite.
                EXPECT_EQ(q->sprite, nullptr);
            }
        } else if (const auto* t = std::get_if<CanvasText>(&item)) {
            ++texts;
            EXPECT_EQ(t->text, "LEVEL 4");
            EXPECT_EQ(t->align, TextAlign::Left);
        }
    }
    // The bar and the image with the missing sprite make two.
    EXPECT_EQ(quads, 2);
    EXPECT_EQ(texts, 1);
    ASSERT_EQ(f.texts.size(), 1u);
    EXPECT_EQ(f.texts[0].text, "+3");
    EXPECT_EQ(f.texts[0].position, Vec3(0, 2, 4));
}

} // namespace
} // namespace engine
