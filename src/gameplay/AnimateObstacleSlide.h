// A moving wall, gate or raft: its start hook remembers where the moving part was placed, moves it to
// `startPoint` and starts a ping-pong tween of its local position back to the placed one, for ever, after
// `delay` seconds (so two slides of one level can keep out of step). Levels use it to carry hazards and
// multiplier gates across the firing line.
//   auto* s = obj.AddComponent<AnimateObstacleSlide>();
//   s->part = &wall;  s->startPoint = {-3, 0, 0};  s->animationTime = 1.2f;
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

namespace game {

class AnimateObstacleSlide : public engine::Component {
    TOPPLE_COMPONENT(AnimateObstacleSlide)
public:
    engine::Vec3 startPoint{0};                     // local position at the start of the motion
    float animationTime = 1;                        // seconds of one stroke
    float delay = 0;                                // seconds at startPoint before the first stroke
    engine::Ease tweenType = engine::kDefaultEase;  // easing of the stroke
    engine::Ref<engine::SceneObject> part;          // the moving part

    void OnStart() override;

    engine::Vec3 EndPoint() const { return endPoint; }

    static void Describe(engine::TypeInfo<AnimateObstacleSlide>& t);

private:
    engine::Vec3 endPoint{0};  // local position as placed in the scene
};

} // namespace game
