// Frames of the stress level with 1,000 guys in flight, timed the same way natively and in the browser's
// wasm: each frame is the loop's whole frame (input, hooks, one physics step and its events, routines,
// tweens, the canvas) and its draw list, without the rasteriser. A first flight runs untimed in both builds
// (the browser compiles hot wasm functions again, optimised, once they have run a while). Prints one JSON
// line with the mean and the median frame, each frame's quickest time over the flights and their mean, and
// what was timed (frames, draws, the clock's step), so that the runner can check that both builds timed the
// same work. `make bench-web` runs both builds and prints their
// ratio.
#include "bench/stress/StressScene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The smallest step the clock is seen to take: the browser's clock is coarse unless the page is isolated.
template <class Clock>
double ClockStepMs() {
    double step = 1e9;
    for (int i = 0; i < 50; ++i) {
        const auto t0 = Clock::now();
        auto t1 = t0;
        while (t1 == t0) t1 = Clock::now();
        step = std::min(step, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return step;
}

} // namespace

int main() {
    constexpr int kGuys = 1000, kSettle = 40, kWarmUpFlights = 1, kFlights = 6;
    using Clock = std::chrono::steady_clock;
    std::vector<double> frameMs;
    // Every flight plays the same frames, so frame i of one flight does the work of frame i of another; the
    // quickest of each over the flights is that frame's time with the least interference from the machine.
    std::vector<double> bestMs;
    engine::RenderFrame draws;
    size_t drawCount = 0;
    for (int flight = 0; flight < kWarmUpFlights + kFlights; ++flight) {
        // A fresh flight each time: the crowd is timed from its last guy's launch until it nears the towers.
        bench::StressScene scene({.crowd = kGuys});
        if (!scene.Ok()) {
            std::printf("{\"error\": \"%s\"}\n", scene.Error().c_str());
            return 1;
        }
        for (int guard = 0; !scene.CrowdInFlight(); ++guard) {
            if (guard > 3000) {
                std::printf("{\"error\": \"the gates never made the whole crowd\"}\n");
                return 1;
            }
            scene.Frame();
        }
        for (int i = 0; i < kSettle; ++i) scene.Frame();
        for (size_t frame = 0; scene.FramesBeforeImpact() > 2; ++frame) {
            const auto t0 = Clock::now();
            scene.Frame();
            scene.BuildDraws(draws);
            const auto t1 = Clock::now();
            drawCount = draws.draws.size();
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            if (flight < kWarmUpFlights) continue;
            frameMs.push_back(ms);
            if (frame < bestMs.size()) bestMs[frame] = std::min(bestMs[frame], ms);
            else bestMs.push_back(ms);
        }
    }
    if (frameMs.empty()) {
        std::printf("{\"error\": \"no frame in flight was timed\"}\n");
        return 1;
    }
    double sum = 0, bestSum = 0;
    for (double ms : frameMs) sum += ms;
    for (double ms : bestMs) bestSum += ms;
    std::sort(frameMs.begin(), frameMs.end());
    std::printf("{\"guys\": %d, \"frames\": %zu, \"meanMs\": %.4f, \"medianMs\": %.4f, \"bestMs\": %.4f, "
                "\"draws\": %zu, \"clockStepMs\": %.6f, \"bestFramesMs\": [",
                kGuys, frameMs.size(), sum / double(frameMs.size()), frameMs[frameMs.size() / 2],
                bestSum / double(bestMs.size()), drawCount, ClockStepMs<Clock>());
    for (size_t i = 0; i < bestMs.size(); ++i) std::printf(i ? ", %.4f" : "%.4f", bestMs[i]);
    std::printf("]}\n");
    return 0;
}
