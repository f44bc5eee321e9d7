// A sound held in memory: mono float samples at 44100 Hz and a name for logs and reports. Clips are
// immutable once built and shared (std::shared_ptr<const AudioClip>) between the content that names them
// and the mixer voices that play them, so a clip outlives every voice still playing it.
//   auto clip = std::make_shared<engine::AudioClip>("beep", std::vector<float>(4410, 0.1f));
//   float seconds = clip->Duration();   // 0.1
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    std::vector<float> samples;  // mono, nominally in [-1, 1]

    AudioClip() = default;
    AudioClip(std::string name_, std::vector<float> samples_) : name(std::move(name_)), samples(std::move(samples_)) {}

    int FrameCount() const { return static_cast<int>(samples.size()); }
    float Duration() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

} // namespace engine
