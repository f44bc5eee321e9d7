/*
 * Builds a clip by adding tones and noise bursts into one sample buffer. Each Add walks its
 * segment through ForEachSample, shapes it with SynthEnvelope::At and sums it onto what is already
 * there, so segments may overlap. Finish then fades and scales the whole buffer and moves it out,
 * so it must be the last call on a builder.
 */
#include "engine/audio/Synth.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kSegmentFade = 0.008f;  // every tone and noise burst ends with this fade, so none stops with a click
constexpr float kClipFade = 0.002f;     // and the whole clip starts and ends on silence

// A fixed-seed generator, so a clip is the same on every run and machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state onto -1 to 1: a state of 2^30 gives -0.5.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Equal times give equal pitch ratios: 440 to 110 passes 220 halfway. `from` must not be 0, as it
// is divided by.
float Glide(float from, float to, float progress) { return from * std::pow(to / from, progress); }

} // namespace

float SynthEnvelope::At(float t, float length) const {
    // An attack of 0 never takes the first branch, so it divides by nothing and starts at full
    // level. One `decay` after the attack the level is about 0.37.
    float level = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    const float untilEnd = length - t;
    // A half-cosine ramp: 4 ms before the end it halves the level.
    if (untilEnd < kSegmentFade) level *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * untilEnd / kSegmentFade);
    return level;
}

SynthBuilder::SynthBuilder(float seconds) : samples_(static_cast<std::size_t>(std::max(0.0f, seconds) * kRate)) {}

template <class F>
void SynthBuilder::ForEachSample(float start, float length, F&& f) {
    // The negated comparisons also turn away NaN, which must not reach the casts to size_t.
    if (!(start >= 0) || !(length > 0)) return;
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    // Passes the index within the clip but the time within the segment, so envelopes and glides
    // start at 0 wherever the segment lies.
    for (std::size_t n = 0; n < count && first + n < samples_.size(); ++n) f(first + n, static_cast<float>(n) / kRate);
}

SynthBuilder& SynthBuilder::Add(const SynthTone& tone) {
    float phase = 0;
    ForEachSample(tone.start, tone.length, [&](std::size_t i, float t) {
        const float hz = Glide(tone.fromHz, tone.toHz, t / tone.length);
        float value = 0;
        int harmonic = 1;
        for (float amp : tone.harmonics) {
            if (amp != 0) value += amp * std::sin(phase * static_cast<float>(harmonic));
            ++harmonic;
        }
        samples_[i] += tone.amplitude * tone.envelope.At(t, tone.length) * value;
        // Phase is accumulated step by step, so a changing pitch never makes the wave jump.
        // Wrapping at a full turn keeps it small and is inaudible, because harmonics are whole
        // multiples.
        phase = std::fmod(phase + kTwoPi * hz / kRate, kTwoPi);
    });
    return *this;
}

SynthBuilder& SynthBuilder::Add(const SynthNoise& burst) {
    Noise noise(burst.seed);
    float filtered = 0;
    ForEachSample(burst.start, burst.length, [&](std::size_t i, float t) {
        const float cutoff = Glide(burst.fromCutoffHz, burst.toCutoffHz, t / burst.length);
        // The share of the gap to the new noise value closed per sample: a 4000 Hz cutoff gives
        // about 0.43, and a lower one gives smoother, duller noise.
        const float alpha = 1 - std::exp(-kTwoPi * cutoff / kRate);
        filtered += alpha * (noise.Next() - filtered);
        samples_[i] += burst.amplitude * burst.envelope.At(t, burst.length) * filtered;
    });
    return *this;
}

std::vector<float> SynthBuilder::Finish(float peak) {
    // Normally 88 samples; the limit of half the clip keeps the two ramps from touching the same
    // sample.
    const std::size_t fade = std::min(samples_.size() / 2, static_cast<std::size_t>(kClipFade * kRate));
    for (std::size_t i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        samples_[i] *= gain;
        samples_[samples_.size() - 1 - i] *= gain;
    }
    // Measured after the fades, which may have lowered the loudest sample. A silent clip is left
    // alone, avoiding a division by zero.
    float loudest = 0;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float& s : samples_) s *= std::min(peak, kSynthMaxPeak) / loudest;
    return std::move(samples_);
}

} // namespace engine
