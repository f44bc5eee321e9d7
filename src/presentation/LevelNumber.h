// The player's level number for presentation code, read from the surviving level manager. Kept in one
// place so palette and ground choices do not each reach into game flow.
//   if (auto level = CurrentLevelNumber()) index = *level / levelsPerMaterial;
#pragma once

#include <optional>

namespace game {

// Empty when no level manager is alive.
std::optional<int> CurrentLevelNumber();

} // namespace game
