#include "src/presentation/GameAudio.h"

#include "engine/services/Preferences.h"
#include "src/presentation/SoundRecipes.h"

namespace game {

namespace {
engine::AudioDevice* gDevice = nullptr;
int gMusic = 0;  // the music's loop on gDevice
} // namespace

engine::AudioDevice* CurrentAudioDevice() { return gDevice; }
void SetCurrentAudioDevice(engine::AudioDevice* device) {
    gDevice = device;
    gMusic = 0;
}

void KeepMusicPlaying(float volume) {
    if (!gDevice || gDevice->IsPlaying(gMusic)) return;
    gMusic = gDevice->PlayLoop(MusicLoop(), volume);
}

bool MusicPlaying() { return gDevice && gDevice->IsPlaying(gMusic); }

bool ApplySoundPreference(std::string_view key) {
    const bool on = engine::Prefs().GetInt(key, 1) != 0;
    if (gDevice) gDevice->SetMuted(!on);
    return on;
}

std::vector<engine::PlayedClip> PlayedSounds() { return gDevice ? gDevice->Played() : std::vector<engine::PlayedClip>{}; }

} // namespace game
