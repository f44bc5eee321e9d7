// One user's sound output (a world's, a tool's): owns a Mixer — its voices, music loops, mute and play
// record — and, unless headless, plays it through the process's one SDL audio device, which pulls float32
// samples on SDL's audio thread. Devices share that output: the first one opens it, the last one closes it,
// and it sums the mixers of all of them, so each user starts, stops and mutes only its own voices and
// destroying one silences only what it played. Without a usable output it logs one line and runs silently;
// plays are still recorded, so the game behaves the same with or without sound. All calls come from the
// game thread and take the output's lock around the mixer. Create it after SDL_Init of the video subsystem
// or on its own; the output initialises and releases SDL's audio subsystem itself.
//   engine::AudioDevice audio({.headless = options.headless});
//   audio.Play(clip, 0.8f);
//   for (auto& p : audio.Played()) report << p.name;
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {

struct AudioDeviceSettings {
    bool headless = false;    // never open a device; the mixer only records
    int channels = 2;
    int bufferFrames = 1024;  // about 23 ms at 44100 Hz: short enough for taps, long enough not to starve
    int maxVoices = 32;
};

class AudioDevice {
public:
    explicit AudioDevice(AudioDeviceSettings settings = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True while the process's output plays this mixer.
    bool IsOpen() const { return joined_; }

    void Play(std::shared_ptr<const AudioClip> clip, float volume = 1);
    int PlayLoop(std::shared_ptr<const AudioClip> clip, float volume = 1);  // see Mixer::PlayLoop
    void Stop(int loopId);
    bool IsPlaying(int loopId) const;
    void StopAll();
    void SetMasterVolume(float volume);
    float MasterVolume() const;
    void SetMuted(bool muted);
    bool Muted() const;
    int ActiveVoices() const;

    std::vector<PlayedClip> Played() const;
    void ClearPlayed();

private:
    class Lock;
    struct Output;  // the process's SDL device and the devices it mixes

    Mixer mixer_;
    bool joined_ = false;
};

} // namespace engine
