#include "src/presentation/CameraShake.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace game {

void CameraShake::OnCreate() { Instance = this; }

void CameraShake::Shake(float amplitude, float seconds) {
    if (seconds <= 0 || amplitude <= 0) return;
    const float current = left_ > 0 ? amplitude_ * left_ / seconds_ : 0;
    if (amplitude < current) return;
    amplitude_ = amplitude;
    seconds_ = left_ = seconds;
    sinceTarget_ = 1;  // a fresh offset at once
}

void CameraShake::OnLateFrame() {
    engine::Transform& t = transform();
    // Off with last frame's jolt first: the steering moved the camera from where the jolt had put it.
    t.SetPosition(t.Position() - applied_);
    applied_ = engine::Vec3(0);
    if (left_ <= 0) return;
    const float dt = engine::Time::UnscaledDeltaTime();
    left_ = std::max(0.0f, left_ - dt);
    sinceTarget_ += dt * frequency;
    if (sinceTarget_ >= 1) {
        sinceTarget_ = 0;
        target_ = random_.InsideUnitSphere();
    }
    const float fade = left_ / seconds_;
    applied_ = target_ * (amplitude_ * fade * fade);
    t.SetPosition(t.Position() + applied_);
}

void CameraShake::Describe(engine::TypeInfo<CameraShake>& t) {
    t.Field("frequency", &CameraShake::frequency);
}

TOPPLE_REGISTER_COMPONENT(CameraShake)

} // namespace game
