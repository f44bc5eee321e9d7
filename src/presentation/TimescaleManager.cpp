/*
 * Ramps the global time scale by a routine that takes one step a frame. Both operations stop this
 * component's running routines before starting a new one, so two ramps never write the scale in
 * turns, and a reversed ramp begins at the value already reached.
 */
#include "src/presentation/TimescaleManager.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace game {

void TimescaleManager::OnCreate() { instance = this; }

void TimescaleManager::SlowmoOn() {
    if (slowingDown) return;
    slowingDown = true;
    StopAllRoutines();
    StartRoutine(Slide(slowTimeScale));
}

void TimescaleManager::SlowmoOff() {
    StopAllRoutines();
    StartRoutine(Slide(normalTimescale));
}

engine::Routine TimescaleManager::Slide(float target) {
    const float period = kRampSeconds;
    float elapsed = 0;
    const float start = currentTimeScale;
    while (elapsed < period) {
        elapsed += engine::Time::UnscaledDeltaTime();
        // The cap stops a long frame from overshooting: from 1 to 0.2, 0.02 s gives 0.68, and 0.05
        // s or more gives 0.2.
        const float value = start + (target - start) * std::min(elapsed / period, 1.0f);
        currentTimeScale = value;
        engine::Time::SetTimeScale(value);
        co_await engine::NextFrame{};
    }
    currentTimeScale = target;
}

void TimescaleManager::Describe(engine::TypeInfo<TimescaleManager>& t) {
    t.Field("slowTimeScale", &TimescaleManager::slowTimeScale)
     .Field("normalTimescale", &TimescaleManager::normalTimescale)
     .Method("SlowmoOn", &TimescaleManager::SlowmoOn)
     .Method("SlowmoOff", &TimescaleManager::SlowmoOff);
}

TOPPLE_REGISTER_COMPONENT(TimescaleManager)

} // namespace game
