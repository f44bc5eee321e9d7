// The kinds of haptic feedback the game asks for. The values are handed to the haptics service unchanged
// (as ints), so reports and recordings can name them with HapticTypeName.
//   Essentials::Vibrate(HapticTypes::MediumImpact);
//   std::string_view n = HapticTypeName(int(HapticTypes::Success));   // "Success"
#pragma once

#include "engine/core/TypeInfo.h"

#include <string_view>

namespace game {

enum class HapticTypes {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

// "Selection", "MediumImpact", ...; "Unknown" for a value outside the enum.
std::string_view HapticTypeName(int kind);

} // namespace game

TOPPLE_ENUM(game::HapticTypes, Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact,
            RigidImpact, SoftImpact, None)
