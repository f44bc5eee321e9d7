#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kMaxChannels = 8;
} // namespace

Mixer::Mixer(MixerSettings settings)
    : channels_(std::clamp(settings.channels, 1, kMaxChannels)),
      maxVoices_(static_cast<std::size_t>(std::max(settings.maxVoices, 1))),
      maxPlayRecords_(settings.maxPlayRecords) {
    if (channels_ != settings.channels)
        Log::Warning("Mixer: " + std::to_string(settings.channels) + " channels is not supported, using " +
                     std::to_string(channels_) + "; pass 1 (mono) to " + std::to_string(kMaxChannels));
    // Reserved once so that Play never allocates while the audio thread waits on the device lock.
    voices_.reserve(maxVoices_);
}

void Mixer::Play(std::shared_ptr<const AudioClip> clip, float volume) {
    if (!clip) {
        Log::Warning("Mixer: Play was given no clip; check that the clip name resolves before playing it");
        return;
    }
    if (!(volume >= 0) || !std::isfinite(volume)) {
        Log::Warning("Mixer: clip '" + clip->name + "' was played at volume " + std::to_string(volume) +
                     "; volumes must be finite and not negative, playing it silently");
        volume = 0;
    }
    if (played_.size() < maxPlayRecords_)
        played_.push_back({clip->name, volume});
    else
        ++unrecordedPlays_;
    if (clip->samples.empty()) return;
    if (voices_.size() >= maxVoices_) voices_.erase(voices_.begin());
    voices_.push_back({std::move(clip), 0, volume});
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    const std::size_t count = static_cast<std::size_t>(frames) * channels_;
    std::fill(out, out + count, 0.0f);
    for (Voice& voice : voices_) {
        const std::vector<float>& samples = voice.clip->samples;
        const int n = std::min(frames, static_cast<int>(samples.size()) - voice.position);
        if (!muted_) {
            const float gain = voice.volume * masterVolume_;
            const float* src = samples.data() + voice.position;
            for (int i = 0; i < n; ++i) {
                const float s = src[i] * gain;
                float* frame = out + static_cast<std::size_t>(i) * channels_;
                for (int c = 0; c < channels_; ++c) frame[c] += s;
            }
        }
        voice.position += n;
    }
    // A finished voice may drop the last reference to its clip here, on the audio thread; clips are
    // normally held by the content as well, so this is rarely the free.
    std::erase_if(voices_, [](const Voice& v) { return v.position >= static_cast<int>(v.clip->samples.size()); });
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::StopAll() { voices_.clear(); }

void Mixer::SetMasterVolume(float volume) {
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void Mixer::ClearPlayed() {
    played_.clear();
    unrecordedPlays_ = 0;
}

} // namespace engine
