// Spins its object at a constant rate about its own axes, every frame while enabled.
//   auto* r = obj.AddComponent<AnimateAlwaysRotate>();
//   r->direction = {0, 0, 1};  r->rotateSpeed = 90;   // a quarter turn a second about local z
#pragma once

#include "engine/core/Component.h"

namespace game {

class AnimateAlwaysRotate : public engine::Component {
    TOPPLE_COMPONENT(AnimateAlwaysRotate)
public:
    engine::Vec3 direction{0, 1, 0};  // rotation axis, as Euler-angle weights
    float rotateSpeed = 120;          // degrees per second

    void OnFrame() override;

    static void Describe(engine::TypeInfo<AnimateAlwaysRotate>& t);
};

} // namespace game
