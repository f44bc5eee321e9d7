#include "src/presentation/SoundClip.h"

#include "src/presentation/SoundRecipes.h"
#include "engine/content/AssetKinds.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

std::string SynthNames() {
    std::string names;
    for (std::string_view n : SynthClipNames()) names += (names.empty() ? "" : ", ") + std::string(n);
    return names;
}

// Content reads {"synth": "<name>"} and synthesizes the clip while loading, so a wrong name is a content
// error that names the file and the asset rather than a silent sound at play time.
void ReadSoundClip(engine::Asset& asset, const nlohmann::json& j, engine::AssetReader& r) {
    auto& sound = static_cast<SoundClip&>(asset);
    for (const auto& [key, value] : j.items())
        if (key != "synth") r.Error(engine::ContentErrorKind::UnknownField, key, "a SoundClip has only \"synth\"");
    auto synth = j.find("synth");
    if (synth == j.end() || !synth->is_string()) {
        r.Error(engine::ContentErrorKind::WrongKind, "synth", "a SoundClip needs \"synth\": one of " + SynthNames());
        return;
    }
    sound.synth = synth->get<std::string>();
    sound.clip = SynthesizeClip(sound.synth);
    if (!sound.clip)
        r.Error(engine::ContentErrorKind::UnknownAsset, "synth",
                "there is no synthesized sound \"" + sound.synth + "\"; sounds are " + SynthNames());
}

const bool kRegistered = [] {
    engine::AssetKinds::Register({std::string(SoundClip::kAssetType), [] { return std::make_shared<SoundClip>(); },
                                  &ReadSoundClip});
    return true;
}();

} // namespace

SoundClip::SoundClip(const std::string& synthName) : synth(synthName) {
    name = synthName;
    clip = SynthesizeClip(synthName);
    if (!clip) engine::Log::Error("SoundClip: no synthesized sound is called \"" + synthName + "\"; use one of " + SynthNames());
}

} // namespace game
