// Fades a canvas group out each time it is enabled, after a delay, then deactivates its own object: a
// panel or hint that shows briefly and goes away. Enabling it again shows it and starts over.
//   // content: { "type": "UIFadeOut", "canvasGroup": "@Hint", "time": 0.5, "delay": 0 }
//   hint.SetActive(true);   // fully visible, fades over `time` after `delay`, then inactive
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class UIFadeOut : public engine::Component {
    TOPPLE_COMPONENT(UIFadeOut)
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float time = 1;
    float delay = 1;

    void OnEnable() override;

    static void Describe(engine::TypeInfo<UIFadeOut>& t);

private:
    void Completed();
    int tweenId = 0;
};

} // namespace game
