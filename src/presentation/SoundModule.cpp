/*
 * Plays clips by index, moving a counter round the source list so that successive calls use
 * successive sources. The module publishes itself through Instance on creation, which is how cues
 * find it.
 */
#include "src/presentation/SoundModule.h"

#include "engine/core/Log.h"
#include "src/presentation/GameAudio.h"

namespace game {

void SoundModule::OnCreate() { Instance = this; }

void SoundModule::OnStart() {
    ApplySoundPreference(soundPreference);
    if (musicVolume > 0) KeepMusicPlaying(musicVolume);
}

void SoundModule::PlayClip(int index) { PlayClip(index, 1); }

void SoundModule::PlayClip(int index, float volume) {
    // A refused call returns before the counter moves, so it uses up no source's turn.
    if (index < 0 || index >= int(clips.size()) || sources.empty()) {
        engine::Log::Error("SoundModule: no clip " + std::to_string(index) + " to play (" +
                           std::to_string(clips.size()) + " clips, " + std::to_string(sources.size()) +
                           " sources); add it to the module's clips");
        return;
    }
    // An empty source reference makes this call silent, but the counter still advances, so the
    // next call tries another source.
    if (SoundSource* source = sources[size_t(sourceCounter)].Get()) source->PlayOneShot(clips[size_t(index)], volume);
    sourceCounter = (sourceCounter + 1) % int(sources.size());
}

void SoundModule::Describe(engine::TypeInfo<SoundModule>& t) {
    // The cast on PlayClip picks the overload taking only an index, since the bare name would be
    // ambiguous.
    t.Field("sources", &SoundModule::sources)
     .Field("clips", &SoundModule::clips)
     .Field("soundPreference", &SoundModule::soundPreference)
     .Field("musicVolume", &SoundModule::musicVolume)
     .Method("PlayClip", static_cast<void (SoundModule::*)(int)>(&SoundModule::PlayClip));
}

TOPPLE_REGISTER_COMPONENT(SoundModule)

} // namespace game
