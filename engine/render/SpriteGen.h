// SpriteGen: the game's pictures drawn by code, anti-aliased, white (or grey detail on white) so that a
// colour tints them. Each comes with its natural 9-slice border where it has one (panel, bar).
//   engine::Sprite coin = engine::SpriteGen::Make("coin");
//   for (auto name : engine::SpriteGen::Names()) library.Add(...);
// Names: panel, bar, circle, ring, soft, white, star, coin, cross, gear, check, hand, splat0 .. splat3.
#pragma once

#include "engine/render/Sprite.h"

#include <string_view>
#include <vector>

namespace engine::SpriteGen {

// An unknown name logs one error listing the known names and gives the plain white sprite.
Sprite Make(std::string_view name);
const std::vector<std::string_view>& Names();

} // namespace engine::SpriteGen
