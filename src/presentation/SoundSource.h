// A place sounds are played from: plays clips once, overlapping, at the source's volume times a scale,
// on the current audio device. SoundModule takes turns over several of them.
//   source->PlayOneShot(clip, 0.5f);   // half the source's volume
#pragma once

#include "engine/core/Component.h"
#include "src/presentation/SoundClip.h"

#include <memory>

namespace game {

class SoundSource : public engine::Component {
    TOPPLE_COMPONENT(SoundSource)
public:
    float volume = 1;

    // Without a clip or a device nothing plays (a missing clip is one warning line from the device).
    void PlayOneShot(const std::shared_ptr<SoundClip>& clip, float volumeScale = 1);

    static void Describe(engine::TypeInfo<SoundSource>& t);
};

} // namespace game
