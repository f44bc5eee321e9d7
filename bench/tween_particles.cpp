// Per-frame cost of the animation step: many tweens, many particle effects, and pool traffic.
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/ObjectPool.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// Every object swinging forever, as hammers, spikes and waving labels do.
void BM_TweenFrame(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = world.CreateObject("o");
        Tween::Scale(o, Vec3(1.2f), 0.5f, {.ease = Ease::InOutSine}).SetLoopPingPong();
    }
    world.RunFrame(1.0f / 60);
    for (auto _ : state) world.RunFrame(1.0f / 60);
    state.counters["tweens"] = double(state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A sliding stack hit every frame: cancel the running slides, start one per piece.
void BM_TweenRestartStack(benchmark::State& state) {
    World world;
    std::vector<SceneObject*> pieces;
    for (int i = 0; i < 20; ++i) pieces.push_back(&world.CreateObject("piece"));
    std::vector<int> active;
    for (auto _ : state) {
        for (int id : active) Tween::Cancel(id);
        active.clear();
        for (size_t i = 0; i < pieces.size(); ++i) active.push_back(Tween::MoveY(pieces[i], float(i), 0.2f).Id());
        world.RunFrame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(pieces.size()));
}
BENCHMARK(BM_TweenRestartStack)->Unit(benchmark::kMicrosecond);

// Looping effects kept at their particle cap.
void BM_ParticleFrame(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = world.CreateObject("fx");
        auto* p = o.AddComponent<ParticleSystem>();
        p->looping = true;
        p->maxParticles = 100;
        p->rateOverTime = 200;
        p->startLifetime = {0.5f, 1};
        p->gravityModifier = 1;
        p->sizeOverLife = {1, 0};
    }
    for (int i = 0; i < 120; ++i) world.RunFrame(1.0f / 60);
    for (auto _ : state) world.RunFrame(1.0f / 60);
    state.counters["particles"] = double(state.range(0) * 100);
}
BENCHMARK(BM_ParticleFrame)->Arg(50)->Unit(benchmark::kMicrosecond);

// Stains handed out and taken back, with a hundred of them live.
void BM_PoolSpawnRecycle(benchmark::State& state) {
    World world;
    auto stain = std::make_shared<Template>();
    stain->root = SceneObject::CreateDetached("Stain");
    auto& pool = world.System<ObjectPool>();
    std::vector<SceneObject*> live;
    for (int i = 0; i < 100; ++i) live.push_back(pool.Spawn(stain, {0, 0, 0}, kIdentity));
    size_t next = 0;
    for (auto _ : state) {
        pool.Recycle(live[next]);
        live[next] = pool.Spawn(stain, {1, 0, 0}, kIdentity);
        next = (next + 1) % live.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolSpawnRecycle)->Unit(benchmark::kNanosecond);

} // namespace
