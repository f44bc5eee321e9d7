// The five gestures a touch can be classified as. Each has its own event list on GestureHandler; no
// operation takes a value of this type, it names the gestures for logs and content.
//   GestureType g = GestureType::SWIPELEFT;
#pragma once

namespace game {

enum class GestureType {
    SWIPELEFT = 0,
    SWIPERIGHT = 1,
    SWIPEUP = 2,
    SWIPEDOWN = 3,
    TAP = 4,
};

} // namespace game

#include "engine/core/TypeInfo.h"
TOPPLE_ENUM(game::GestureType, SWIPELEFT, SWIPERIGHT, SWIPEUP, SWIPEDOWN, TAP)
