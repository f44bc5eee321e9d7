// A spike that moves up and down for ever: its start hook remembers where the moving part was placed, moves
// it to `startPoint` and starts a ping-pong tween of its local height back to the placed height.
//   auto* s = obj.AddComponent<AnimateObstacleSpike>();
//   s->spike = &blade;  s->startPoint = {0, 0, 0};  s->animationTime = 0.6f;
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

namespace game {

class AnimateObstacleSpike : public engine::Component {
    TOPPLE_COMPONENT(AnimateObstacleSpike)
public:
    engine::Vec3 startPoint{0};                      // local position at the start of the motion
    float animationTime = 0;                         // seconds of one stroke
    float animationDelay = 0;                        // kept for content; the stroke starts at once
    engine::Ease tweenType = engine::kDefaultEase;   // easing of the stroke
    engine::Ref<engine::SceneObject> spike;          // the moving part

    void OnStart() override;

    engine::Vec3 EndPoint() const { return endPoint; }

    static void Describe(engine::TypeInfo<AnimateObstacleSpike>& t);

private:
    engine::Vec3 endPoint{0};  // local position as placed in the scene
};

} // namespace game
