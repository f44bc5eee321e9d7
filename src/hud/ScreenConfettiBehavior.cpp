/*
 * Registers its own object with the game manager once, at start, and does no work after that.
 */
#include "src/hud/ScreenConfettiBehavior.h"

#include "engine/core/Log.h"
#include "src/game/GameManager.h"

namespace game {

void ScreenConfettiBehavior::OnStart() {
    // GameManager::instance has to be set before this hook runs; otherwise the point is not handed
    // over and there is no second try.
    if (!GameManager::instance) {
        engine::Log::Error("ScreenConfettiBehavior on \"" + sceneObject().name() +
                           "\": the scene has no GameManager to hand the confetti point to");
        return;
    }
    GameManager::instance->cameraConfettiPoint = &sceneObject();
}

TOPPLE_REGISTER_COMPONENT(ScreenConfettiBehavior)

} // namespace game
