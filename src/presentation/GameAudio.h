// The sound output the game plays through, one per world, and the player's sound setting. The owner of
// the run (the app, a test) creates an AudioDevice and installs it into the run's world, which shares its
// ownership; while none is installed, plays go nowhere. The world's music loop is the world's own: another
// world neither plays into it nor stops it, and the loop stops when its world is destroyed. The sound
// setting mutes the world's device, so it silences every sound of that run at once and holds across scene
// loads. Devices share the process's one audio output (AudioDevice.h).
//   auto audio = std::make_shared<engine::AudioDevice>(engine::AudioDeviceSettings{.headless = true});
//   game::SetAudioDevice(world, audio);
//   ApplySoundPreference("SoundOn");   // mutes when the stored value is 0
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/World.h"

#include <memory>
#include <string_view>
#include <vector>

namespace game {

// The current world's device, or null.
engine::AudioDevice* CurrentAudioDevice();
// Installs `device` into `world` (null: none); the music loop the world played on its previous device stops.
void SetAudioDevice(engine::World& world, std::shared_ptr<engine::AudioDevice> device);

// Reads the on/off value under `key` (absent means on) and mutes the current device while it is off.
// Returns whether sound is on.
bool ApplySoundPreference(std::string_view key);

// Starts the music loop on the current world's device unless it already plays there; it then plays on
// across scene loads, silenced with everything else by the sound setting. Nothing without a device.
void KeepMusicPlaying(float volume);
bool MusicPlaying();

// The clips played on the current device since it was installed or last cleared, oldest first, for the
// headless report. Empty without a device.
std::vector<engine::PlayedClip> PlayedSounds();

} // namespace game
