/*
 * Plays clips through whichever audio device is current at the moment of the call, keeping no
 * handle to the playing sound.
 */
#include "src/presentation/SoundSource.h"

#include "engine/core/Log.h"
#include "src/presentation/GameAudio.h"

namespace game {

void SoundSource::PlayOneShot(const std::shared_ptr<SoundClip>& clip, float volumeScale) {
    engine::AudioDevice* device = CurrentAudioDevice();
    // Checked before the clip, so without a device an empty slot logs nothing.
    if (!device) return;
    if (!clip) {
        engine::Log::Warning("SoundSource on \"" + sceneObject().name() + "\": asked to play an empty clip slot");
        return;
    }
    device->Play(clip->clip, volume * volumeScale);
}

void SoundSource::Describe(engine::TypeInfo<SoundSource>& t) { t.Field("volume", &SoundSource::volume); }

TOPPLE_REGISTER_COMPONENT(SoundSource)

} // namespace game
