#include "src/presentation/HapticPatterns.h"

#include <array>

namespace game {

std::string_view HapticTypeName(int kind) {
    static constexpr std::array<std::string_view, 10> kNames = {
        "Selection", "Success", "Warning", "Failure", "LightImpact",
        "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None"};
    return kind >= 0 && kind < int(kNames.size()) ? kNames[size_t(kind)] : "Unknown";
}

namespace {

using engine::HapticPattern;

// Durations in milliseconds, strengths 0..1. Single taps grow with the weight of the impact; the
// notifications are rhythms: success rises over two quick taps, warning is two even taps, failure is three
// falling ones. Selection is the lightest tick, because it plays on every guy fired.
const std::array<HapticPattern, 10> kPatterns = {{
    /* Selection    */ {{{.durationMs = 8, .strength = 0.3f}}},
    /* Success      */ {{{.durationMs = 25, .strength = 0.5f, .gapMs = 70}, {.durationMs = 40, .strength = 1.0f}}},
    /* Warning      */ {{{.durationMs = 35, .strength = 0.75f, .gapMs = 90}, {.durationMs = 35, .strength = 0.75f}}},
    /* Failure      */ {{{.durationMs = 45, .strength = 1.0f, .gapMs = 60},
                         {.durationMs = 45, .strength = 0.7f, .gapMs = 60},
                         {.durationMs = 60, .strength = 0.45f}}},
    /* LightImpact  */ {{{.durationMs = 12, .strength = 0.4f}}},
    /* MediumImpact */ {{{.durationMs = 22, .strength = 0.65f}}},
    /* HeavyImpact  */ {{{.durationMs = 35, .strength = 1.0f}}},
    /* RigidImpact  */ {{{.durationMs = 10, .strength = 0.9f}}},   // short and hard
    /* SoftImpact   */ {{{.durationMs = 45, .strength = 0.35f}}},  // long and gentle
    /* None         */ {},
}};

} // namespace

const HapticPattern& HapticPatternOf(HapticTypes kind) {
    const int i = int(kind);
    return i >= 0 && i < int(kPatterns.size()) ? kPatterns[size_t(i)] : kPatterns.back();
}

} // namespace game
