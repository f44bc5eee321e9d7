// Frames of the stress level with 1,000 guys in flight, timed the same way natively and in the browser's
// wasm: each frame is the loop's whole frame (input, hooks, one physics step and its events, routines,
// tweens, the canvas) and its draw list, without the rasteriser. Prints one JSON line with the mean and the
// median frame. `make bench-web` runs both builds and prints their ratio.
#include "bench/stress/StressScene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main() {
    constexpr int kGuys = 1000, kSettle = 40, kFlights = 6;
    using Clock = std::chrono::steady_clock;
    std::vector<double> frameMs;
    engine::RenderFrame draws;
    size_t drawCount = 0;
    for (int flight = 0; flight < kFlights; ++flight) {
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
        while (scene.FramesBeforeImpact() > 2) {
            const auto t0 = Clock::now();
            scene.Frame();
            scene.BuildDraws(draws);
            const auto t1 = Clock::now();
            drawCount = draws.draws.size();
            frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    if (frameMs.empty()) {
        std::printf("{\"error\": \"no frame in flight was timed\"}\n");
        return 1;
    }
    double sum = 0;
    for (double ms : frameMs) sum += ms;
    std::sort(frameMs.begin(), frameMs.end());
    std::printf("{\"guys\": %d, \"frames\": %zu, \"meanMs\": %.4f, \"medianMs\": %.4f, \"draws\": %zu}\n", kGuys,
                frameMs.size(), sum / double(frameMs.size()), frameMs[frameMs.size() / 2], drawCount);
    return 0;
}
