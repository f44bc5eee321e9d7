// The five touch states the input handler steps through once per frame, in the order a touch lives them.
// Owned by InputHandler, which keeps the current one; nobody else changes it.
//   InputState s = InputState::NULL_;      // before the first touch of a scene
//   if (s == InputState::HOLD) KeepFiring();
#pragma once

namespace game {

// NULL is a macro in C++, so the first value is spelled NULL_; content and logs read it as "NULL".
enum class InputState {
    NULL_ = 0,    // no touch seen since the start hook
    STARTED = 1,  // first frame of a touch
    HOLD = 2,     // later frames of the same touch
    RELEASE = 3,  // first frame without a touch after it
    IDLE = 4,     // later frames without a touch
};

} // namespace game

#include "engine/core/TypeInfo.h"
TOPPLE_ENUM(game::InputState, NULL_, STARTED, HOLD, RELEASE, IDLE)
