// The boss's animation player: while enabled it swings the boss's arms back and forth about their local x
// axes, opposite each other, from the pose they had at start. The boss disables it when it dies, so the
// ragdoll's limbs are left to physics.
//   auto* idle = boss.AddComponent<BossIdleAnimation>();
//   idle->arms = {&armLeft, &armRight};  idle->amplitude = 25;  idle->period = 1.2f;
//   bossBehavior->animator = idle;
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace game {

class BossIdleAnimation : public engine::Component {
    TOPPLE_COMPONENT(BossIdleAnimation)
public:
    std::vector<engine::Ref<engine::SceneObject>> arms;  // swung in turn: even entries forward, odd back
    float amplitude = 25;                                // degrees either way
    float period = 1.2f;                                 // seconds of one swing there and back

    void OnStart() override;
    void OnFrame() override;

    static void Describe(engine::TypeInfo<BossIdleAnimation>& t);

private:
    std::vector<engine::Quat> restPoses;
    float phase = 0;  // seconds into the current swing
};

} // namespace game
