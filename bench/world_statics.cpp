// The price of per-world statics: reading a static instance (StaticRef), a per-world value (WorldStatic),
// raising a static event list and reaching a service (Prefs, CurrentInput) through the current world,
// each beside the same access to a plain process-wide static. Game code does these in its hooks, so the
// reads are timed from inside a world's call (a Scope, as RunFrame opens) and from outside any call.
#include "engine/core/EventList.h"
#include "engine/core/World.h"
#include "engine/core/WorldStatic.h"
#include "engine/platform/Input.h"
#include "engine/services/Preferences.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class Holder : public engine::Component {
    TOPPLE_COMPONENT(Holder)
public:
    static void Describe(engine::TypeInfo<Holder>&) {}
    static inline engine::StaticRef<Holder> instance;
    static inline engine::Ref<Holder> plainInstance;  // the process-wide field it replaced
    static inline engine::StaticEventList<int> changed;
    static inline engine::EventList<int> plainChanged;
    static inline engine::WorldStatic<int> count;
    static inline int plainCount = 0;
    int sum = 0;
    void Add(int v) { sum += v; }
};
TOPPLE_REGISTER_COMPONENT(Holder)

// A world like a level's: some statics in use before the ones timed, a holder set in its instance field.
struct Fixture {
    engine::World world;
    engine::Input input;
    Holder* holder = world.CreateObject("Holder").AddComponent<Holder>();
    Fixture() {
        engine::SetInput(world, &input);
        Holder::instance = holder;
        Holder::plainInstance = holder;
        Holder::changed.Subscribe(holder, &Holder::Add);
        Holder::plainChanged.Subscribe(holder, &Holder::Add);
    }
    ~Fixture() {
        Holder::plainInstance.Reset();
        Holder::plainChanged.Clear();
        engine::SetInput(world, nullptr);
    }
};

constexpr int kReads = 1000;  // per iteration, so the loop's own cost is spread

// Times `access` kReads times per iteration, outside any world's call (range 0, the default world) or
// inside one (range 1).
template <class Access>
void Time(benchmark::State& state, Access access) {
    Fixture f;
    std::unique_ptr<engine::World::Scope> scope;
    if (state.range(0) == 1) scope = std::make_unique<engine::World::Scope>(f.world);
    state.SetLabel(state.range(0) == 1 ? "in a call" : "outside");
    engine::Input* plainInput = &f.input;
    for (auto _ : state)
        for (int i = 0; i < kReads; ++i) access(plainInput);
    benchmark::DoNotOptimize(f.holder->sum);
    state.SetItemsProcessed(state.iterations() * kReads);
}

void BM_StaticRead_Plain(benchmark::State& state) {
    Time(state, [](engine::Input*) { benchmark::DoNotOptimize(Holder::plainInstance.Get()); });
}
void BM_StaticRead_StaticRef(benchmark::State& state) {
    Time(state, [](engine::Input*) { benchmark::DoNotOptimize(Holder::instance.Get()); });
}
void BM_StaticCount_Plain(benchmark::State& state) {
    Time(state, [](engine::Input*) {
        ++Holder::plainCount;
        benchmark::ClobberMemory();
    });
}
void BM_StaticCount_WorldStatic(benchmark::State& state) {
    Time(state, [](engine::Input*) {
        ++Holder::count.Get();
        benchmark::ClobberMemory();
    });
}
void BM_StaticRaise_Plain(benchmark::State& state) {
    Time(state, [](engine::Input*) { Holder::plainChanged.Raise(1); });
}
void BM_StaticRaise_StaticEventList(benchmark::State& state) {
    Time(state, [](engine::Input*) { Holder::changed.Raise(1); });
}
// The services: what a hook pays for engine::CurrentInput() and engine::Prefs(), against a plain pointer.
void BM_Service_PlainPointer(benchmark::State& state) {
    Time(state, [](engine::Input* input) { benchmark::DoNotOptimize(input->GetKeyDown(engine::Key::F)); });
}
void BM_Service_CurrentInput(benchmark::State& state) {
    Time(state, [](engine::Input*) { benchmark::DoNotOptimize(engine::CurrentInput().GetKeyDown(engine::Key::F)); });
}
void BM_Service_Prefs(benchmark::State& state) {
    Time(state, [](engine::Input*) { benchmark::DoNotOptimize(&engine::Prefs()); });
}
BENCHMARK(BM_StaticRead_Plain)->Arg(0)->Arg(1);
BENCHMARK(BM_StaticRead_StaticRef)->Arg(0)->Arg(1);
BENCHMARK(BM_StaticCount_Plain)->Arg(0)->Arg(1);
BENCHMARK(BM_StaticCount_WorldStatic)->Arg(0)->Arg(1);
BENCHMARK(BM_StaticRaise_Plain)->Arg(0)->Arg(1);
BENCHMARK(BM_StaticRaise_StaticEventList)->Arg(0)->Arg(1);
BENCHMARK(BM_Service_PlainPointer)->Arg(0)->Arg(1);
BENCHMARK(BM_Service_CurrentInput)->Arg(0)->Arg(1);
BENCHMARK(BM_Service_Prefs)->Arg(0)->Arg(1);

} // namespace
