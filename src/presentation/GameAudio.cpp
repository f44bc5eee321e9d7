/*
 * Keeps a device and a music loop handle for each world. Installing a device names its world; the
 * other calls work on the current one. A handle belongs to the device that issued it, so the loop
 * is stopped before the device is replaced or the world's slot is destroyed. Handle 0 stands for
 * no loop.
 */
#include "src/presentation/GameAudio.h"

#include "engine/core/WorldStatic.h"
#include "engine/services/Preferences.h"
#include "src/presentation/SoundRecipes.h"

namespace game {

namespace {

// What one world owns of the sound: its share of the device and the loop it started there.
struct WorldAudio {
    std::shared_ptr<engine::AudioDevice> device;
    int music = 0;

    WorldAudio() = default;
    // A copy would hold the same handle, and its destructor would stop the loop the original still
    // plays.
    WorldAudio(const WorldAudio&) = delete;
    WorldAudio& operator=(const WorldAudio&) = delete;
    ~WorldAudio() { StopMusic(); }

    void StopMusic() {
        if (device && music != 0) device->Stop(music);
        music = 0;
    }
};

const engine::WorldStatic<WorldAudio> gAudio;

} // namespace

engine::AudioDevice* CurrentAudioDevice() { return gAudio.Get().device.get(); }

void SetAudioDevice(engine::World& world, std::shared_ptr<engine::AudioDevice> device) {
    WorldAudio& audio = gAudio.In(world);
    // Installing the same device again must not interrupt its music.
    if (audio.device == device) return;
    audio.StopMusic();
    audio.device = std::move(device);
}

void KeepMusicPlaying(float volume) {
    WorldAudio& audio = gAudio.Get();
    // Repeated calls are fine: a loop that is still playing is left alone, and keeps the volume it
    // started with.
    if (!audio.device || audio.device->IsPlaying(audio.music)) return;
    audio.music = audio.device->PlayLoop(MusicLoop(), volume);
}

bool MusicPlaying() {
    const WorldAudio& audio = gAudio.Get();
    return audio.device && audio.device->IsPlaying(audio.music);
}

bool ApplySoundPreference(std::string_view key) {
    const bool on = engine::Prefs().GetInt(key, 1) != 0;
    if (engine::AudioDevice* device = CurrentAudioDevice()) device->SetMuted(!on);
    return on;
}

std::vector<engine::PlayedClip> PlayedSounds() {
    engine::AudioDevice* device = CurrentAudioDevice();
    return device ? device->Played() : std::vector<engine::PlayedClip>{};
}

} // namespace game
