// The grow-then-shrink life shared by every floating message: scale from 0 (or a share of the final
// scale) to the final scale, then, after a delay, to 0, destroying the object when the shrink completes.
// Used by MessageUI, MessageWorld, CanvasMessageText and WorldPosCanvasText; the object owns its tweens.
//   PopInAndOut(obj, {.from = engine::Vec3(0), .to = engine::Vec3(1), .growTime = 0.3f, .shrinkDelay = 0.7f, .shrinkTime = 0.2f});
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/tween/Ease.h"

namespace game {

struct PopSettings {
    engine::Vec3 from{0};
    engine::Vec3 to{1};
    float growTime = 0.3f;
    engine::Ease growEase = engine::kDefaultEase;
    float shrinkDelay = 0.7f;   // from now; not positive: the shrink starts at once
    float shrinkTime = 0.2f;
};

// Sets the scale to `from` and starts both tweens; returns the shrink tween's id.
int PopInAndOut(engine::SceneObject& object, const PopSettings& settings);

} // namespace game
