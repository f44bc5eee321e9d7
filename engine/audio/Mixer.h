// Sums voices into an interleaved float buffer: each Play starts a voice that runs its clip once at its own
// volume scale and ends by itself; a PlayLoop voice (music) runs its clip over and over, without a gap, until
// it is stopped by the id it returned. The mixer keeps a shared reference to each playing clip. It does
// no locking: AudioDevice calls Mix from the audio thread and guards every other call with the device lock;
// headless runs and tests call it directly.
//   engine::Mixer mixer({.channels = 2});
//   mixer.Play(clip, 0.5f);
//   mixer.Mix(buffer, 512);          // buffer holds 512 * 2 floats
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct MixerSettings {
    int channels = 2;                  // 1 = mono, 2 = stereo; a mono clip goes to every channel alike
    int maxVoices = 32;                // a Play beyond this stops the oldest voice
    std::size_t maxPlayRecords = 4096; // bounds the play record of a long run
};

// One Play call, as the headless report lists it.
struct PlayedClip {
    std::string name;
    float volume = 1;
    bool operator==(const PlayedClip&) const = default;
};

class Mixer {
public:
    explicit Mixer(MixerSettings settings = {});

    // volume scales the clip's samples (1 = as recorded); negative or non-finite volumes play silently.
    void Play(std::shared_ptr<const AudioClip> clip, float volume = 1);
    // 0 when nothing could start (no clip, or an empty one). Looping voices are never the oldest voice that
    // a full mixer stops for a new one.
    int PlayLoop(std::shared_ptr<const AudioClip> clip, float volume = 1);
    void Stop(int loopId);
    bool IsPlaying(int loopId) const;
    // Writes frames * Channels() samples: every voice's next frames, scaled by its volume and the master
    // volume, summed and clipped to [-1, 1]. Muting silences the output but voices keep running, so a
    // sound muted halfway does not resume later.
    void Mix(float* out, int frames);
    void StopAll();

    int Channels() const { return channels_; }
    int ActiveVoices() const { return static_cast<int>(voices_.size()); }

    void SetMasterVolume(float volume);  // clamped to [0, 1]
    float MasterVolume() const { return masterVolume_; }
    void SetMuted(bool muted) { muted_ = muted; }
    bool Muted() const { return muted_; }

    // Every Play with a clip since the last ClearPlayed, oldest first; plays past the record's bound are
    // only counted.
    const std::vector<PlayedClip>& Played() const { return played_; }
    std::size_t UnrecordedPlays() const { return unrecordedPlays_; }
    void ClearPlayed();

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        int position = 0;
        float volume = 1;
        int loopId = 0;  // 0: a one-shot voice
    };

    // Records the play and checks its volume; false when there is nothing to play.
    bool Admit(const std::shared_ptr<const AudioClip>& clip, float& volume);
    void MakeRoom();

    int channels_;
    std::size_t maxVoices_;
    std::size_t maxPlayRecords_;
    std::vector<Voice> voices_;  // in start order, so the front is the oldest
    float masterVolume_ = 1;
    bool muted_ = false;
    std::vector<PlayedClip> played_;
    std::size_t unrecordedPlays_ = 0;
    int lastLoopId_ = 0;
};

// Sums what several mixers of `channels` channels play into `out` (frames * channels samples), clipped to
// [-1, 1]: each mixes in turn into `scratch` and is added, in pieces of the scratch's size. A single mixer
// mixes straight into `out`; none writes silence.
void MixTogether(std::span<Mixer* const> mixers, float* out, int frames, int channels, std::span<float> scratch);

} // namespace engine
