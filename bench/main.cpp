// The benchmarks' own main: Google Benchmark's console output, then one table of the figures the game's
// frame budget is judged by (whole stress levels phase by phase against bare Bullet worlds of the same
// bodies, the launch and the level loads), read from the counters the benchmarks report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Gathers runs as the library reports them and prints the summary once, from Finalize, because the
// frame table needs all the stress sizes together: rows are sorted by guy count and the growth
// line compares two of them. ByGuys returns pointers into runs_, which stay valid because nothing
// is added to runs_ while the tables print.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // A failed or skipped run would show up as zeros, so it is left out. The rest are copied,
        // as they are needed after this call returns.
        for (const Run& run : runs)
            if (!run.error_occurred) runs_.push_back(run);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        PrintFrames();
        PrintStartUp();
    }

private:
    // A counter the run never set reads as 0, so the tests for a positive value in PrintFrames
    // also catch missing figures.
    static double Counter(const Run& run, const char* name) {
        auto it = run.counters.find(name);
        return it == run.counters.end() ? 0 : double(it->second);
    }

    // Runs of the benchmark whose name starts with `prefix`, by their "guys" counter.
    std::map<int, const Run*> ByGuys(const std::string& prefix) const {
        std::map<int, const Run*> out;
        // rfind from position 0 can match only at the start, so this is a prefix test. Of two runs
        // with the same count, the later one wins.
        for (const Run& run : runs_)
            if (run.benchmark_name().rfind(prefix, 0) == 0) out[int(Counter(run, "guys"))] = &run;
        return out;
    }

    void PrintFrames() const {
        const auto levels = ByGuys("BM_StressLevel/");
        if (levels.empty()) return;
        static const char* const kPhases[] = {"spawning", "flight", "impact", "waiting"};
        std::printf("\nWhole stress levels, ms per frame of one core, each frame's least over %.0f plays; raw: Bullet alone with\n",
                    Counter(*levels.begin()->second, "plays"));
        std::printf("the same bodies, mean step (tree and sap step on their own from the start of the phase, mirrored is set to\n");
        std::printf("the engine's poses); p99 plays: the plays' own p99s, least to most; allocs: heap allocations per frame,\n");
        std::printf("most: in the phase's worst frame\n");
        std::printf("%6s %-9s %6s | %6s %6s %6s %13s | %6s %6s %8s | %5s | %8s %6s\n", "guys", "phase", "frames", "mean", "p99", "max",
                    "p99 plays", "tree", "sap", "mirrored", "ratio", "allocs", "most");
        for (const auto& [guys, run] : levels) {
            for (const char* phase : kPhases) {
                // Counter names are phase plus suffix, such as "flight_p99", and must match what
                // the benchmark sets; a mismatch prints 0 without an error.
                const std::string p = phase;
                std::printf("%6d %-9s %6.0f | %6.2f %6.2f %6.2f %6.2f-%6.2f", guys, phase, Counter(*run, (p + "_frames").c_str()),
                            Counter(*run, (p + "_mean").c_str()), Counter(*run, (p + "_p99").c_str()),
                            Counter(*run, (p + "_max").c_str()), Counter(*run, (p + "_p99_least").c_str()),
                            Counter(*run, (p + "_p99_most").c_str()));
                const double tree = Counter(*run, (p + "_tree").c_str()), sap = Counter(*run, (p + "_sap").c_str());
                // Without a tree figure there is nothing to divide by, so dashes of the same
                // widths keep the columns aligned. With mean 3, tree 2 and sap 1.5 the ratio is 3
                // / 1.5 = 2.00 in flight and 3 / 2 = 1.50 in the other phases.
                if (tree > 0) {
                    // In flight the engine is held to the faster raw world, elsewhere to the tree stepping steadily.
                    const double against = p == "flight" ? std::min(tree, sap) : tree;
                    std::printf(" | %6.2f %6.2f %8.2f | %5.2f", tree, sap, Counter(*run, (p + "_mirrored").c_str()),
                                Counter(*run, (p + "_mean").c_str()) / against);
                } else {
                    std::printf(" | %6s %6s %8s | %5s", "-", "-", "-", "-");
                }
                std::printf(" | %8.2f %6.0f\n", Counter(*run, (p + "_allocs").c_str()), Counter(*run, (p + "_allocs_max").c_str()));
            }
        }
        // Growth of the frame from the middle size to the largest.
        if (levels.size() >= 2) {
            // The map is sorted by guys, so these are the largest size and the one just below it;
            // 1000 and 2000 give "(2.0x)".
            const auto last = std::prev(levels.end()), middle = std::prev(last);
            std::printf("From %d to %d guys (%.1fx):", middle->first, last->first, double(last->first) / middle->first);
            for (const char* phase : kPhases) {
                const std::string p = std::string(phase) + "_mean";
                const double before = Counter(*middle->second, p.c_str());
                if (before > 0) std::printf(" %s %.2fx", phase, Counter(*last->second, p.c_str()) / before);
            }
            std::printf("\n");
            std::printf("Peak resident memory after the %d-guy level: %.0f MB\n", last->first, Counter(*last->second, "peak_mb"));
        }
    }

    void PrintStartUp() const {
        // Lines come out in the order the benchmarks ran, one for each matching run.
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
    // Initialize removes the flags it knows from argv, so whatever is left for the next check is a
    // mistyped or foreign argument.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    // Calls ReportRuns as results arrive and Finalize at the end, so the tables are printed before
    // this returns.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
