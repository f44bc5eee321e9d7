/*
 * Turns play requests into voices and adds those voices up into one interleaved buffer. Play and
 * PlayLoop pass through Admit, which records the request and settles its volume, then MakeRoom,
 * which keeps the voice count within the limit, and then append a voice. Mix advances the voices
 * and erases those that have run out. MixTogether repeats the summing one level up, over whole
 * mixers.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// Volume is taken by reference so that the corrected value reaches both the record and the voice.
// An empty clip is still recorded, but the false result keeps it from becoming a voice; Mix relies
// on that.
bool Mixer::Admit(const std::shared_ptr<const AudioClip>& clip, float& volume) {
    if (!clip) {
        Log::Warning("Mixer: Play was given no clip; check that the clip name resolves before playing it");
        return false;
    }
    // Written as a negated comparison so that NaN fails it too.
    if (!(volume >= 0) || !std::isfinite(volume)) {
        Log::Warning("Mixer: clip '" + clip->name + "' was played at volume " + std::to_string(volume) +
                     "; volumes must be finite and not negative, playing it silently");
        volume = 0;
    }
    if (played_.size() < maxPlayRecords_)
        played_.push_back({clip->name, volume});
    else
        ++unrecordedPlays_;
    return !clip->samples.empty();
}

void Mixer::MakeRoom() {
    if (voices_.size() < maxVoices_) return;
    // Voices are in start order, so the first one-shot found is the oldest. If every voice loops,
    // the front loop gives way instead, and its id stops matching in IsPlaying.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.loopId == 0; });
    voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
}

void Mixer::Play(std::shared_ptr<const AudioClip> clip, float volume) {
    if (!Admit(clip, volume)) return;
    MakeRoom();
    voices_.push_back({std::move(clip), 0, volume});
}

int Mixer::PlayLoop(std::shared_ptr<const AudioClip> clip, float volume) {
    if (!Admit(clip, volume)) return 0;
    MakeRoom();
    // Ids wrap from the largest int to 1, not 0, because 0 marks one-shot voices and is also the
    // failure result.
    lastLoopId_ = lastLoopId_ == std::numeric_limits<int>::max() ? 1 : lastLoopId_ + 1;
    voices_.push_back({std::move(clip), 0, volume, lastLoopId_});
    return lastLoopId_;
}

void Mixer::Stop(int loopId) {
    // Without the test for 0, stopping the id of a loop that failed to start would erase every
    // one-shot voice.
    if (loopId != 0) std::erase_if(voices_, [loopId](const Voice& v) { return v.loopId == loopId; });
}

bool Mixer::IsPlaying(int loopId) const {
    return loopId != 0 && std::any_of(voices_.begin(), voices_.end(), [loopId](const Voice& v) { return v.loopId == loopId; });
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    const std::size_t count = static_cast<std::size_t>(frames) * channels_;
    std::fill(out, out + count, 0.0f);
    for (Voice& voice : voices_) {
        const std::vector<float>& samples = voice.clip->samples;
        const int length = static_cast<int>(samples.size());
        // A looping voice runs on from its clip's start within the same buffer.
        for (int done = 0; done < frames;) {
            // Takes what is left of the buffer or of the clip, whichever is shorter. A 3-sample
            // loop at position 2 fills 5 frames in runs of 1, 3 and 1, ending at position 1. An
            // empty clip would give runs of 0 and never finish.
            const int n = std::min(frames - done, length - voice.position);
            if (!muted_) {
                const float gain = voice.volume * masterVolume_;
                const float* src = samples.data() + voice.position;
                for (int i = 0; i < n; ++i) {
                    const float s = src[i] * gain;
                    float* frame = out + static_cast<std::size_t>(done + i) * channels_;
                    for (int c = 0; c < channels_; ++c) frame[c] += s;
                }
            }
            voice.position += n;
            done += n;
            if (voice.loopId == 0) break;
            // Also applies when the clip ends exactly with the buffer, so the erase below never
            // sees a looping voice as finished.
            if (voice.position >= length) voice.position = 0;
        }
    }
    // A finished voice may drop the last reference to its clip here, on the audio thread; clips are
    // normally held by the content as well, so this is rarely the free.
    std::erase_if(voices_, [](const Voice& v) { return v.position >= static_cast<int>(v.clip->samples.size()); });
    // Clipping waits for the full sum, so voices of opposite sign can cancel first.
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::StopAll() { voices_.clear(); }

void Mixer::SetMasterVolume(float volume) {
    // Clamp would let NaN through, hence the finite test; infinity also becomes 0 rather than 1.
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void Mixer::ClearPlayed() {
    played_.clear();
    unrecordedPlays_ = 0;
}

// Each mixer must have exactly `channels` channels, since Mix lays out its frames by its own
// count.
void MixTogether(std::span<Mixer* const> mixers, float* out, int frames, int channels, std::span<float> scratch) {
    if (frames <= 0 || channels <= 0) return;
    if (mixers.size() == 1) {
        mixers[0]->Mix(out, frames);
        return;
    }
    // The pieces below are added onto this silence, which is also the result when there are no
    // mixers or the scratch holds less than one frame.
    std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
    // Whole frames that fit in the scratch: 2048 floats at 2 channels give 1024, so 2500 frames
    // are mixed as 1024, 1024 and 452.
    const int piece = static_cast<int>(scratch.size()) / channels;
    for (int done = 0; done < frames && piece > 0 && !mixers.empty(); done += piece) {
        const int n = std::min(piece, frames - done);
        float* dst = out + static_cast<std::size_t>(done) * channels;
        const std::size_t count = static_cast<std::size_t>(n) * channels;
        for (Mixer* mixer : mixers) {
            mixer->Mix(scratch.data(), n);
            for (std::size_t i = 0; i < count; ++i) dst[i] += scratch[i];
        }
        for (std::size_t i = 0; i < count; ++i) dst[i] = std::clamp(dst[i], -1.0f, 1.0f);
    }
}

} // namespace engine
