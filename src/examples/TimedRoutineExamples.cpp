#include "src/examples/TimedRoutineExamples.h"

#include "engine/core/Time.h"

namespace game {

engine::Routine TimedRoutineExamples::PeriodicProcess() {
    float counter = 0;
    const float period = 1;
    // Frame by frame rather than one WaitSeconds, so work could be done on each frame of the period.
    while (counter < period) {
        counter += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
}

TOPPLE_REGISTER_COMPONENT(TimedRoutineExamples)

} // namespace game
