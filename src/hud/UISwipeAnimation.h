// Swings a canvas element left and right forever by `xAmount` canvas units, `time` seconds each way: the
// finger of a swipe-to-start hint.
//   // content: { "type": "UISwipeAnimation", "xAmount": 300, "time": 0.8 }
#pragma once

#include "engine/core/Component.h"

namespace game {

class UISwipeAnimation : public engine::Component {
    TOPPLE_COMPONENT(UISwipeAnimation)
public:
    float xAmount = 0;
    float time = 0;

    void OnStart() override;

    static void Describe(engine::TypeInfo<UISwipeAnimation>& t);
};

} // namespace game
