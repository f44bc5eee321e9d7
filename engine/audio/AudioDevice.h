// The sound output: owns a Mixer and, unless headless, an SDL audio device that pulls float32 samples from
// it on SDL's audio thread. Without a usable device it logs one line and runs silently; plays are still
// recorded, so the game behaves the same with or without sound. All calls come from the game thread and take
// the device lock around the mixer. Create it after SDL_Init of the video subsystem or on its own; it
// initialises and releases SDL's audio subsystem itself.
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

    // True while a real device plays the mixer's output.
    bool IsOpen() const { return deviceId_ != 0; }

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
    static void Callback(void* userdata, std::uint8_t* stream, int length);

    Mixer mixer_;
    std::uint32_t deviceId_ = 0;
    bool audioSubsystem_ = false;
};

} // namespace engine
