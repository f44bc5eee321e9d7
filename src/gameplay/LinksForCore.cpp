// The gameplay answers the game manager's calls (src/game/CoreLinks.h).
#include "src/game/CoreLinks.h"

#include "src/gameplay/LevelFlow.h"

namespace game {
namespace {

const bool kLinked = [] {
    CoreLinks::setLevelPlayable = [] {
        if (LevelFlow::singleton) LevelFlow::singleton->isPlayable = true;
    };
    return true;
}();

} // namespace
} // namespace game
