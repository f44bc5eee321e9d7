// Every event list of the touch and gesture handlers at once. The lists are static and outlive any world, so
// a test or a tool that builds world after world in one process empties them between worlds.
//   game::ClearInputEventLists();
#pragma once

#include "src/input/GestureHandler.h"
#include "src/input/InputHandler.h"

namespace game {

inline void ClearInputEventLists() {
    InputHandler::OnMove.Clear();
    InputHandler::OnIdle.Clear();
    InputHandler::OnStart.Clear();
    InputHandler::OnHold.Clear();
    InputHandler::OnRelease.Clear();
    GestureHandler::OnSwipeLeft.Clear();
    GestureHandler::OnSwipeRight.Clear();
    GestureHandler::OnSwipeUp.Clear();
    GestureHandler::OnSwipeDown.Clear();
    GestureHandler::OnTap.Clear();
}

} // namespace game
