// Restarting the particle effects of an object from their first moment: used when a pooled effect copy is
// played again while it may still be playing.
//   RestartParticles(*copy);
#pragma once

#include "engine/core/SceneObject.h"

namespace game {

// Sets the playback time of every particle effect on the object and its children to 0.
void RestartParticles(engine::SceneObject& object);

} // namespace game
