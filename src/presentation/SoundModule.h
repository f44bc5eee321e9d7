// Plays the scene's sound clips over a set of sources in turn, so quick repeats overlap instead of cutting
// each other off. One per level scene; its operations are bound to controls and animation events. At start
// it applies the player's sound setting (stored under `soundPreference`, the key of the SOUND toggle) and
// keeps the game's music playing under it.
//   SoundModule::Instance->PlayClip(2);          // clip 2 on the next source
//   SoundModule::Instance->PlayClip(0, 0.5f);    // at half the source's volume
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "src/presentation/SoundClip.h"
#include "src/presentation/SoundSource.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class SoundModule : public engine::Component {
    TOPPLE_COMPONENT(SoundModule)
public:
    static inline engine::StaticRef<SoundModule> Instance;
    std::vector<engine::Ref<SoundSource>> sources;
    std::vector<std::shared_ptr<SoundClip>> clips;
    std::string soundPreference = "SoundOn";
    float musicVolume = 0;  // above 0: the music loop plays at this volume (see KeepMusicPlaying)

    void OnCreate() override;
    void OnStart() override;

    // A clip index or a source list out of range is one error line and no sound.
    void PlayClip(int index);
    void PlayClip(int index, float volume);

    int SourceCounter() const { return sourceCounter; }

    static void Describe(engine::TypeInfo<SoundModule>& t);

private:
    int sourceCounter = 0;
};

} // namespace game
