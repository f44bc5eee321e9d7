// Enables the button of its element `time` seconds after the element starts, so a tap in the first moments
// of a panel (the success panel's continue button) does nothing. The button is disabled in the scene.
//   // content: { "type": "UIButtonDelay", "time": 1.0 } beside a Button with "enabled": false
#pragma once

#include "engine/core/Component.h"

namespace game {

class UIButtonDelay : public engine::Component {
    TOPPLE_COMPONENT(UIButtonDelay)
public:
    float time = 0;

    void OnStart() override;

    static void Describe(engine::TypeInfo<UIButtonDelay>& t);

private:
    void Activate();
};

} // namespace game
