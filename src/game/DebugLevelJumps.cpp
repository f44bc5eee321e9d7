/*
 * Passes level jumps on to the level manager once it is known to exist; without one, a jump does
 * nothing but log a warning.
 */
#include "src/game/DebugLevelJumps.h"

#include "engine/core/Log.h"
#include "src/game/LevelManager.h"

namespace game {

bool DebugLevelJumps::HasLevelManager() {
    if (LevelManager::Instance) return true;
    engine::Log::Warning("DebugLevelJumps: no level manager; start from the start-up scene to jump between levels");
    return false;
}

void DebugLevelJumps::HackChangeLevel(int amount) {
    if (HasLevelManager()) LevelManager::Instance->HackChangeLevel(amount);
}

void DebugLevelJumps::LevelUp() {
    if (HasLevelManager()) LevelManager::Instance->LevelUp();
}

void DebugLevelJumps::Describe(engine::TypeInfo<DebugLevelJumps>& t) {
    // Scene content calls these methods by name, so renaming one here breaks its buttons.
    t.Method("HackChangeLevel", &DebugLevelJumps::HackChangeLevel).Method("LevelUp", &DebugLevelJumps::LevelUp);
}

TOPPLE_REGISTER_COMPONENT(DebugLevelJumps)

} // namespace game
