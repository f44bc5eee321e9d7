// Whole stress levels, phase by phase, against three bare Bullet worlds of the same bodies in the same process
// (bench/stress/StressLevel.h says what each phase and each raw world is). One run of the level per crowd size:
// the figures are over the frames of each phase, not over benchmark repetitions. Reported per phase, in ms:
// mean, p99 and max of the engine's frames, the raw worlds' mean steps, and heap allocations per frame.
#include "bench/HeapCount.h"
#include "bench/stress/StressLevel.h"

#include <benchmark/benchmark.h>

#include <string>
#include <sys/resource.h>

namespace {

// The process's peak resident memory so far; the stress levels run before any GL context in this process.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void BM_StressLevel(benchmark::State& state) {
    const int guys = int(state.range(0));
    bench::StressLevelRun run;
    for (auto _ : state) {
        run = bench::RunStressLevel({.guys = guys, .allocations = &bench::HeapAllocations, .trace = &bench::TraceAllocations});
        double total = 0;
        for (const bench::PhaseFigures& p : run.phases)
            for (double us : p.engine.us) total += us;
        state.SetIterationTime(total * 1e-6);
    }
    bench::PrintAllocationTraces();
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    state.counters["guys"] = guys;
    for (int i = 0; i < bench::kStressPhases; ++i) {
        const auto phase = bench::StressPhase(i);
        const bench::PhaseFigures& p = run[phase];
        const std::string name = bench::PhaseName(phase);
        state.counters[name + "_frames"] = double(p.engine.us.size());
        state.counters[name + "_mean"] = p.engine.Mean() / 1000;
        state.counters[name + "_p99"] = p.engine.Percentile(99) / 1000;
        state.counters[name + "_max"] = p.engine.Max() / 1000;
        state.counters[name + "_allocs"] = p.AllocationsPerFrame();
        state.counters[name + "_allocs_max"] = double(p.mostAllocations);
        if (p.tree.Empty()) continue;
        state.counters[name + "_tree"] = p.tree.Mean() / 1000;
        state.counters[name + "_tree_p99"] = p.tree.Percentile(99) / 1000;
        state.counters[name + "_sap"] = p.sap.Mean() / 1000;
        state.counters[name + "_sap_p99"] = p.sap.Percentile(99) / 1000;
        state.counters[name + "_mirrored"] = p.mirrored.Mean() / 1000;
    }
    state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(BM_StressLevel)
    ->ArgName("guys")
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
