// The pulse pattern played for each haptic kind. Phones have their own feel for each kind; these patterns
// stand in for them on every backend, so each kind must be told apart by duration, strength or rhythm alone.
// The table is constant and lives for the whole program.
//   const engine::HapticPattern& p = HapticPatternOf(HapticTypes::Success);
//   engine::CurrentHaptics().Play(int(HapticTypes::Success), p);
#pragma once

#include "engine/services/Haptics.h"
#include "src/presentation/HapticTypes.h"

namespace game {

// None, and any value outside the enum, give the empty pattern, which plays nothing.
const engine::HapticPattern& HapticPatternOf(HapticTypes kind);

} // namespace game
