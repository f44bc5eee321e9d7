// The states of the level being played. GameManager owns the current one; the level flow reads it on every
// physics step and fires only while it is INGAME.
//   if (GameManager::instance && GameManager::instance->gameState == GameState::INGAME) Fire();
#pragma once

#include "engine/core/TypeInfo.h"

namespace game {

enum class GameState {
    READY = 0,   // the level scene is loaded and waits for the player's first touch
    INGAME = 1,  // the level is being played
    WIN = 2,     // the level was won
    FAIL = 3,    // the level was lost
};

} // namespace game

TOPPLE_ENUM(game::GameState, READY, INGAME, WIN, FAIL)
