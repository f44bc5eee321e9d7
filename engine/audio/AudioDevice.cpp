#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

// The process's one SDL audio device: some platforms open only one, and one stream is what the hardware
// plays anyway. Opened by the first device that joins, closed when the last one leaves; its callback sums
// the mixers of every joined device. Never destroyed, so a device destroyed during exit still finds it.
struct AudioDevice::Output {
    SDL_AudioDeviceID id = 0;
    int channels = 0;
    std::vector<Mixer*> mixers;  // of the joined devices; changed only under the SDL device lock
    std::vector<float> scratch;         // one mixer's share of a buffer, sized when the output opens

    static Output& Get() {
        static Output* output = new Output();
        return *output;
    }

    bool Open(int mixerChannels, int bufferFrames) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Audio: no audio output (") + SDL_GetError() +
                         "); running silently. Set SDL_AUDIODRIVER to a working driver to hear sound");
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = AudioClip::kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(mixerChannels);
        want.samples = static_cast<Uint16>(bufferFrames > 0 ? std::min(bufferFrames, 32768) : 1024);
        want.callback = &Output::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts rate, format and channels, so the mixers' layout always holds.
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id == 0) {
            Log::Warning(std::string("Audio: cannot open an audio device (") + SDL_GetError() +
                         "); running silently. Check the sound settings or set SDL_AUDIODRIVER");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        channels = want.channels;
        scratch.assign(static_cast<std::size_t>(want.samples) * static_cast<std::size_t>(channels), 0.0f);
        const char* driver = SDL_GetCurrentAudioDriver();
        Log::Info(std::string("Audio: playing through '") + (driver ? driver : "?") + "', " +
                  std::to_string(have.freq) + " Hz, " + std::to_string(channels) + " channels");
        SDL_PauseAudioDevice(id, 0);
        return true;
    }

    void Join(AudioDevice& device) {
        SDL_LockAudioDevice(id);
        mixers.push_back(&device.mixer_);
        SDL_UnlockAudioDevice(id);
    }

    void Leave(AudioDevice& device) {
        SDL_LockAudioDevice(id);
        std::erase(mixers, &device.mixer_);
        SDL_UnlockAudioDevice(id);
        if (!mixers.empty()) return;
        // Closing waits for a running callback to return, so no mixer is used after this line.
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        id = 0;
        channels = 0;
        scratch = {};
    }

    // SDL holds the device lock while it runs the callback, which is what the devices' calls take.
    static void Callback(void* userdata, std::uint8_t* stream, int length) {
        auto& self = *static_cast<Output*>(userdata);
        const int frameBytes = static_cast<int>(sizeof(float)) * self.channels;
        const int frames = length / frameBytes;
        MixTogether(self.mixers, reinterpret_cast<float*>(stream), frames, self.channels, self.scratch);
        const int mixedBytes = frames * frameBytes;
        if (mixedBytes < length) std::memset(stream + mixedBytes, 0, static_cast<std::size_t>(length - mixedBytes));
    }
};

// Holds the output's lock for one call; a no-op while this device plays through none, because then
// nothing else touches its mixer.
class AudioDevice::Lock {
public:
    explicit Lock(const AudioDevice& device) : id_(device.joined_ ? Output::Get().id : 0) {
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
    Output& output = Output::Get();
    if (output.id == 0 && !output.Open(mixer_.Channels(), settings.bufferFrames)) return;
    if (output.channels != mixer_.Channels()) {
        Log::Warning("Audio: the output plays " + std::to_string(output.channels) + " channels and this device mixes " +
                     std::to_string(mixer_.Channels()) + "; it runs silently. Give every device the same channels");
        return;
    }
    output.Join(*this);
    joined_ = true;
}

AudioDevice::~AudioDevice() {
    if (joined_) Output::Get().Leave(*this);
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
