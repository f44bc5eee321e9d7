#include "src/gameplay/AnimateObstacleHammer.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Rotation.h"
#include "engine/tween/Tween.h"

namespace game {

void AnimateObstacleHammer::Describe(engine::TypeInfo<AnimateObstacleHammer>& t) {
    t.Field("obstacleDirection", &AnimateObstacleHammer::obstacleDirection)
        .Field("time", &AnimateObstacleHammer::time)
        // "type" names the component itself in content files, so the ease is written "easeType" there.
        .Field("easeType", &AnimateObstacleHammer::type)
        .Field("hammer", &AnimateObstacleHammer::hammer);
}

void AnimateObstacleHammer::OnStart() {
    engine::Vec3 axis;
    switch (obstacleDirection) {
    case ObstacleDirection::LEFT:
        startRotation = {65, 180, 90};
        axis = {0, -1, 0};
        break;
    case ObstacleDirection::RIGHT:
        startRotation = {115, 180, 90};
        axis = {0, 1, 0};
        break;
    default:
        return;
    }
    if (!hammer) return;
    hammer->transform().SetLocalRotation(engine::Euler(startRotation));
    // The swing axis is the hammer's own, so the pose above decides where the swing goes.
    engine::Tween::RotateAround(*hammer, axis, 115, time, engine::Space::Self,
                                {.ease = type, .loop = engine::LoopType::PingPong, .loops = engine::kForever});
}

TOPPLE_REGISTER_COMPONENT(AnimateObstacleHammer)

} // namespace game
