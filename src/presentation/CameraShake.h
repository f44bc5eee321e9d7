// Shakes the camera it sits on for a moment: a jolt that dies away, added on top of wherever the camera's
// steering puts it each frame and taken off again before the next, so the camera ends where it would have
// been. It runs on real time, so a shake during slow motion is felt at full speed.
//   CameraShake::Instance->Shake(0.35f, 0.5f);   // 0.35 m at first, gone after half a second
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Types.h"

namespace game {

class CameraShake : public engine::Component {
    TOPPLE_COMPONENT(CameraShake)
public:
    static inline engine::StaticRef<CameraShake> Instance;
    float frequency = 22;  // new offsets a second

    void OnCreate() override;
    void OnLateFrame() override;

    // A stronger shake replaces a weaker one still running; a weaker one leaves it be.
    void Shake(float amplitude, float seconds);
    bool Shaking() const { return left_ > 0; }
    engine::Vec3 Offset() const { return applied_; }

    static void Describe(engine::TypeInfo<CameraShake>& t);

private:
    engine::Random random_;
    engine::Vec3 applied_{0};
    engine::Vec3 target_{0};
    float amplitude_ = 0, seconds_ = 0, left_ = 0, sinceTarget_ = 0;
};

} // namespace game
