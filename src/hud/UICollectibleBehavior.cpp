/*
 * Schedules the destruction of its own object at start; the flight is not consulted, so deathTime
 * should cover its delay and duration.
 */
#include "src/hud/UICollectibleBehavior.h"

#include "engine/core/World.h"

namespace game {

void UICollectibleBehavior::OnStart() { engine::Destroy(&sceneObject(), deathTime); }

void UICollectibleBehavior::Describe(engine::TypeInfo<UICollectibleBehavior>& t) {
    t.Field("deathTime", &UICollectibleBehavior::deathTime);
}

TOPPLE_REGISTER_COMPONENT(UICollectibleBehavior)

} // namespace game
