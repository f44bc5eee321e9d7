/*
 * Casts a cue to its integer value and forwards it to the sound module as a clip index.
 */
#include "src/presentation/GameSounds.h"

#include "src/presentation/SoundModule.h"

namespace game {

void PlayCue(SoundCue cue, float volume) {
    if (SoundModule* module = SoundModule::Instance.Get()) module->PlayClip(int(cue), volume);
}

} // namespace game
