/*
 * Reads the level through a function pointer, so an unset link gives an empty result.
 */
#include "src/presentation/LevelNumber.h"

#include "src/presentation/PresentationLinks.h"

namespace game {

std::optional<int> CurrentLevelNumber() {
    return PresentationLinks::currentLevel ? PresentationLinks::currentLevel() : std::nullopt;
}

} // namespace game
