// Pulses a canvas element's scale forever between beginScale and endScale times its laid-out scale,
// there and back over `period` seconds each way: "TAP TO START" and similar calls to action.
//   // content: { "type": "WavingText", "period": 0.6, "tweenType": "InOutSine", "beginScale": 0.9,
//   //            "endScale": 1.1 }
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

namespace game {

class WavingText : public engine::Component {
    TOPPLE_COMPONENT(WavingText)
public:
    float period = 0;
    engine::Ease tweenType = engine::Ease::Linear;
    float beginScale = 0;
    float endScale = 0;

    void OnStart() override;

    static void Describe(engine::TypeInfo<WavingText>& t);
};

} // namespace game
