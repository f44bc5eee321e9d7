// The game's sounds, synthesized at load time instead of shipped as files: short enveloped tones and
// filtered noise, each faded in and out and normalised to a modest peak (at most engine::kSynthMaxPeak).
// Every call builds a fresh clip; content loading keeps the result and shares it between voices. The same
// name always gives the same samples.
//   std::shared_ptr<engine::AudioClip> pop = game::SynthesizeClip("fire");
//   if (!pop) error("unknown sound");      // names: game::SynthClipNames()
#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <span>
#include <string_view>

namespace game {

// fire, hit, splat, gate, proceed, win, fail, click, coin, smash; nullptr for any other name.
std::shared_ptr<engine::AudioClip> SynthesizeClip(std::string_view name);
std::span<const std::string_view> SynthClipNames();

// The game's music: a light loop of eight seconds (four bars at 120 beats a minute: a plucked arpeggio over
// a soft bass and ticks of noise), made once per process on first use and shared; it loops without a seam.
std::shared_ptr<const engine::AudioClip> MusicLoop();

} // namespace game
