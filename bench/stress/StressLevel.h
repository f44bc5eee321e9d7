// A whole stress level timed frame by frame, phase by phase, beside three bare Bullet worlds of the same
// bodies in the same process. A plain function with no benchmark library behind it, so any runner (the native
// benchmarks, a browser page) can call it and print the figures its own way.
//   Spawning  from the first frame until the gates have made the whole crowd, every guy flies and the births
//             have settled (`settleFrames` more: the pop-ins, the gates' punches, their count messages);
//   Flight    the crowd in flight, until its front reaches the towers;
//   Impact    the next `impactFrames` frames: the crowd meets the towers;
//   Waiting   a second world: `guys` guys on the start platform crowding its attraction point, timed after
//             `gatherFrames` frames of walking in.
// In flight, at impact and while waiting, raw worlds step beside the engine: `tree` and `sap` copy the bodies
// once, at the start of flight (or of waiting), and then step on their own — Bullet's dynamic-tree broadphase
// and its sweep and prune — as many steps as the engine made frames, all in a row at the end of each phase,
// so that neither they nor the engine find their caches filled by the others' data every few frames (the
// engine's first frame after the raw worlds' turn took 1.4 times its others). `mirrored` is brought to the
// engine's poses and velocities before each of its steps, one per kRawBlock frames. While waiting, `tree` and `sap` steer their guys before each step as the game walks
// its own (towards the platform's attraction point, untimed), so they push into the same pile instead of
// drifting apart and falling asleep. A frame is everything the loop does in one 0.02 s frame plus filling the draw list.
//   bench::StressLevelRun run = bench::RunStressLevel({.guys = 2000, .allocations = &CountSoFar});
//   double p99 = run.phases[size_t(bench::StressPhase::Flight)].engine.Percentile(99);
#pragma once

#include "bench/stress/RawMirror.h"
#include "bench/stress/StressScene.h"
#include "src/gameplay/PlatformBehavior.h"
#include "src/util/MathUtil.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench {

enum class StressPhase { Spawning, Flight, Impact, Waiting };
constexpr int kStressPhases = 4;

inline const char* PhaseName(StressPhase phase) {
    switch (phase) {
    case StressPhase::Spawning: return "spawning";
    case StressPhase::Flight: return "flight";
    case StressPhase::Impact: return "impact";
    case StressPhase::Waiting: return "waiting";
    }
    return "?";
}

// Microseconds of one series of frames or steps.
struct FrameSeries {
    std::vector<double> us;

    bool Empty() const { return us.empty(); }
    double Mean() const {
        double sum = 0;
        for (double u : us) sum += u;
        return us.empty() ? 0 : sum / double(us.size());
    }
    double Max() const { return us.empty() ? 0 : *std::max_element(us.begin(), us.end()); }
    // The nearest-rank percentile: the smallest figure that `percent` of the figures do not exceed.
    double Percentile(double percent) const {
        if (us.empty()) return 0;
        std::vector<double> sorted = us;
        std::sort(sorted.begin(), sorted.end());
        const size_t rank = size_t(std::ceil(percent / 100 * double(sorted.size())));
        return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
    }
};

struct PhaseFigures {
    FrameSeries engine;                 // whole frames
    FrameSeries tree, sap, mirrored;    // raw steps; empty where none ran
    uint64_t allocations = 0;           // heap allocations over all the phase's frames
    uint64_t mostAllocations = 0;       // most in one frame
    double AllocationsPerFrame() const { return engine.Empty() ? 0 : double(allocations) / double(engine.us.size()); }
};

struct StressLevelRun {
    int guys = 0;
    std::array<PhaseFigures, kStressPhases> phases;
    std::string error;  // empty when the level ran through
    PhaseFigures& operator[](StressPhase p) { return phases[size_t(p)]; }
    const PhaseFigures& operator[](StressPhase p) const { return phases[size_t(p)]; }
};

struct StressLevelOptions {
    int guys = 2000;
    bool raw = true;  // step the raw worlds beside the engine
    int settleFrames = 40;
    int impactFrames = 150;
    int gatherFrames = 150;
    int waitingFrames = 300;
    // Heap allocations of the process so far, where the runner counts them; allocations stay 0 without.
    uint64_t (*allocations)() = nullptr;
    // Called with the phase's name before each timed frame and with nullptr after, where the runner traces
    // where the frames allocate.
    void (*trace)(const char* phase) = nullptr;
};

namespace detail {

using Clock = std::chrono::steady_clock;
inline double Us(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

class RawWorlds {
public:
    static constexpr int kRawBlock = 16;
    // Before each step of `tree` and `sap`, where set: the velocity a bare program gives a body (RawMirror::Steer).
    std::function<bool(const engine::RigidBody&, const btVector3&, btVector3&)> steer;

    void Start(engine::World& world) {
        tree_ = std::make_unique<RawMirror>();
        tree_->Sync(world);
        sap_ = RawMirror::SweepAndPrune(world);
        sap_->Sync(world);
        mirrored_ = std::make_unique<RawMirror>();
        mirrored_->Sync(world);
        pending_ = 0;
        owed_ = 0;
    }
    bool Running() const { return tree_ != nullptr; }

    // After each engine frame: `tree` and `sap` owe a step; once a block is full, `mirrored` takes its step.
    void AfterFrame(engine::World& world, PhaseFigures& into) {
        if (!Running()) return;
        ++owed_;
        if (++pending_ == kRawBlock) StepMirrored(world, into);
    }
    // At the end of a phase: the rest of the block, and `tree` and `sap` step what they owe.
    void Catch(engine::World& world, PhaseFigures& into) {
        if (!Running()) return;
        if (pending_ > 0) StepMirrored(world, into);
        StepMany(*tree_, owed_, into.tree);
        StepMany(*sap_, owed_, into.sap);
        owed_ = 0;
    }

private:
    void StepMirrored(engine::World& world, PhaseFigures& into) {
        mirrored_->Sync(world);
        const auto t0 = Clock::now();
        mirrored_->Step(StressScene::kStep);
        into.mirrored.us.push_back(Us(t0, Clock::now()));
        pending_ = 0;
    }
    void StepMany(RawMirror& raw, int steps, FrameSeries& into) {
        for (int i = 0; i < steps; ++i) {
            if (steer) raw.Steer(steer);
            const auto t0 = Clock::now();
            raw.Step(StressScene::kStep);
            into.us.push_back(Us(t0, Clock::now()));
        }
    }

    std::unique_ptr<RawMirror> tree_, sap_, mirrored_;
    int pending_ = 0;  // frames since `mirrored` last stepped
    int owed_ = 0;     // steps `tree` and `sap` owe the phase
};

// A waiting guy's walk (GuyBehavior): towards the platform's attraction point across the ground, at its
// speed from 10 m out, faster farther off (up to twice), slower nearer in.
inline std::function<bool(const engine::RigidBody&, const btVector3&, btVector3&)> WalkLikeTheGuys(StressScene& scene) {
    game::LevelFlow* flow = scene.Flow();
    if (!flow || !flow->currentPlatform || !flow->currentPlatform->attractionPoint) return nullptr;
    const engine::Vec3 point = flow->currentPlatform->attractionPoint->transform().Position();
    return [point](const engine::RigidBody& body, const btVector3& at, btVector3& velocity) {
        const auto* guy = body.GetComponent<game::GuyBehavior>();
        if (!guy || guy->isFired) return false;
        const btVector3 d(point.x - at.x(), 0, point.z - at.z());
        const float length = float(d.length());
        const float walk = game::MathUtil::NormalizeAndClamp(length, 0, 10, 0, guy->speed, 0, 2 * guy->speed);
        velocity = length > 1e-6f ? d * (walk / length) : btVector3(0, 0, 0);
        return true;
    };
}

class FrameTimer {
public:
    FrameTimer(StressScene& scene, const StressLevelOptions& options) : scene_(scene), options_(options) {}

    void Frame(PhaseFigures& into, StressPhase phase) {
        if (options_.trace) options_.trace(PhaseName(phase));
        const uint64_t before = options_.allocations ? options_.allocations() : 0;
        const auto t0 = Clock::now();
        scene_.Frame();
        scene_.BuildDraws(draws_);
        const auto t1 = Clock::now();
        if (options_.trace) options_.trace(nullptr);
        const uint64_t made = options_.allocations ? options_.allocations() - before : 0;
        into.engine.us.push_back(Us(t0, t1));
        into.allocations += made;
        into.mostAllocations = std::max(into.mostAllocations, made);
    }

    // A frame as the game runs it, draw list included, outside the figures: the frames before a phase.
    void Untimed() {
        scene_.Frame();
        scene_.BuildDraws(draws_);
    }

private:
    StressScene& scene_;
    const StressLevelOptions& options_;
    engine::RenderFrame draws_;
};

} // namespace detail

inline StressLevelRun RunStressLevel(const StressLevelOptions& options) {
    StressLevelRun run;
    run.guys = options.guys;
    {
        StressScene scene({.crowd = options.guys});
        if (!scene.Ok()) {
            run.error = scene.Error();
            return run;
        }
        detail::FrameTimer timer(scene, options);
        detail::RawWorlds raw;
        PhaseFigures* spawning = &run[StressPhase::Spawning];
        while (!scene.CrowdInFlight()) {
            if (spawning->engine.us.size() > 3000) {
                run.error = "the gates never made the whole crowd";
                return run;
            }
            timer.Frame(*spawning, StressPhase::Spawning);
        }
        for (int i = 0; i < options.settleFrames; ++i) timer.Frame(*spawning, StressPhase::Spawning);
        if (options.raw) raw.Start(scene.world());
        PhaseFigures& flight = run[StressPhase::Flight];
        while (scene.FramesBeforeImpact() > 0) {
            timer.Frame(flight, StressPhase::Flight);
            raw.AfterFrame(scene.world(), flight);
        }
        raw.Catch(scene.world(), flight);
        PhaseFigures& impact = run[StressPhase::Impact];
        for (int i = 0; i < options.impactFrames; ++i) {
            timer.Frame(impact, StressPhase::Impact);
            raw.AfterFrame(scene.world(), impact);
        }
        raw.Catch(scene.world(), impact);
    }
    // The leader plus guys - 1 more on the start platform and no finger: they walk in and crowd the point.
    StressScene scene({.crowd = 1, .waiting = options.guys - 1, .hold = false});
    if (!scene.Ok()) {
        run.error = scene.Error();
        return run;
    }
    detail::FrameTimer timer(scene, options);
    for (int i = 0; i < options.gatherFrames; ++i) timer.Untimed();
    detail::RawWorlds raw;
    raw.steer = detail::WalkLikeTheGuys(scene);
    if (options.raw) raw.Start(scene.world());
    PhaseFigures& waiting = run[StressPhase::Waiting];
    for (int i = 0; i < options.waitingFrames; ++i) {
        timer.Frame(waiting, StressPhase::Waiting);
        raw.AfterFrame(scene.world(), waiting);
    }
    raw.Catch(scene.world(), waiting);
    return run;
}

} // namespace bench
