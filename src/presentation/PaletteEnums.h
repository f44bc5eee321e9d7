// Names of a palette's entries: each value is the index into the matching list of a Palette. A zone's
// scenery is in it too: the platforms' ground (GROUND) and the sky (SKYTOP, SKYHORIZON; ZonableSky).
// Gradients have no entries in this game yet; they are there so scenes can add some without new plumbing.
//   auto m = Essentials::GetMaterial(Materials::DEADGUY);
#pragma once

#include "engine/core/TypeInfo.h"

namespace game {

enum class Materials { DEADGUY = 0, BLUEGUY = 1, REDGUY = 2, GROUND = 3 };
enum class Colors { SKYTOP = 0, SKYHORIZON = 1 };
enum class Gradients {};

} // namespace game

TOPPLE_ENUM(game::Materials, DEADGUY, BLUEGUY, REDGUY, GROUND)
TOPPLE_ENUM(game::Colors, SKYTOP, SKYHORIZON)
