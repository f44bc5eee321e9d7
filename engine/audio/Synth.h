// The game's sounds, synthesized at load time instead of shipped as files: short enveloped tones and
// filtered noise, each faded in and out and normalised to a modest peak. Every call builds a fresh clip;
// content loading keeps the result and shares it between voices. The same name always gives the same samples.
//   std::shared_ptr<engine::AudioClip> pop = engine::SynthesizeClip("fire");
//   if (!pop) error("unknown sound");      // names: engine::SynthClipNames()
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// Peak level of every synthesized clip stays at or below this, leaving headroom for overlapping voices.
inline constexpr float kSynthMaxPeak = 0.8f;

// fire, hit, splat, gate, proceed, win, fail, click, coin; nullptr for any other name.
std::shared_ptr<AudioClip> SynthesizeClip(std::string_view name);
std::span<const std::string_view> SynthClipNames();

} // namespace engine
