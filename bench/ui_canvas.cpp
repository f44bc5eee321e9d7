// Canvas costs per frame for a busy HUD: laying out every element, collecting draw items, and one hit test.
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDraw.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Ui.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// `panels` stretched panels, each with a group and 10 rows of an icon, a label and a button: 31 elements each.
void BuildHud(engine::World& world, int panels) {
    using namespace engine;
    // BM_CanvasHitTest probes {540, 1170}, half of each side of this size, so change the two
    // together.
    Ui::SetScreenSize({1080, 2340});
    auto& root = world.CreateObject("Hud");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    for (int p = 0; p < panels; ++p) {
        auto& panel = world.CreateObject("Panel", &root);
        auto* r = panel.AddComponent<RectTransform>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        // The width offset cycles through five values so that neighbouring panels differ: panel 0
        // gets 0, panel 4 gets -160, panel 5 is back at 0 and panel 7 gets -80.
        r->sizeDelta = {-40.0f * float(p % 5), -60};
        panel.AddComponent<Image>();
        panel.AddComponent<CanvasGroup>()->alpha = 0.9f;
        for (int row = 0; row < 10; ++row) {
            auto& line = world.CreateObject("Row", &panel);
            auto* lr = line.AddComponent<RectTransform>();
            // The rows split the panel's height into tenths by their anchors: row 3 runs from 0.3
            // to 0.4, and row 9 ends at 1.
            lr->anchorMin = {0, 0.1f * float(row)};
            lr->anchorMax = {1, 0.1f * float(row + 1)};
            lr->sizeDelta = {-20, -10};
            line.AddComponent<Image>()->raycastTarget = false;
            auto& icon = world.CreateObject("Icon", &line);
            icon.AddComponent<RectTransform>()->sizeDelta = {80, 80};
            icon.AddComponent<Image>();
            icon.AddComponent<Button>();
            auto& label = world.CreateObject("Label", &line);
            auto* rr = label.AddComponent<RectTransform>();
            rr->anchorMin = {0.2f, 0};
            rr->anchorMax = {1, 1};
            label.AddComponent<TextLabel>()->text = "Row " + std::to_string(row);
        }
    }
    // One frame runs before the caller's timing loop, which keeps the work of the HUD's first
    // frame out of the figures.
    world.RunFrame(1.0f / 60);
}

void BM_CanvasCollectDraw(benchmark::State& state) {
    engine::World world;
    BuildHud(world, int(state.range(0)));
    // Kept outside the loop so that its storage can carry over between passes and the counter can
    // read its size after the last one.
    std::vector<engine::CanvasDrawItem> items;
    for (auto _ : state) {
        engine::CollectCanvasDraw(world, items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = double(items.size());
}
// The argument is the panel count: 10 panels make 1 + 10 * 31 = 311 objects, the root included.
BENCHMARK(BM_CanvasCollectDraw)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_CanvasLayoutFrame(benchmark::State& state) {
    engine::World world;
    BuildHud(world, int(state.range(0)));
    // No world frame runs here and nothing in the HUD changes between passes, so the time is that
    // of RefreshLayout alone.
    for (auto _ : state) engine::Ui::RefreshLayout();
    state.counters["elements"] = double(world.ObjectCount());
}
BENCHMARK(BM_CanvasLayoutFrame)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_CanvasHitTest(benchmark::State& state) {
    engine::World world;
    BuildHud(world, int(state.range(0)));
    // The result goes to DoNotOptimize because nothing else uses it, and the compiler could
    // otherwise drop work whose result is unused.
    for (auto _ : state) benchmark::DoNotOptimize(engine::Ui::HitTest({540, 1170}));
}
BENCHMARK(BM_CanvasHitTest)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace
