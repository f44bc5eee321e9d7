#include "src/presentation/GameAudio.h"

#include "engine/services/Preferences.h"

namespace game {

namespace {
engine::AudioDevice* gDevice = nullptr;
} // namespace

engine::AudioDevice* CurrentAudioDevice() { return gDevice; }
void SetCurrentAudioDevice(engine::AudioDevice* device) { gDevice = device; }

bool ApplySoundPreference(std::string_view key) {
    const bool on = engine::Prefs().GetInt(key, 1) != 0;
    if (gDevice) gDevice->SetMuted(!on);
    return on;
}

std::vector<engine::PlayedClip> PlayedSounds() { return gDevice ? gDevice->Played() : std::vector<engine::PlayedClip>{}; }

} // namespace game
