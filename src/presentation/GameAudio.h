// The process-wide sound output the game plays through, and the player's sound setting. The owner of the
// loop (the app, a test) creates the AudioDevice, installs it here and clears it before the device dies;
// while none is installed, plays go nowhere. The sound setting mutes the device's master output, so it
// silences every sound of the game at once and holds across scene loads.
//   engine::AudioDevice audio({.headless = true});
//   SetCurrentAudioDevice(&audio);   ...   SetCurrentAudioDevice(nullptr);
//   ApplySoundPreference("SoundOn");   // mutes when the stored value is 0
#pragma once

#include "engine/audio/AudioDevice.h"

#include <string_view>
#include <vector>

namespace game {

engine::AudioDevice* CurrentAudioDevice();
void SetCurrentAudioDevice(engine::AudioDevice* device);

// Reads the on/off value under `key` (absent means on) and mutes the current device while it is off.
// Returns whether sound is on.
bool ApplySoundPreference(std::string_view key);

// Starts the music loop on the current device unless it already plays there; it then plays on across scene
// loads, silenced with everything else by the sound setting. Nothing without a device.
void KeepMusicPlaying(float volume);
bool MusicPlaying();

// The clips played on the current device since it was installed or last cleared, oldest first, for the
// headless report. Empty without a device.
std::vector<engine::PlayedClip> PlayedSounds();

} // namespace game
