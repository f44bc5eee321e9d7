/*
 * Turns the arms about x by one shared sine wave, whose phase wraps at each period. The offset is
 * composed on the rotations stored by OnStart, not on the last frame's, so no drift builds up.
 */
#include "src/gameplay/BossIdleAnimation.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Rotation.h"

#include <cmath>
#include <numbers>

namespace game {

void BossIdleAnimation::Describe(engine::TypeInfo<BossIdleAnimation>& t) {
    t.Field("arms", &BossIdleAnimation::arms)
        .Field("amplitude", &BossIdleAnimation::amplitude)
        .Field("period", &BossIdleAnimation::period);
}

void BossIdleAnimation::OnStart() {
    restPoses.clear();
    // A null arm still gets an entry, so both lists keep the same indexes.
    for (auto& arm : arms) restPoses.push_back(arm ? arm->transform().LocalRotation() : engine::kIdentity);
}

void BossIdleAnimation::OnFrame() {
    if (period <= 0) return;
    phase = std::fmod(phase + engine::Time::DeltaTime(), period);
    // With amplitude 25 and period 1.2, phase 0.3 gives a sine of 1: arm 0 turns by 25 degrees,
    // arm 1 by -25.
    const float swing = amplitude * std::sin(2 * std::numbers::pi_v<float> * phase / period);
    for (size_t i = 0; i < arms.size() && i < restPoses.size(); ++i) {
        if (!arms[i]) continue;
        const float angle = i % 2 == 0 ? swing : -swing;
        arms[i]->transform().SetLocalRotation(restPoses[i] * engine::AngleAxis(angle, {1, 0, 0}));
    }
}

TOPPLE_REGISTER_COMPONENT(BossIdleAnimation)

} // namespace game
