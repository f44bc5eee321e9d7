// Render submission for a busy level: 2,000 guys on seven flipbook frames, 200 tower pieces, 50 particle
// bursts of 30, platforms, water, splats and a HUD. The first two measure the renderer's own CPU work per
// frame (batching; sprite and canvas vertex streams). The third is the whole Render() call with the GPU's
// work finished outside the timed region; on a software GL driver it also carries the driver's vertex
// processing, which runs inside the draw calls. Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen) for
// the third; skips it without one.
#include "src/presentation/CharacterMeshes.h"
#include "src/presentation/GamePictures.h"

#include "engine/math/Rotation.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteCanvas.h"
#include "engine/render/detail/Batcher.h"
#include "engine/render/detail/CanvasBuilder.h"
#include "engine/render/detail/SpriteBuilder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

std::shared_ptr<Material> MakeMaterial(Color c, bool water = false) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->water = water;
    return m;
}

// Matrices apply right to left: scale, then yaw, then the move, so neither scale nor yaw shifts
// the position. With scale 2, no yaw and p = (3, 0, 0), the point (1, 0, 0) lands on (5, 0, 0).
Mat4 Place(Vec3 p, float yaw = 0, float scale = 1) {
    return glm::translate(Mat4(1), p) * glm::mat4_cast(Euler({0, yaw, 0})) * glm::scale(Mat4(1), Vec3(scale));
}

// Owns the meshes, materials and sprites that `frame` refers to by raw pointer. The decals and
// canvas quads point at the sprite members themselves, so a copied or moved BusyLevel would still
// point into the old one; use it through Level(), which hands out a reference.
struct BusyLevel {
    std::vector<std::shared_ptr<Mesh>> guyFrames;
    std::shared_ptr<Mesh> piece = std::make_shared<Mesh>(MeshGen::Box({1.2f, 0.6f, 1.2f}));
    std::shared_ptr<Mesh> platform = std::make_shared<Mesh>(MeshGen::Box({8, 1, 30}));
    std::shared_ptr<Mesh> water = std::make_shared<Mesh>(MeshGen::Plane({60, 60}));
    std::shared_ptr<Material> blue = MakeMaterial({0.22f, 0.55f, 1}), red = MakeMaterial({1, 0.3f, 0.3f});
    std::shared_ptr<Material> ground = MakeMaterial({0.98f, 0.86f, 0.62f}), sea = MakeMaterial({0.25f, 0.7f, 0.95f, 0.8f}, true);
    std::vector<std::shared_ptr<Material>> pieces = {MakeMaterial({1, 0.78f, 0.25f}), MakeMaterial({0.6f, 0.45f, 1}),
                                                     MakeMaterial({0.3f, 0.85f, 0.9f})};
    Sprite splat = game::GamePictures::Make("splat0"), panel = game::GamePictures::Make("panel"),
           coin = game::GamePictures::Make("coin");
    RenderFrame frame;

    BusyLevel() {
        auto frames = game::GuyFrames();
        guyFrames.push_back(std::make_shared<Mesh>(frames.standing));
        for (auto& f : frames.running) guyFrames.push_back(std::make_shared<Mesh>(f));

        frame.camera = {.position = {0, 9, -14}, .rotation = Euler({30, 0, 0}), .viewport = {540, 960}, .depthTexture = true};
        frame.draws.push_back({platform.get(), ground.get(), Place({0, -0.5f, 5})});
        frame.draws.push_back({water.get(), sea.get(), Place({0, -0.3f, 10})});
        for (int i = 0; i < 2000; ++i) {
            // Rows of 40, 50 rows deep; the integer division picks the row. Guy 85 is column 5 of
            // row 2: x = 0.9 - 3.6 = -2.7, z = 0.7 - 6 = -5.3.
            const Vec3 p((i % 40) * 0.18f - 3.6f, 0, (i / 40) * 0.35f - 6);
            // Neighbours differ in mesh, and one guy in ten is red, so draws that could share a
            // batch are scattered through the list. Seven frames and two colours give 14 mesh and
            // material pairs for the 2,000 guys.
            frame.draws.push_back({guyFrames[i % guyFrames.size()].get(), i % 10 ? blue.get() : red.get(), Place(p, float(i % 30))});
        }
        for (int i = 0; i < 200; ++i) {
            // Ten layers of 4 by 5 pieces, each layer one piece height (0.6) above the last. The
            // integer divisions must come before the casts, or the layers would slope. Piece 47 is
            // in column 3, row 11 % 5 = 1, layer 2: (3, 1.5, 18).
            const Vec3 p((i % 4) * 2.0f - 3, 0.3f + 0.6f * float(i / 20), 16 + float((i / 4) % 5) * 2);
            frame.draws.push_back({piece.get(), pieces[i % 3].get(), Place(p, float(i * 7))});
        }
        for (int s = 0; s < 50; ++s)
            for (int k = 0; k < 30; ++k) {
                // Successive particles turn by 0.7 radians on a circle of radius 0.3 and rise by
                // 0.03, so a burst is a spiral from height 0.5 to 1.37. The burst centres form a
                // grid of 10 by 5.
                const float a = float(k) * 0.7f;
                frame.particles.push_back({.position = Vec3((s % 10) - 4.5f + std::cos(a) * 0.3f, 0.5f + 0.03f * k,
                                                            float(s / 10) * 3 + std::sin(a) * 0.3f),
                                           .size = 0.15f, .color = {0.3f, 0.6f, 1, 0.9f}});
            }
        for (int i = 0; i < 60; ++i)
            frame.decals.push_back({.sprite = &splat, .position = {(i % 6) - 2.5f, 0, float(i / 6)}, .rotation = float(i * 40),
                                    .color = {0.2f, 0.45f, 1}});
        // Panel and title share one rect and anchor, so the text stays on its panel; change both
        // together.
        frame.canvas.push_back(CanvasQuad{.rect = {{-300, -250}, {600, 130}}, .anchor = {0.5f, 1}, .sprite = &panel, .sliced = true});
        frame.canvas.push_back(CanvasText{.rect = {{-300, -250}, {600, 130}}, .anchor = {0.5f, 1}, .text = "LEVEL 12", .size = 80,
                                          .color = {0.2f, 0.3f, 0.5f}});
        frame.canvas.push_back(CanvasQuad{.rect = {{-290, -110}, {80, 80}}, .anchor = {1, 1}, .sprite = &coin});
        frame.canvas.push_back(CanvasText{.rect = {{-200, -110}, {180, 80}}, .anchor = {1, 1}, .text = "1250", .size = 64,
                                          .align = TextAlign::Left, .outlineWidth = 5});
    }
};

// Built on the first call and then shared by the benchmarks. They call it before their timing
// loops, so building the level is not measured.
BusyLevel& Level() {
    static BusyLevel level;
    return level;
}

// The context lives for the whole run; closing SDL between benchmarks would unload the driver.
struct Gl {
    // Members are destroyed in reverse order, so the renderer goes while the window and its
    // context still exist. Keep the window first.
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;
};

// Tried once; a failure is remembered in `error` and not retried. The renderer is null when no
// window could be made, and present but not ready when the context does not suit it, so callers
// test for both.
Gl& Context() {
    static Gl gl = [] {
        Gl g;
        // With vsync on, a frame could wait for the display and that wait would end up in the
        // timings.
        g.window = SdlWindow::Create({.title = "bench", .resizable = false, .vsync = false, .hidden = true}, &g.error);
        if (g.window) {
            g.renderer = std::make_unique<Renderer>();
            if (!g.renderer->IsReady()) g.error = "the renderer cannot use " + g.window->ContextDescription();
        }
        return g;
    }();
    return gl;
}

void BM_RenderBatching(benchmark::State& state) {
    const RenderFrame& frame = Level().frame;
    // Cache and output live outside the loop, so what they hold after one iteration is there for
    // the next, as it would be from frame to frame in a running game.
    detail::MeshBoundsCache bounds;
    detail::FrameBatches batches;
    // Worked out once, outside the timing. Forward is the camera's rotation applied to +Z, which
    // is the side of the camera the level lies on.
    detail::BatchInputs inputs{.viewProjection = ViewProjection(frame.camera), .cameraPosition = frame.camera.position,
                               .cameraForward = frame.camera.rotation * Vec3(0, 0, 1), .shadows = true,
                               .shadowArea = {frame.camera.position, 40}};
    for (auto _ : state) {
        detail::BuildBatches(frame.draws, inputs, bounds, batches);
        // Nothing in the loop reads the result, so this keeps the compiler from treating the work
        // as unused.
        benchmark::DoNotOptimize(batches.instances.data());
    }
    state.counters["batches"] = double(batches.opaque.size() + batches.blended.size());
    state.counters["instances"] = double(batches.instances.size());
}
BENCHMARK(BM_RenderBatching)->Unit(benchmark::kMicrosecond);

// Particles, decals and the HUD: the vertex streams built on the CPU each frame.
void BM_RenderSpriteAndCanvasGeometry(benchmark::State& state) {
    const RenderFrame& frame = Level().frame;
    const Sprite soft = SoftSprite();
    const Font& font = Font::Default();
    // Reused across iterations like the batches above; the counter after the loop reads the sizes
    // left by the last one.
    detail::SpriteGeometry sprites;
    detail::CanvasGeometry canvas;
    for (auto _ : state) {
        detail::BuildSprites(frame, font, &soft, sprites);
        detail::BuildCanvas(frame, font, canvas);
        benchmark::DoNotOptimize(sprites.vertices.data());
        benchmark::DoNotOptimize(canvas.vertices.data());
    }
    state.counters["vertices"] = double(sprites.vertices.size() + canvas.vertices.size());
}
BENCHMARK(BM_RenderSpriteAndCanvasGeometry)->Unit(benchmark::kMicrosecond);

void BM_RenderSubmit(benchmark::State& state) {
    Gl& gl = Context();
    if (!gl.renderer || !gl.renderer->IsReady()) {
        // Marks the run as failed, which also keeps it out of the summary's stored runs. The
        // return is needed because the code below uses the renderer, which may be null.
        state.SkipWithError(("no GL context: " + gl.error).c_str());
        return;
    }
    const RenderFrame& frame = Level().frame;
    gl.renderer->Render(frame); // first frame uploads meshes, sprites and the font
    // Waits for the uploads and the first frame to finish, so none of that work runs into the
    // first timed iteration.
    glFinish();
    for (auto _ : state) {
        gl.renderer->Render(frame);
        // The pause must come before glFinish to leave the wait out of the figure. Finishing every
        // frame also stops queued work from piling up and stalling a later Render.
        state.PauseTiming();
        glFinish(); // the software rasteriser's work is not what this measures
        state.ResumeTiming();
    }
    const RenderStats& s = gl.renderer->Stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["meshCalls"] = s.meshDrawCalls;
    state.counters["instances"] = s.instances;
}
// The count is fixed because the library would otherwise add iterations until enough timed work
// had built up, and the paused glFinish does not count towards that, so the run could take far
// longer than its figure suggests.
BENCHMARK(BM_RenderSubmit)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
