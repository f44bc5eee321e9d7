// A hammer that swings back and forth for ever: its start hook poses the swinging part and starts a
// ping-pong turn tween that lives as long as the part does. The hammer owns nothing but its tween.
//   auto* h = obj.AddComponent<AnimateObstacleHammer>();
//   h->hammer = &head;  h->time = 1.2f;  h->type = engine::Ease::InOutSine;   // "easeType" in content
//   h->obstacleDirection = ObstacleDirection::RIGHT;
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

namespace game {

enum class ObstacleDirection { LEFT = 0, RIGHT = 1 };

class AnimateObstacleHammer : public engine::Component {
    TOPPLE_COMPONENT(AnimateObstacleHammer)
public:
    ObstacleDirection obstacleDirection = ObstacleDirection::LEFT;  // which way the hammer swings
    float time = 0;                                                 // seconds of one swing
    engine::Ease type = engine::kDefaultEase;                       // easing of the swing ("easeType" in files)
    engine::Ref<engine::SceneObject> hammer;                        // the swinging part

    void OnStart() override;

    engine::Vec3 StartRotation() const { return startRotation; }

    static void Describe(engine::TypeInfo<AnimateObstacleHammer>& t);

private:
    engine::Vec3 startRotation{0};  // Euler angles of the start pose
};

} // namespace game

TOPPLE_ENUM(game::ObstacleDirection, LEFT, RIGHT)
