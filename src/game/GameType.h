// The kind of level a scene's game manager serves. Only SIMPLERUNNER has behaviour of its own (the runner's
// progress feed); PATHRUNNER and OTHER behave alike. Set per scene on GameManager::gameType.
//   manager.gameType = GameType::OTHER;   // a tower-shooter level
#pragma once

#include "engine/core/TypeInfo.h"

namespace game {

enum class GameType {
    SIMPLERUNNER = 0,
    PATHRUNNER = 1,
    OTHER = 2,
};

} // namespace game

TOPPLE_ENUM(game::GameType, SIMPLERUNNER, PATHRUNNER, OTHER)
