// Whole stress levels, phase by phase, against three bare Bullet worlds of the same bodies in the same process
// (bench/stress/StressLevel.h says what each phase and each raw world is). Each level is played several times,
// each play in a child process forked from the same state, so that every play starts as a first one would
// (the heap as it was, nothing of an earlier play's memory to reuse). Play is deterministic, so frame i of a
// phase is the same work in every play, and the figures take each frame's (and each raw step's) least time
// over the plays: what the virtual machine's other tenants add to a frame falls away, what the frame itself
// costs stays. Reported per phase, in ms: mean, p99 and max of the engine's frames, the spread of the plays'
// own p99s, the raw worlds' mean steps, and heap allocations per frame.
#include "bench/HeapCount.h"
#include "bench/stress/StressLevel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Plays per level; TOPPLE_BENCH_PLAYS sets another count (1 to 9).
int Plays() {
    const char* set = std::getenv("TOPPLE_BENCH_PLAYS");
    const int plays = set ? std::atoi(set) : 3;
    return std::clamp(plays, 1, 9);
}

// The process's peak resident memory so far; the stress levels run before any GL context in this process.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// One play's figures as they cross the pipe from the child: plain numbers, lengths before series.
class Wire {
public:
    explicit Wire(int fd) : fd_(fd) {}

    bool Put(const void* data, size_t size) {
        return Move(const_cast<void*>(data), size, [](int fd, void* at, size_t n) { return write(fd, at, n); });
    }
    bool Get(void* data, size_t size) {
        return Move(data, size, [](int fd, void* at, size_t n) { return read(fd, at, n); });
    }
    template <typename T> bool Put(const T& value) { return Put(&value, sizeof value); }
    template <typename T> bool Get(T& value) { return Get(&value, sizeof value); }

    bool Put(const std::vector<double>& series) { return Put(uint64_t(series.size())) && Put(series.data(), series.size() * sizeof(double)); }
    bool Get(std::vector<double>& series) {
        uint64_t size = 0;
        if (!Get(size) || size > (uint64_t(1) << 24)) return false;
        series.resize(size_t(size));
        return Get(series.data(), series.size() * sizeof(double));
    }

private:
    // All of `size` bytes through `io` (read or write), across short transfers and interruptions.
    template <typename Io>
    bool Move(void* data, size_t size, Io io) {
        char* at = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t n = io(fd_, at, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            at += n;
            size -= size_t(n);
        }
        return true;
    }

    int fd_;
};

struct Play {
    bench::StressLevelRun run;
    double peakMegabytes = 0;
};

bool Send(Wire& wire, const Play& play) {
    const std::string& error = play.run.error;
    if (!wire.Put(uint64_t(error.size())) || !wire.Put(error.data(), error.size()) || !wire.Put(play.peakMegabytes)) return false;
    for (const bench::PhaseFigures& p : play.run.phases)
        if (!wire.Put(p.engine.us) || !wire.Put(p.tree.us) || !wire.Put(p.sap.us) || !wire.Put(p.mirrored.us) ||
            !wire.Put(p.allocations) || !wire.Put(p.mostAllocations))
            return false;
    return true;
}

bool Receive(Wire& wire, Play& play) {
    uint64_t size = 0;
    if (!wire.Get(size) || size > 4096) return false;
    play.run.error.resize(size_t(size));
    if (!wire.Get(play.run.error.data(), play.run.error.size()) || !wire.Get(play.peakMegabytes)) return false;
    for (bench::PhaseFigures& p : play.run.phases)
        if (!wire.Get(p.engine.us) || !wire.Get(p.tree.us) || !wire.Get(p.sap.us) || !wire.Get(p.mirrored.us) ||
            !wire.Get(p.allocations) || !wire.Get(p.mostAllocations))
            return false;
    return true;
}

// Plays the level in a child forked from this process and reads its figures back.
Play PlayInChild(int guys) {
    Play play;
    play.run.guys = guys;
    int fds[2];
    if (pipe(fds) != 0) {
        play.run.error = "no pipe for the play";
        return play;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        play.run.error = "no child for the play";
        return play;
    }
    if (child == 0) {
        close(fds[0]);
        Play own;
        own.run = bench::RunStressLevel({.guys = guys, .allocations = &bench::HeapAllocations, .trace = &bench::TraceAllocations});
        own.peakMegabytes = PeakMegabytes();
        bench::PrintAllocationTraces();
        Wire wire(fds[1]);
        const bool sent = Send(wire, own);
        std::fflush(nullptr);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    Wire wire(fds[0]);
    const bool received = Receive(wire, play);
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) play.run.error = "the play's child failed";
    return play;
}

// Each entry's least over the plays; false where the plays' series differ in length (play diverged).
bool LeastOf(const std::vector<Play>& plays, size_t phase, bench::FrameSeries bench::PhaseFigures::*series, bench::FrameSeries& into) {
    into = plays.front().run.phases[phase].*series;
    for (const Play& play : plays) {
        const std::vector<double>& us = (play.run.phases[phase].*series).us;
        if (us.size() != into.us.size()) return false;
        for (size_t i = 0; i < us.size(); ++i) into.us[i] = std::min(into.us[i], us[i]);
    }
    return true;
}

void BM_StressLevel(benchmark::State& state) {
    const int guys = int(state.range(0));
    std::vector<Play> plays;
    bench::StressLevelRun best;
    for (auto _ : state) {
        plays.clear();
        for (int i = 0; i < Plays(); ++i) {
            plays.push_back(PlayInChild(guys));
            if (!plays.back().run.error.empty()) {
                state.SkipWithError(plays.back().run.error.c_str());
                return;
            }
        }
        best = plays.front().run;
        for (size_t i = 0; i < best.phases.size(); ++i) {
            bench::PhaseFigures& p = best.phases[i];
            for (auto series : {&bench::PhaseFigures::engine, &bench::PhaseFigures::tree, &bench::PhaseFigures::sap,
                                &bench::PhaseFigures::mirrored})
                if (!LeastOf(plays, i, series, p.*series)) {
                    state.SkipWithError("the plays differ in their frames: play is not deterministic");
                    return;
                }
            for (const Play& play : plays) {
                p.allocations = std::max(p.allocations, play.run.phases[i].allocations);
                p.mostAllocations = std::max(p.mostAllocations, play.run.phases[i].mostAllocations);
            }
        }
        double total = 0;
        for (const bench::PhaseFigures& p : best.phases)
            for (double us : p.engine.us) total += us;
        state.SetIterationTime(total * 1e-6);
    }
    state.counters["guys"] = guys;
    state.counters["plays"] = double(plays.size());
    double peak = 0;
    for (const Play& play : plays) peak = std::max(peak, play.peakMegabytes);
    state.counters["peak_mb"] = peak;
    for (int i = 0; i < bench::kStressPhases; ++i) {
        const auto phase = bench::StressPhase(i);
        const bench::PhaseFigures& p = best[phase];
        const std::string name = bench::PhaseName(phase);
        state.counters[name + "_frames"] = double(p.engine.us.size());
        state.counters[name + "_mean"] = p.engine.Mean() / 1000;
        state.counters[name + "_p99"] = p.engine.Percentile(99) / 1000;
        state.counters[name + "_max"] = p.engine.Max() / 1000;
        double least = 0, most = 0;
        for (size_t k = 0; k < plays.size(); ++k) {
            const double own = plays[k].run[phase].engine.Percentile(99) / 1000;
            least = k == 0 ? own : std::min(least, own);
            most = std::max(most, own);
        }
        state.counters[name + "_p99_least"] = least;
        state.counters[name + "_p99_most"] = most;
        state.counters[name + "_allocs"] = p.AllocationsPerFrame();
        state.counters[name + "_allocs_max"] = double(p.mostAllocations);
        if (p.tree.Empty()) continue;
        state.counters[name + "_tree"] = p.tree.Mean() / 1000;
        state.counters[name + "_tree_p99"] = p.tree.Percentile(99) / 1000;
        state.counters[name + "_sap"] = p.sap.Mean() / 1000;
        state.counters[name + "_sap_p99"] = p.sap.Percentile(99) / 1000;
        state.counters[name + "_mirrored"] = p.mirrored.Mean() / 1000;
    }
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
