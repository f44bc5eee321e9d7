/*
 * Sets a part moving between two local positions once, at start, and leaves the motion to an
 * endless tween.
 */
#include "src/gameplay/AnimateObstacleSlide.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

namespace game {

void AnimateObstacleSlide::Describe(engine::TypeInfo<AnimateObstacleSlide>& t) {
    t.Field("startPoint", &AnimateObstacleSlide::startPoint)
        .Field("animationTime", &AnimateObstacleSlide::animationTime)
        .Field("delay", &AnimateObstacleSlide::delay)
        .Field("tweenType", &AnimateObstacleSlide::tweenType)
        .Field("part", &AnimateObstacleSlide::part);
}

void AnimateObstacleSlide::OnStart() {
    if (!part) return;
    // Must be read before the next line overwrites it, or both ends of the stroke would be
    // startPoint.
    endPoint = part->transform().LocalPosition();
    part->transform().SetLocalPosition(startPoint);
    // With delay 0.5 and animationTime 1.2 the part leaves startPoint at 0.5 s and reaches
    // endPoint at 1.7 s.
    engine::Tween::MoveLocal(*part, endPoint, animationTime,
                             {.ease = tweenType, .delay = delay, .loop = engine::LoopType::PingPong,
                              .loops = engine::kForever});
}

TOPPLE_REGISTER_COMPONENT(AnimateObstacleSlide)

} // namespace game
