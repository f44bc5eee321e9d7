// A sound as a named content asset: wraps the engine's immutable clip so components can hold sounds in
// fields that content fills by name. The samples are shared with every voice still playing them.
//   // content/assets: {"SoundClip": {"Coin": {"synth": "coin"}}}
//   auto coin = std::make_shared<SoundClip>("coin");     // synthesized by name
//   SoundModule::Instance->clips.push_back(coin);
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"

#include <memory>
#include <string>

namespace game {

class SoundClip : public engine::Asset {
    TOPPLE_ASSET(SoundClip)
public:
    SoundClip() = default;
    // The synthesized sound of that name; an unknown name leaves `clip` empty with one error line.
    explicit SoundClip(const std::string& synthName);

    std::string synth;  // the synthesized sound it plays
    std::shared_ptr<const engine::AudioClip> clip;
};

} // namespace game
