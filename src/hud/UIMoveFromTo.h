// Slides a canvas element's anchored position from `from` to `to` each time it is enabled (with
// `toOriginalPoint`, to where it was laid out), and moves a flying icon from a screen point to a world
// position (MoveTransform, used by the currency HUD). Values are set per element in the scene.
//   move->from = {0, -1200, 0}; move->toOriginalPoint = true;   // slides in from below on enable
//   icon->from = screenPoint; icon->to = counter.Position(); icon->MoveTransform();
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/tween/Ease.h"

namespace game {

class UIMoveFromTo : public engine::Component {
    TOPPLE_COMPONENT(UIMoveFromTo)
public:
    engine::Vec3 from{0, 0, 0};
    engine::Vec3 to{0, 0, 0};
    bool toOriginalPoint = false;
    float time = 0;
    float delay = 0;
    engine::Ease easeType = engine::Ease::Linear;

    void OnEnable() override;

    void Move();
    // `from` in screen pixels, scaled to canvas units of the reference width; `to` is a world position.
    void MoveTransform();

    static void Describe(engine::TypeInfo<UIMoveFromTo>& t);
};

} // namespace game
