// Shows a timed routine: PeriodicProcess counts the frame times up to a one-second period, one frame at a
// time, and ends. Nothing starts it; a component that wants it starts it itself.
//   auto* examples = object.AddComponent<TimedRoutineExamples>();
//   examples->StartRoutine(examples->PeriodicProcess());
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class TimedRoutineExamples : public engine::Component {
    TOPPLE_COMPONENT(TimedRoutineExamples)
public:
    engine::Routine PeriodicProcess();

    static void Describe(engine::TypeInfo<TimedRoutineExamples>&) {}
};

} // namespace game
