// Internal: one tween as the TweenManager keeps it. Values of every kind travel as Vec4 (a float in x, a
// Vec3 in xyz, a colour in rgba); the property says how to read and write them.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <functional>

namespace engine::detail {

enum class TweenProperty : uint8_t {
    Position, LocalPosition, PositionAxis, LocalPositionAxis, LocalScale, Turn, Custom,
};

struct TweenRecord {
    int id = 0;
    TweenProperty property = TweenProperty::Custom;
    int axis = 0;                 // PositionAxis / LocalPositionAxis: 0 x, 1 y, 2 z
    Space space = Space::Self;    // Turn
    Vec3 turnAxis{0, 1, 0};       // Turn
    Quat turnBase{1, 0, 0, 0};    // Turn: the rotation the angle is added to
    Ref<SceneObject> object;      // CancelAll matches this
    Ref<Object> owner;            // the tween ends silently once this is gone (when `owned`)
    bool owned = false;
    std::function<Vec4()> get;    // Custom
    std::function<void(Vec4)> set;
    Vec4 from{0}, to{0};
    bool fromGiven = false;
    float duration = 0;
    TweenOptions options;

    // Progress.
    bool begun = false;           // delay over, start read
    float delayLeft = 0;
    float cycleTime = 0;          // time into the current leg
    int legsDone = 0;             // a ping-pong cycle has two legs
    uint64_t bornFrame = 0;       // no time passes for a tween in the frame it was made
    bool alive = true;
};

} // namespace engine::detail
