/*
 * Turns its object a little on each frame by an angle scaled with the frame time.
 */
#include "src/gameplay/AnimateAlwaysRotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void AnimateAlwaysRotate::Describe(engine::TypeInfo<AnimateAlwaysRotate>& t) {
    t.Field("direction", &AnimateAlwaysRotate::direction).Field("rotateSpeed", &AnimateAlwaysRotate::rotateSpeed);
}

void AnimateAlwaysRotate::OnFrame() {
    // The direction is not normalized here, so its length scales the speed: {0, 2, 0} at 120 turns
    // 240 degrees a second.
    transform().Rotate(direction * rotateSpeed * engine::Time::DeltaTime(), engine::Space::Self);
}

TOPPLE_REGISTER_COMPONENT(AnimateAlwaysRotate)

} // namespace game
