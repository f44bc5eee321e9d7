/*
 * Sets a part moving along its local height once, at start, and leaves the motion to an endless
 * tween.
 */
#include "src/gameplay/AnimateObstacleSpike.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

namespace game {

void AnimateObstacleSpike::Describe(engine::TypeInfo<AnimateObstacleSpike>& t) {
    t.Field("startPoint", &AnimateObstacleSpike::startPoint)
        .Field("animationTime", &AnimateObstacleSpike::animationTime)
        .Field("animationDelay", &AnimateObstacleSpike::animationDelay)
        .Field("tweenType", &AnimateObstacleSpike::tweenType)
        .Field("spike", &AnimateObstacleSpike::spike);
}

void AnimateObstacleSpike::OnStart() {
    if (!spike) return;
    // Saved before the part is moved, since the tween needs the placed height.
    endPoint = spike->transform().LocalPosition();
    spike->transform().SetLocalPosition(startPoint);
    // Just y is tweened, so x and z keep startPoint's values: a part placed at {1, 2, 0} with
    // startPoint {0, 0, 0} moves between {0, 0, 0} and {0, 2, 0}.
    engine::Tween::MoveLocalY(*spike, endPoint.y, animationTime,
                              {.ease = tweenType, .loop = engine::LoopType::PingPong, .loops = engine::kForever});
}

TOPPLE_REGISTER_COMPONENT(AnimateObstacleSpike)

} // namespace game
