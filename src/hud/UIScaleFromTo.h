// Scales a canvas element from `from` to `to` each time it is enabled (with `toOriginalSize`, to the
// scale it was laid out with): a pop-in for panels, badges and buttons.
//   // content: { "type": "UIScaleFromTo", "from": [0, 0, 0], "toOriginalSize": true, "time": 0.3,
//   //            "easeType": "OutBack" }
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/tween/Ease.h"

namespace game {

class UIScaleFromTo : public engine::Component {
    TOPPLE_COMPONENT(UIScaleFromTo)
public:
    engine::Vec3 from{0, 0, 0};
    engine::Vec3 to{0, 0, 0};
    bool toOriginalSize = false;
    float time = 0;
    float delay = 0;
    engine::Ease easeType = engine::Ease::Linear;

    void OnEnable() override;

    static void Describe(engine::TypeInfo<UIScaleFromTo>& t);
};

} // namespace game
