#include "src/presentation/LevelNumber.h"

#include "src/game/LevelManager.h"

namespace game {

std::optional<int> CurrentLevelNumber() {
    if (!LevelManager::Instance) return std::nullopt;
    return LevelManager::Instance->currentLevel;
}

} // namespace game
