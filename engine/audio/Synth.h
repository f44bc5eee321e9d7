// Sound synthesis for clips made by code instead of shipped as files: enveloped tones that glide in pitch,
// low-passed noise bursts, mixed into one buffer that `Finish` fades at both ends and normalises to a peak.
// Every segment ends with a short fade, so nothing stops with a click. The same description always gives the
// same samples (the noise has a fixed seed).
//   auto samples = engine::SynthBuilder(0.3f)
//       .Add(engine::SynthTone{.length = 0.2f, .fromHz = 440, .toHz = 220})
//       .Add(engine::SynthNoise{.length = 0.1f, .fromCutoffHz = 6000, .toCutoffHz = 800})
//       .Finish(0.6f);
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

// Peak level of every synthesized clip stays at or below this, leaving headroom for overlapping voices.
inline constexpr float kSynthMaxPeak = 0.8f;

// Linear attack, then exponential decay with time constant `decay`, faded to zero over the segment's end.
struct SynthEnvelope {
    float attack = 0.003f;
    float decay = 0.1f;

    float At(float t, float length) const;
};

struct SynthTone {
    float start = 0;        // seconds into the clip
    float length = 0.2f;
    float fromHz = 440;     // the pitch glides exponentially from fromHz to toHz over the length
    float toHz = 440;
    float amplitude = 1;
    SynthEnvelope envelope;
    std::array<float, 5> harmonics{1};  // amplitude of the 1st, 2nd, ... harmonic
};

struct SynthNoise {
    float start = 0;
    float length = 0.2f;
    float amplitude = 1;
    SynthEnvelope envelope;
    float fromCutoffHz = 4000;  // one-pole low-pass whose cutoff glides like a tone's pitch
    float toCutoffHz = 4000;
    std::uint32_t seed = 1;
};

// Mono samples at AudioClip::kSampleRate. Segments that run past the clip's length are cut there.
class SynthBuilder {
public:
    explicit SynthBuilder(float seconds);

    SynthBuilder& Add(const SynthTone& tone);
    SynthBuilder& Add(const SynthNoise& noise);

    // Fades the clip's ends and scales it so its loudest sample is `peak` (at most kSynthMaxPeak).
    std::vector<float> Finish(float peak);

private:
    template <class F>
    void ForEachSample(float start, float length, F&& f);

    std::vector<float> samples_;
};

} // namespace engine
