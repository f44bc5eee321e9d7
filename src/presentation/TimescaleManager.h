// Slow motion: slides the engine's global time scale down to a slow value and back over a short ramp of
// real time, so the ramp is not slowed by the scale it sets. One per level scene; its two operations are
// bound to scene events and controls. The time scale is global and outlives the scene.
//   TimescaleManager::instance->SlowmoOn();    // ramps to slowTimeScale (the first time only)
//   TimescaleManager::instance->SlowmoOff();   // ramps back to normalTimescale
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"

namespace game {

class TimescaleManager : public engine::Component {
    TOPPLE_COMPONENT(TimescaleManager)
public:
    static constexpr float kRampSeconds = 0.05f;  // real seconds

    float slowTimeScale = 0.2f;
    float normalTimescale = 1;
    static inline engine::StaticRef<TimescaleManager> instance;

    void OnCreate() override;
    // Once SlowmoOn has run, later calls in the same scene do nothing, even after SlowmoOff.
    void SlowmoOn();
    void SlowmoOff();

    float CurrentTimeScale() const { return currentTimeScale; }
    bool SlowingDown() const { return slowingDown; }

    static void Describe(engine::TypeInfo<TimescaleManager>& t);

private:
    // Linear ramp from the value last set; its first step runs within the call that starts it.
    engine::Routine Slide(float target);

    float currentTimeScale = 1;
    bool slowingDown = false;
};

} // namespace game
