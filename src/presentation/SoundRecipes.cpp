#include "src/presentation/SoundRecipes.h"

#include "engine/audio/Synth.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

namespace {

using Builder = engine::SynthBuilder;
using Tone = engine::SynthTone;
using NoiseBurst = engine::SynthNoise;

// Note frequencies in Hz.
constexpr float B3 = 246.94f, C4 = 261.63f, E4 = 329.63f, G4 = 392.00f, C5 = 523.25f, E5 = 659.26f,
                G5 = 783.99f, B5 = 987.77f, C6 = 1046.50f, E6 = 1318.51f;

// A short airy pop: a falling low tone over a darkening breath of noise.
std::vector<float> Fire() {
    return Builder(0.22f)
        .Add(NoiseBurst{.length = 0.2f, .amplitude = 0.5f, .envelope = {0.012f, 0.05f}, .fromCutoffHz = 6000,
                        .toCutoffHz = 700, .seed = 11})
        .Add(Tone{.length = 0.15f, .fromHz = 420, .toHz = 140, .amplitude = 0.7f, .envelope = {0.002f, 0.035f},
                  .harmonics = {1, 0.3f}})
        .Finish(0.6f);
}

// A dull thud: a low tone dropping fast with a muffled knock at its front.
std::vector<float> Hit() {
    return Builder(0.26f)
        .Add(Tone{.length = 0.25f, .fromHz = 130, .toHz = 48, .envelope = {0.002f, 0.06f},
                  .harmonics = {1, 0.45f, 0.2f}})  // overtones keep the thud audible on a phone's small speaker
        .Add(NoiseBurst{.length = 0.06f, .amplitude = 0.35f, .envelope = {0.001f, 0.012f}, .fromCutoffHz = 2500,
                        .toCutoffHz = 500, .seed = 23})
        .Finish(0.75f);
}

// A wet burst: noise closing from bright to dull with a few falling bubble blips inside it.
std::vector<float> Splat() {
    Builder b(0.36f);
    b.Add(NoiseBurst{.length = 0.34f, .envelope = {0.004f, 0.08f}, .fromCutoffHz = 3500, .toCutoffHz = 300,
                     .seed = 37});
    const std::array<std::array<float, 3>, 3> blips{{{0.015f, 900, 260}, {0.055f, 700, 200}, {0.1f, 1100, 320}}};
    for (const auto& [start, from, to] : blips)
        b.Add(Tone{.start = start, .length = 0.06f, .fromHz = from, .toHz = to, .amplitude = 0.3f,
                   .envelope = {0.002f, 0.015f}});
    return b.Finish(0.6f);
}

// A bright rising chime: an upward glide with odd harmonics and three sparkles above it.
std::vector<float> Gate() {
    Builder b(0.62f);
    b.Add(Tone{.length = 0.55f, .fromHz = 700, .toHz = 1400, .amplitude = 0.5f, .envelope = {0.005f, 0.16f},
               .harmonics = {1, 0, 0.25f, 0, 0.1f}});
    const std::array<std::array<float, 2>, 3> sparkles{{{0.08f, 1760}, {0.16f, 2093}, {0.24f, 2637}}};
    for (const auto& [start, hz] : sparkles)
        b.Add(Tone{.start = start, .length = 0.35f, .fromHz = hz, .toHz = hz, .amplitude = 0.2f,
                   .envelope = {0.003f, 0.08f}});
    return b.Finish(0.55f);
}

// Two notes a fifth apart, the second ringing longer.
std::vector<float> Proceed() {
    return Builder(0.46f)
        .Add(Tone{.length = 0.2f, .fromHz = C5, .toHz = C5, .amplitude = 0.8f, .envelope = {0.004f, 0.07f},
                  .harmonics = {1, 0.35f, 0.12f}})
        .Add(Tone{.start = 0.11f, .length = 0.34f, .fromHz = G5, .toHz = G5, .envelope = {0.004f, 0.12f},
                  .harmonics = {1, 0.35f, 0.12f}})
        .Finish(0.6f);
}

// A major arpeggio climbing to a held top note over a soft chord.
std::vector<float> Win() {
    Builder b(0.96f);
    const std::array<float, 3> steps{C5, E5, G5};
    for (std::size_t i = 0; i < steps.size(); ++i)
        b.Add(Tone{.start = 0.09f * static_cast<float>(i), .length = 0.25f, .fromHz = steps[i], .toHz = steps[i],
                   .amplitude = 0.7f, .envelope = {0.004f, 0.08f}, .harmonics = {1, 0.4f, 0.2f, 0.1f}});
    b.Add(Tone{.start = 0.27f, .length = 0.68f, .fromHz = C6, .toHz = C6, .envelope = {0.006f, 0.22f},
               .harmonics = {1, 0.4f, 0.2f, 0.1f}});
    for (float hz : {E5, G5})
        b.Add(Tone{.start = 0.27f, .length = 0.68f, .fromHz = hz, .toHz = hz, .amplitude = 0.3f,
                   .envelope = {0.02f, 0.25f}});
    return b.Finish(0.7f);
}

// Three falling notes, the last sagging further in pitch.
std::vector<float> Fail() {
    Builder b(0.92f);
    const std::array<float, 2> steps{G4, E4};
    for (std::size_t i = 0; i < steps.size(); ++i)
        b.Add(Tone{.start = 0.17f * static_cast<float>(i), .length = 0.3f, .fromHz = steps[i], .toHz = steps[i],
                   .amplitude = 0.8f, .envelope = {0.006f, 0.1f}, .harmonics = {1, 0.5f, 0.25f}});
    b.Add(Tone{.start = 0.34f, .length = 0.57f, .fromHz = C4, .toHz = B3, .amplitude = 0.75f,
               .envelope = {0.006f, 0.2f}, .harmonics = {1, 0.5f, 0.25f}});
    return b.Finish(0.6f);
}

// A tiny tick for buttons.
std::vector<float> Click() {
    return Builder(0.045f)
        .Add(Tone{.length = 0.04f, .fromHz = 2200, .toHz = 1800, .amplitude = 0.6f, .envelope = {0.0008f, 0.006f}})
        .Add(NoiseBurst{.length = 0.03f, .amplitude = 0.3f, .envelope = {0.0005f, 0.004f}, .fromCutoffHz = 8000,
                        .toCutoffHz = 4000, .seed = 53})
        .Finish(0.45f);
}

// A two-note bell: a quick grace note into a ringing upper fourth.
std::vector<float> Coin() {
    return Builder(0.5f)
        .Add(Tone{.length = 0.09f, .fromHz = B5, .toHz = B5, .amplitude = 0.6f, .envelope = {0.002f, 0.03f},
                  .harmonics = {1, 0.15f, 0.08f}})
        .Add(Tone{.start = 0.07f, .length = 0.42f, .fromHz = E6, .toHz = E6, .envelope = {0.002f, 0.13f},
                  .harmonics = {1, 0.15f, 0.08f}})
        .Finish(0.6f);
}

// The final blow of a level: a deep boom that sinks under a long crumbling rush, with a bright crack on top.
std::vector<float> Smash() {
    return Builder(1.3f)
        .Add(Tone{.length = 1.2f, .fromHz = 110, .toHz = 34, .envelope = {0.003f, 0.32f},
                  .harmonics = {1, 0.5f, 0.3f, 0.15f}})
        .Add(NoiseBurst{.length = 1.25f, .amplitude = 0.7f, .envelope = {0.01f, 0.3f}, .fromCutoffHz = 5000,
                        .toCutoffHz = 250, .seed = 71})
        .Add(NoiseBurst{.length = 0.08f, .amplitude = 0.6f, .envelope = {0.0005f, 0.015f}, .fromCutoffHz = 9000,
                        .toCutoffHz = 3000, .seed = 73})
        .Finish(0.8f);
}

// Chords of the loop, one a bar: C, A minor, F, G, as the arpeggio's four notes and the bass's root.
struct Bar {
    std::array<float, 4> arpeggio;
    float bass;
};
constexpr std::array<Bar, 4> kBars{{{{C5, E5, G5, E5}, 130.81f},
                                    {{220.0f * 2, C5, E5, C5}, 110.0f},
                                    {{349.23f, 440.0f, C5, 440.0f}, 87.31f},
                                    {{G4, B3 * 2, 587.33f, B3 * 2}, 98.0f}}};

std::vector<float> Music() {
    constexpr float beat = 0.5f;  // 120 beats a minute
    Builder b(4 * 4 * beat);
    for (std::size_t bar = 0; bar < kBars.size(); ++bar) {
        const float start = float(bar) * 4 * beat;
        for (int half = 0; half < 2; ++half)  // the bass on beats one and three
            b.Add(Tone{.start = start + float(half) * 2 * beat, .length = 1.9f * beat, .fromHz = kBars[bar].bass,
                       .toHz = kBars[bar].bass, .amplitude = 0.55f, .envelope = {0.01f, 0.45f},
                       .harmonics = {1, 0.25f}});
        for (int step = 0; step < 8; ++step) {  // eighth notes up and down the chord
            const float hz = kBars[bar].arpeggio[std::size_t(step % 4)] * (step >= 4 ? 2.0f : 1.0f);
            b.Add(Tone{.start = start + float(step) * beat / 2, .length = 0.45f, .fromHz = hz, .toHz = hz,
                       .amplitude = 0.32f, .envelope = {0.004f, 0.12f}, .harmonics = {1, 0.3f, 0.12f}});
        }
        for (int tick = 0; tick < 4; ++tick)  // off-beat ticks
            b.Add(NoiseBurst{.start = start + (float(tick) + 0.5f) * beat, .length = 0.05f, .amplitude = 0.12f,
                             .envelope = {0.001f, 0.012f}, .fromCutoffHz = 9000, .toCutoffHz = 6000,
                             .seed = 90u + std::uint32_t(tick)});
    }
    return b.Finish(0.5f);
}

struct Recipe {
    std::string_view name;
    std::vector<float> (*make)();
};

constexpr std::array kRecipes{Recipe{"fire", Fire},       Recipe{"hit", Hit},   Recipe{"splat", Splat},
                              Recipe{"gate", Gate},       Recipe{"proceed", Proceed}, Recipe{"win", Win},
                              Recipe{"fail", Fail},       Recipe{"click", Click}, Recipe{"coin", Coin},
                              Recipe{"smash", Smash}};

constexpr auto kNames = [] {
    std::array<std::string_view, kRecipes.size()> names{};
    for (std::size_t i = 0; i < kRecipes.size(); ++i) names[i] = kRecipes[i].name;
    return names;
}();

} // namespace

std::shared_ptr<engine::AudioClip> SynthesizeClip(std::string_view name) {
    for (const Recipe& recipe : kRecipes)
        if (recipe.name == name) return std::make_shared<engine::AudioClip>(std::string(name), recipe.make());
    return nullptr;
}

std::shared_ptr<const engine::AudioClip> MusicLoop() {
    static const std::shared_ptr<const engine::AudioClip> clip = std::make_shared<engine::AudioClip>("music", Music());
    return clip;
}

std::span<const std::string_view> SynthClipNames() { return kNames; }

} // namespace game
