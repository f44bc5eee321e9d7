// Moves its object along a circle around a target object, turning it with the same rotation, every frame
// while enabled (enemies circling a platform). FindTarget() picks the nearest platform within 10 as the
// target. The level flow disables this component on enemies it turns into guys.
//   auto* r = enemy.AddComponent<AnimateAlwaysRotateAround>();
//   r->target = &platform;   r->rotateSpeed = 60;
//   r->FindTarget();         // or let it find the nearest platform
#pragma once

#include "engine/core/Component.h"

namespace game {

class AnimateAlwaysRotateAround : public engine::Component {
    TOPPLE_COMPONENT(AnimateAlwaysRotateAround)
public:
    engine::Vec3 direction{0, 1, 0};           // world axis of the circle
    float rotateSpeed = 120;                   // degrees per second
    engine::Ref<engine::SceneObject> target;   // the object circled

    static constexpr float kSearchRadius = 10;

    void OnFrame() override;
    void FindTarget();

    static void Describe(engine::TypeInfo<AnimateAlwaysRotateAround>& t);

private:
    void SetTarget();
};

} // namespace game
