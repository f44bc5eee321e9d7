// The game's sound cues, played through the scene's sound module. The cue's number is the clip's index in the
// services template's `clips` list, so scenes can reorder nothing without updating this list.
//   PlayCue(SoundCue::Gate);
#pragma once

namespace game {

enum class SoundCue { Fire = 0, Hit = 1, Splat = 2, Gate = 3, Proceed = 4, Win = 5, Fail = 6, Click = 7, Coin = 8, Smash = 9 };

// Plays the cue's clip on the next sound source; nothing when the scene has no sound module.
void PlayCue(SoundCue cue, float volume = 1);

} // namespace game
