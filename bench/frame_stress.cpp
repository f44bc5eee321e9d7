// Whole game frames of the stress level against the bare Bullet step of the same bodies, side by side in one
// process. A frame is everything the loop does in one 0.02 s frame (input, start hooks, one physics step with
// its step hooks and events, delayed calls, frame hooks, routines, tweens, the UI, late hooks, end of frame)
// plus the CPU side of draw submission (the scene renderer filling the frame's draw list); the GL submission
// itself is timed by the renderer's benchmark. The raw step is a bare Bullet world holding copies of the
// frame's bodies, brought to the engine's poses and velocities before each step (outside the timing); one
// raw step is timed after every sixteen frames.
//   FrameInFlight: the gates have multiplied the crowd to `guys` and all of them fly at the towers.
//   FrameWaitingCrowd: `guys` waiting guys walk to the start platform's attraction point and crowd it.
// Reported per frame: frame_us, raw_us, their ratio, the engine's physics step (sim_us: push, step, pull and
// contact collection; events_us: trigger and contact events with the game's handlers) and us_per_guy.
#include "bench/stress/RawMirror.h"
#include "bench/stress/StressScene.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>
#include <memory>
#include <typeindex>

namespace {

using Clock = std::chrono::steady_clock;

double Us(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

// Stamps the clock at its place in the loop's system order, around the physics world (order -100).
template <int kOrder>
struct Stamp final : engine::WorldSystem {
    int Order() const override { return kOrder; }
    void PhysicsSimulate(float) override { simulate = Clock::now(); }
    void PhysicsEvents() override { events = Clock::now(); }
    Clock::time_point simulate, events;
};
using BeforePhysics = Stamp<-1000>;
using AfterPhysics = Stamp<-99>;

struct Rig {
    static constexpr int kBatch = 16;  // frames per raw step
    std::unique_ptr<bench::StressScene> scene;
    std::unique_ptr<bench::RawMirror> raw;
    BeforePhysics* before = nullptr;
    AfterPhysics* after = nullptr;
    engine::RenderFrame draws;

    bool Build(const bench::StressOptions& options, int settleFrames, benchmark::State& state) {
        raw.reset();
        scene.reset();
        scene = std::make_unique<bench::StressScene>(options);
        if (!scene->Ok()) {
            state.SkipWithError(scene->Error().c_str());
            return false;
        }
        auto b = std::make_unique<BeforePhysics>();
        auto a = std::make_unique<AfterPhysics>();
        before = b.get();
        after = a.get();
        scene->world().AddSystem(typeid(BeforePhysics), std::move(b));
        scene->world().AddSystem(typeid(AfterPhysics), std::move(a));
        if (options.hold) {
            for (int guard = 0; !scene->CrowdInFlight(); ++guard) {
                if (guard > 3000) {
                    state.SkipWithError("the gates never made the whole crowd");
                    return false;
                }
                scene->Frame();
            }
        }
        // Past the births' pop-in tweens, the gates' punches and their count messages.
        for (int i = 0; i < settleFrames; ++i) scene->Frame();
        raw = std::make_unique<bench::RawMirror>();
        raw->Sync(scene->world());
        return true;
    }

    // kBatch timed frames, then one timed raw step of the bodies as the last of them left them; adds the mean
    // frame and the raw step to the sums and returns the mean frame in seconds, for the manual timer. Frames
    // run back to back, as they do in the game: a raw step between every two would leave each frame to start
    // with caches full of the copy's data.
    double Measure(double& frameUs, double& rawUs, double& simUs, double& eventsUs) {
        double frames = 0, sim = 0, events = 0;
        for (int i = 0; i < kBatch; ++i) {
            const auto t0 = Clock::now();
            scene->Frame();
            scene->BuildDraws(draws);
            const auto t1 = Clock::now();
            benchmark::DoNotOptimize(draws.draws.data());
            frames += Us(t0, t1);
            sim += Us(before->simulate, after->simulate);
            events += Us(before->events, after->events);
        }
        raw->Sync(scene->world());
        const auto t2 = Clock::now();
        raw->Step(bench::StressScene::kStep);
        const auto t3 = Clock::now();
        frameUs += frames / kBatch;
        rawUs += Us(t2, t3);
        simUs += sim / kBatch;
        eventsUs += events / kBatch;
        return frames / kBatch * 1e-6;
    }
};

// The process's peak resident memory so far; the stress benchmarks run before any GL context in this process.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void Report(benchmark::State& state, Rig& rig, int guys, double frameUs, double rawUs, double simUs, double eventsUs) {
    const double n = double(state.iterations());
    state.counters["guys"] = guys;
    state.counters["frame_us"] = frameUs / n;
    state.counters["raw_us"] = rawUs / n;
    state.counters["ratio"] = rawUs > 0 ? frameUs / rawUs : 0;
    state.counters["sim_us"] = simUs / n;
    state.counters["events_us"] = eventsUs / n;
    state.counters["us_per_guy"] = frameUs / n / guys;
    if (rig.scene) {
        if (auto* physics = rig.scene->world().FindSystem<engine::PhysicsWorld>())
            state.counters["pairs"] = double(physics->GetStats().touchingPairs);
        state.counters["draws"] = double(rig.draws.draws.size());
    }
}

// The crowd sizes every frame benchmark runs at, timed by the frames' own clock.
void CrowdSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("guys")->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1);
}

void BM_FrameInFlight(benchmark::State& state) {
    const int guys = int(state.range(0));
    const bench::StressOptions options{.crowd = guys};
    constexpr int kSettle = 40;
    Rig rig;
    if (!rig.Build(options, kSettle, state)) return;
    double frameUs = 0, rawUs = 0, simUs = 0, eventsUs = 0;
    for (auto _ : state) {
        // A fresh flight once the crowd nears the towers (untimed: the clock is manual).
        if (rig.scene->FramesBeforeImpact() < Rig::kBatch && !rig.Build(options, kSettle, state)) return;
        state.SetIterationTime(rig.Measure(frameUs, rawUs, simUs, eventsUs));
    }
    state.counters["in_flight"] = rig.scene->Fired();
    state.counters["peak_mb"] = PeakMegabytes();
    Report(state, rig, guys, frameUs, rawUs, simUs, eventsUs);
}
BENCHMARK(BM_FrameInFlight)->Apply(CrowdSizes);

void BM_FrameWaitingCrowd(benchmark::State& state) {
    const int guys = int(state.range(0));
    // The leader plus guys-1 more on the start platform, no finger: they walk in and crowd the point.
    const bench::StressOptions options{.crowd = 1, .waiting = guys - 1, .hold = false};
    constexpr int kGather = 150;
    Rig rig;
    if (!rig.Build(options, kGather, state)) return;
    double frameUs = 0, rawUs = 0, simUs = 0, eventsUs = 0;
    for (auto _ : state) state.SetIterationTime(rig.Measure(frameUs, rawUs, simUs, eventsUs));
    state.counters["waiting"] = rig.scene->Waiting();
    Report(state, rig, guys, frameUs, rawUs, simUs, eventsUs);
}
BENCHMARK(BM_FrameWaitingCrowd)->Apply(CrowdSizes);

} // namespace
