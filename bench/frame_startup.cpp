// Start-up and level loads, as the game does them.
//   Launch: from nothing to the first frame of the first level on screen, in a fresh child process each time
//   (fonts, meshes and the GL driver start cold): the content (settings, generated assets, templates), the
//   start-up scene, whose level manager loads level 1, an offscreen window and the renderer, then frames until
//   one that shows the level has been drawn and finished by GL. Process start and library loading are not in
//   it. Needs SDL's offscreen driver and must run before anything in the process opens a GL context (the
//   render benchmarks sort after it); it skips otherwise.
//   LevelLoad: each level of the build list in turn replacing the one before, from the request to the end of
//   the frame that builds it (the old scene's destruction included), then its first frame; reported per level.
#include "engine/content/ContentLoader.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "src/input/GestureHandler.h"
#include "src/input/InputHandler.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The launch itself, in the child: milliseconds to the first drawn frame of a level, or a negative code.
double LaunchOnce() {
    const auto t0 = Clock::now();
    engine::Font::PreloadDefault();  // as the game does first thing
    engine::World world;
    if (!engine::ContentLoader::LoadAll(TOPPLE_CONTENT_DIR, world).Empty()) return -1;
    world.Scenes().LoadScene(0);
    world.RunFrame(0);
    std::string error;
    auto window = engine::SdlWindow::Create({.vsync = false, .hidden = true}, &error);
    if (!window) return -2;
    engine::Renderer renderer;
    if (!renderer.IsReady()) return -3;
    auto& scene = world.System<engine::SceneRenderer>();
    scene.Attach(&renderer);
    scene.SetViewport(window->DrawableSize());
    // The start-up scene asks for level 1 in its first frame; the level is built at that frame's end.
    for (int frame = 0; frame < 10; ++frame) {
        const bool level = world.Scenes().ActiveSceneBuildIndex() > 0;
        world.RunFrame(1.0f / 60);
        if (level) {
            glFinish();
            window->Present();
            return Ms(t0, Clock::now());
        }
        window->Present();
    }
    return -4;
}

void BM_Launch(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        state.SkipWithError("a GL context was opened earlier in this process; run this benchmark first or alone");
        return;
    }
    double total = 0, worst = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const double ms = LaunchOnce();
            [[maybe_unused]] ssize_t written = write(fds[1], &ms, sizeof ms);
            _exit(0);
        }
        close(fds[1]);
        double ms = -5;
        if (read(fds[0], &ms, sizeof ms) != ssize_t(sizeof ms)) ms = -5;
        close(fds[0]);
        waitpid(child, nullptr, 0);
        if (ms < 0) {
            state.SkipWithError(("the launch failed (" + std::to_string(int(ms)) + "); is the offscreen driver there?").c_str());
            return;
        }
        state.SetIterationTime(ms / 1000);
        total += ms;
        worst = std::max(worst, ms);
    }
    state.counters["launch_ms"] = total / double(state.iterations());
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_Launch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LevelLoad(benchmark::State& state) {
    game::InputHandler::OnHold.Clear();
    game::InputHandler::OnIdle.Clear();
    engine::World world;
    if (!engine::ContentLoader::LoadAll(TOPPLE_CONTENT_DIR, world).Empty()) {
        state.SkipWithError("the content has faults; run topple-check");
        return;
    }
    const int scenes = world.Scenes().SceneCount();
    if (scenes < 2) {
        state.SkipWithError("no level scenes in the build list");
        return;
    }
    world.Scenes().LoadScene(1);
    world.RunFrame(0);
    double total = 0, worst = 0;
    int loads = 0, next = 1;
    for (auto _ : state) {
        next = next % (scenes - 1) + 1;  // levels 1 .. n-1 of the build list, round and round
        const auto t0 = Clock::now();
        world.Scenes().LoadScene(next);
        world.RunFrame(0);
        world.RunFrame(1.0f / 60);
        const double ms = Ms(t0, Clock::now());
        state.SetIterationTime(ms / 1000);
        total += ms;
        worst = std::max(worst, ms);
        ++loads;
    }
    state.counters["levels"] = scenes - 1;
    state.counters["load_ms"] = total / loads;
    state.counters["worst_ms"] = worst;
    state.counters["objects"] = double(world.ObjectCount());
}
BENCHMARK(BM_LevelLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace
