/*
 * Checks the haptics service, its device backend and the conversion of patterns for the browser.
 * Most service tests send patterns through Play and look at what a recording backend and a
 * listener received. The device test accepts a machine with or without rumble hardware, and the
 * browser test is a table of patterns and their expected timings.
 */
#include "engine/services/Haptics.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/SdlHaptics.h"
#include "engine/services/WebHaptics.h"

namespace engine {
namespace {

// Lasts 30 + 40 + 20 = 90 ms in total; the second pulse sets no gap.
const HapticPattern kDouble{{{.durationMs = 30, .strength = 0.8f, .gapMs = 40}, {.durationMs = 20, .strength = 0.4f}}};

// A service wired to a recorder and a listener, with a clock the test sets by hand. The lambdas
// capture this, so a Rig must stay where it was built and not be copied or moved. The recorder has
// to be declared before the service that is built from it.
struct Rig {
    double now = 0;
    std::shared_ptr<RecordingHaptics> recorder = std::make_shared<RecordingHaptics>([this] { return now; });
    Haptics haptics{recorder};
    std::vector<int> heard;  // kinds the listener saw
    Rig() {
        haptics.SetListener([this](int kind, const HapticPattern&) { heard.push_back(kind); });
    }
};

TEST(Haptics, PlaysThroughTheBackendAndTellsTheListener) {
    Rig rig;
    rig.haptics.Play(5, kDouble);
    rig.now = 1.25;
    rig.haptics.Play(1, kDouble);
    ASSERT_EQ(rig.recorder->Events().size(), 2u);
    EXPECT_EQ(rig.recorder->Events()[0].kind, 5);
    EXPECT_EQ(rig.recorder->Events()[0].pattern, kDouble);
    EXPECT_EQ(rig.recorder->Events()[1].kind, 1);
    // The recorder asks the clock at the moment of the play, so setting now between two plays is
    // enough to tell their times apart.
    EXPECT_EQ(rig.recorder->Events()[1].timeSeconds, 1.25);
    EXPECT_EQ(rig.heard, (std::vector<int>{5, 1}));
    EXPECT_EQ(kDouble.TotalMs(), 90);
}

TEST(Haptics, DisabledOrEmptyPlaysNothing) {
    Rig rig;
    EXPECT_TRUE(rig.haptics.Enabled());
    rig.haptics.SetEnabled(false);
    rig.haptics.Play(0, kDouble);
    rig.haptics.Play(4, kDouble);
    rig.haptics.Play(3, HapticPattern{});
    rig.haptics.SetEnabled(true);
    // The service is on again here, so the empty pattern alone must stop the play, for the
    // listener as well as for the backend.
    rig.haptics.Play(9, HapticPattern{});  // a kind without pulses, such as "none"
    EXPECT_TRUE(rig.recorder->Events().empty());
    EXPECT_TRUE(rig.heard.empty());
    rig.haptics.Play(4, kDouble);  // switched back on, it plays at once
    // One event, not several: plays made while the service was off are dropped, not kept for
    // later.
    EXPECT_EQ(rig.recorder->Events().size(), 1u);
}

TEST(Haptics, CurrentServiceCanBeSwappedAndKeepsItsSwitch) {
    World world;
    auto mine = std::make_shared<Haptics>();
    SetHaptics(world, mine);
    // Switched off before the recorder is attached: the switch belongs to the service, so changing
    // the backend must not turn it on again.
    CurrentHaptics().SetEnabled(false);
    EXPECT_FALSE(mine->Enabled());
    auto recorder = std::make_shared<RecordingHaptics>();
    CurrentHaptics().SetBackend(recorder);
    CurrentHaptics().Play(0, kDouble);
    EXPECT_TRUE(recorder->Events().empty());
    // Passing null returns the replaced service and installs a new one, so neither the switch nor
    // the recorder of the old one carries over.
    EXPECT_EQ(SetHaptics(world, nullptr), mine);
    EXPECT_TRUE(CurrentHaptics().Enabled());  // a fresh service starts on
    CurrentHaptics().Play(0, kDouble);        // and with the null backend
    EXPECT_TRUE(recorder->Events().empty());
}

TEST(Haptics, DeviceBackendFallsBackToNullWithOneLine) {
    LogCapture log;
    std::unique_ptr<HapticsBackend> backend = OpenDeviceHaptics();
    ASSERT_TRUE(backend);
    ASSERT_EQ(log.Lines().size(), 1u);  // either the device it found or that there is none
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    // The outcome depends on the machine, so the text is checked only when the null backend came
    // back.
    if (dynamic_cast<NullHaptics*>(backend.get())) {
        EXPECT_TRUE(log.Contains("no rumble device"));
    }
    backend->Play(4, kDouble);  // harmless either way
    backend->Update();
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// The browser's vibration call takes milliseconds on, off, on, ...
TEST(WebHaptics, PatternsBecomeVibrationTimings) {
    // Timings alternate between on and off and begin with on, so a silent start needs a leading 0.
    // Silence is merged: a 10 ms pulse with a 5 ms gap, a silent 30 ms pulse and a 10 ms pulse
    // become 10, 5 + 30 = 35, 10. Pulses without a gap are added up, 10 + 25 = 35, and trailing
    // silence is left out.
    const struct {
        const char* name;
        HapticPattern pattern;
        std::vector<int> timings;
    } cases[] = {
        {"one pulse", {{{.durationMs = 20}}}, {20}},
        {"two pulses", kDouble, {30, 40, 20}},
        {"a trailing gap changes nothing", {{{.durationMs = 15, .gapMs = 100}}}, {15}},
        {"a silent pulse joins the gaps", {{{.durationMs = 10, .gapMs = 5}, {.durationMs = 30, .strength = 0}, {.durationMs = 10}}},
         {10, 35, 10}},
        {"a silent start", {{{.durationMs = 30, .strength = 0}, {.durationMs = 10}}}, {0, 30, 10}},
        {"pulses back to back are one", {{{.durationMs = 10}, {.durationMs = 25}}}, {35}},
        {"nothing to feel", {{{.durationMs = 0, .gapMs = 20}}}, {}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VibrationTimings(c.pattern), c.timings);
    }
}

} // namespace
} // namespace engine
