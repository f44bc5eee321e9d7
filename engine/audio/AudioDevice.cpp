#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

// Holds the device lock for one call; a no-op while no device is open, because then nothing else runs.
class AudioDevice::Lock {
public:
    explicit Lock(const AudioDevice& device) : id_(device.deviceId_) {
        if (id_ != 0) SDL_LockAudioDevice(id_);
    }
    ~Lock() {
        if (id_ != 0) SDL_UnlockAudioDevice(id_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID id_;
};

AudioDevice::AudioDevice(AudioDeviceSettings settings)
    : mixer_({.channels = settings.channels, .maxVoices = settings.maxVoices}) {
    if (settings.headless) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no audio output (") + SDL_GetError() +
                     "); running silently. Set SDL_AUDIODRIVER to a working driver to hear sound");
        return;
    }
    audioSubsystem_ = true;

    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(mixer_.Channels());
    want.samples = static_cast<Uint16>(settings.bufferFrames > 0 ? settings.bufferFrames : 1024);
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts rate, format and channels, so the mixer's layout always holds.
    deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (deviceId_ == 0) {
        Log::Warning(std::string("Audio: cannot open an audio device (") + SDL_GetError() +
                     "); running silently. Check the sound settings or set SDL_AUDIODRIVER");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("Audio: playing through '") + (driver ? driver : "?") + "', " +
              std::to_string(have.freq) + " Hz, " + std::to_string(mixer_.Channels()) + " channels");
    SDL_PauseAudioDevice(deviceId_, 0);
}

AudioDevice::~AudioDevice() {
    // Closing waits for a running callback to return, so the mixer is never used after this line.
    if (deviceId_ != 0) SDL_CloseAudioDevice(deviceId_);
    if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL already holds the device lock while it runs the callback, which is what the other methods take.
void AudioDevice::Callback(void* userdata, std::uint8_t* stream, int length) {
    auto* self = static_cast<AudioDevice*>(userdata);
    const int frames = length / static_cast<int>(sizeof(float) * self->mixer_.Channels());
    float* out = reinterpret_cast<float*>(stream);
    self->mixer_.Mix(out, frames);
    const int mixedBytes = frames * static_cast<int>(sizeof(float)) * self->mixer_.Channels();
    if (mixedBytes < length) std::memset(stream + mixedBytes, 0, static_cast<std::size_t>(length - mixedBytes));
}

void AudioDevice::Play(std::shared_ptr<const AudioClip> clip, float volume) {
    Lock lock(*this);
    mixer_.Play(std::move(clip), volume);
}

int AudioDevice::PlayLoop(std::shared_ptr<const AudioClip> clip, float volume) {
    Lock lock(*this);
    return mixer_.PlayLoop(std::move(clip), volume);
}

void AudioDevice::Stop(int loopId) {
    Lock lock(*this);
    mixer_.Stop(loopId);
}

bool AudioDevice::IsPlaying(int loopId) const {
    Lock lock(*this);
    return mixer_.IsPlaying(loopId);
}

void AudioDevice::StopAll() {
    Lock lock(*this);
    mixer_.StopAll();
}

void AudioDevice::SetMasterVolume(float volume) {
    Lock lock(*this);
    mixer_.SetMasterVolume(volume);
}

float AudioDevice::MasterVolume() const {
    Lock lock(*this);
    return mixer_.MasterVolume();
}

void AudioDevice::SetMuted(bool muted) {
    Lock lock(*this);
    mixer_.SetMuted(muted);
}

bool AudioDevice::Muted() const {
    Lock lock(*this);
    return mixer_.Muted();
}

int AudioDevice::ActiveVoices() const {
    Lock lock(*this);
    return mixer_.ActiveVoices();
}

std::vector<PlayedClip> AudioDevice::Played() const {
    Lock lock(*this);
    return mixer_.Played();
}

void AudioDevice::ClearPlayed() {
    Lock lock(*this);
    mixer_.ClearPlayed();
}

} // namespace engine
