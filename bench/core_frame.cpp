// Per-frame overhead of the core loop, and object creation/destruction throughput.
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

class Ticker : public engine::Component {
    TOPPLE_COMPONENT(Ticker)
public:
    static void Describe(engine::TypeInfo<Ticker>& t) { t.Field("value", &Ticker::value); }
    float value = 0;
    void OnFrame() override { value += engine::Time::DeltaTime(); }
};
TOPPLE_REGISTER_COMPONENT(Ticker)

class Idle : public engine::Component {
    // Has no OnFrame of its own, unlike Ticker, so the frame benchmark also carries components
    // without per-frame work.
    TOPPLE_COMPONENT(Idle)
public:
    static void Describe(engine::TypeInfo<Idle>&) {}
};
TOPPLE_REGISTER_COMPONENT(Idle)

void BM_CoreFrame(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = world.CreateObject("o");
        o.AddComponent<Ticker>();
        o.AddComponent<Idle>();
    }
    // An untimed first frame keeps one-time work for the new objects out of the figures.
    world.RunFrame(1.0f / 60);
    for (auto _ : state) world.RunFrame(1.0f / 60);
    state.counters["objects"] = double(state.range(0));
}
BENCHMARK(BM_CoreFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CreateDestroy(benchmark::State& state) {
    engine::World world;
    // The prototype stays detached, outside the world; each copy of it brings two objects, Guy
    // with a Ticker and Body with an Idle.
    auto proto = engine::SceneObject::CreateDetached("Guy");
    proto->AddComponent<Ticker>();
    proto->AddDetachedChild(engine::SceneObject::CreateDetached("Body")).AddComponent<Idle>();
    for (auto _ : state) {
        // Destroy is called on each copy before a frame has run; the single frame after the batch
        // of 1,000 is timed with it.
        for (int i = 0; i < 1000; ++i) world.Destroy(world.Instantiate(proto.get(), {0, 0, 0}, {1, 0, 0, 0}));
        world.RunFrame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CreateDestroy)->Unit(benchmark::kMillisecond);

} // namespace
