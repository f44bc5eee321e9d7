// The benchmarks' own main: Google Benchmark's console output, then one table of the figures the game's
// frame budget is judged by (whole frames of the stress level against the bare Bullet step of the same
// bodies, the launch and the level loads), read from the counters the benchmarks report.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred) runs_.push_back(run);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        PrintFrames();
        PrintStartUp();
    }

private:
    static double Counter(const Run& run, const char* name) {
        auto it = run.counters.find(name);
        return it == run.counters.end() ? 0 : double(it->second);
    }

    // Runs of the benchmark whose name starts with `prefix`, by their "guys" counter.
    std::map<int, const Run*> ByGuys(const std::string& prefix) const {
        std::map<int, const Run*> out;
        for (const Run& run : runs_)
            if (run.benchmark_name().rfind(prefix, 0) == 0) out[int(Counter(run, "guys"))] = &run;
        return out;
    }

    void PrintFrames() const {
        const auto flying = ByGuys("BM_FrameInFlight/"), waiting = ByGuys("BM_FrameWaitingCrowd/");
        if (flying.empty() && waiting.empty()) return;
        std::map<int, bool> sizes;
        for (const auto& [guys, run] : flying) sizes[guys] = true;
        for (const auto& [guys, run] : waiting) sizes[guys] = true;
        std::printf("\nWhole frames of the stress level, ms of one core (raw: Bullet alone stepping the same bodies)\n");
        std::printf("%6s | %9s %8s %6s | %9s %8s %6s\n", "guys", "in flight", "raw", "ratio", "waiting", "raw", "ratio");
        auto cells = [](const std::map<int, const Run*>& runs, int guys) {
            auto it = runs.find(guys);
            if (it == runs.end()) {
                std::printf(" | %9s %8s %6s", "-", "-", "-");
                return;
            }
            std::printf(" | %9.2f %8.2f %6.2f", Counter(*it->second, "frame_us") / 1000, Counter(*it->second, "raw_us") / 1000,
                        Counter(*it->second, "ratio"));
        };
        for (const auto& [guys, unused] : sizes) {
            std::printf("%6d", guys);
            cells(flying, guys);
            cells(waiting, guys);
            std::printf("\n");
        }
        if (auto it = flying.rbegin(); it != flying.rend())
            std::printf("Peak resident memory with %d guys in flight: %.0f MB\n", it->first, Counter(*it->second, "peak_mb"));
    }

    void PrintStartUp() const {
        for (const Run& run : runs_) {
            const std::string name = run.benchmark_name();
            if (name.rfind("BM_Launch", 0) == 0)
                std::printf("\nLaunch to the first frame of level 1: %.0f ms (worst %.0f ms)\n", Counter(run, "launch_ms"),
                            Counter(run, "worst_ms"));
            else if (name.rfind("BM_LevelLoad", 0) == 0)
                std::printf("Level load: %.2f ms (worst %.2f ms, over %.0f levels)\n", Counter(run, "load_ms"),
                            Counter(run, "worst_ms"), Counter(run, "levels"));
        }
    }

    std::vector<Run> runs_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
