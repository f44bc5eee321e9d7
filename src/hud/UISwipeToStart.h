// Starts the level when the finger has swiped far enough sideways within one of the one-second windows:
// the horizontal movement, in screen widths times `sensitivity`, summed back and forth alike, must pass
// `distanceToTrigger`. Touches over a canvas control, and frames with the settings panel open, count
// nothing. The alternative to TapToStart for scenes that start by swiping.
//   // content: { "type": "UISwipeToStart", "distanceToTrigger": 0.5, "sensitivity": 1 }
#pragma once

#include "engine/core/Component.h"

namespace game {

class UISwipeToStart : public engine::Component {
    TOPPLE_COMPONENT(UISwipeToStart)
public:
    static constexpr float kWindowSeconds = 1;
    static constexpr float kSceneStartGuard = 0.1f;

    float distanceToTrigger = 0;
    float sensitivity = 0;

    void OnStart() override;
    void OnFrame() override;

    float TotalDistanceInTime() const { return totalDistanceInTime; }

    static void Describe(engine::TypeInfo<UISwipeToStart>& t);

private:
    void ResetTimer();

    float totalDistanceInTime = 0;
    int screenWidth = 0;
};

} // namespace game
