// Names of a palette's entries: each value is the index into the matching list of a Palette. Colors and
// Gradients have no entries in this game yet; they are there so scenes can add some without new plumbing.
//   auto m = Essentials::GetMaterial(Materials::DEADGUY);
#pragma once

#include "engine/core/TypeInfo.h"

namespace game {

enum class Materials { DEADGUY = 0, BLUEGUY = 1, REDGUY = 2 };
enum class Colors {};
enum class Gradients {};

} // namespace game

TOPPLE_ENUM(game::Materials, DEADGUY, BLUEGUY, REDGUY)
