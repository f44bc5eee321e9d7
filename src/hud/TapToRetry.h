// On the failure panel: a tap anywhere reloads the level, once 0.2 s have passed since the panel first
// showed (so the tap that lost the level does not also retry it). Taps come from GestureHandler::OnTap.
//   // on the failure panel: { "type": "TapToRetry" }
#pragma once

#include "engine/core/Component.h"

namespace game {

class TapToRetry : public engine::Component {
    TOPPLE_COMPONENT(TapToRetry)
public:
    static constexpr float kGuardSeconds = 0.2f;

    bool canBeClicked = false;

    void OnStart() override;
    void OnRemove() override;
    void Click();

    static void Describe(engine::TypeInfo<TapToRetry>& t);

private:
    void CanBeClicked();
};

} // namespace game
