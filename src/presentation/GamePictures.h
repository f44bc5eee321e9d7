// The game's pictures drawn by code with the engine's sprite canvas, anti-aliased, white (or grey detail on
// white) so that a colour tints them. Each comes with its natural 9-slice border where it has one (panel,
// bar). They are registered as generated sprites under these names (GameAssets.cpp).
//   engine::Sprite coin = game::GamePictures::Make("coin");
// Names: panel, bar, circle, ring, star, coin, cross, gear, check, hand, splat0 .. splat3.
#pragma once

#include "engine/render/Sprite.h"

#include <string_view>
#include <vector>

namespace game::GamePictures {

// An unknown name logs one error listing the known names and gives the engine's plain white sprite.
engine::Sprite Make(std::string_view name);
const std::vector<std::string_view>& Names();

} // namespace game::GamePictures
