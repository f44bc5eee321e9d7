/*
 * Plays the closing effects of a level and owns the slow motion it starts. Play asks the
 * time-scale manager to slow down and schedules EndSlowMotion; slowed_ records that debt, so
 * either that call or OnRemove pays it back, once. The shake, stain and bursts each depend on
 * their own manager or on ground being found, while the sound and haptic come every time.
 */
#include "src/gameplay/FinalBlow.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/services/ObjectPool.h"
#include "src/gameplay/Splatter.h"
#include "src/presentation/CameraShake.h"
#include "src/presentation/Essentials.h"
#include "src/presentation/GameSounds.h"
#include "src/presentation/ParticleManager.h"
#include "src/presentation/TimescaleManager.h"

namespace game {

namespace {
constexpr int kGuySplatEffect = 0, kEnemySplatEffect = 1;
}

void FinalBlow::OnCreate() { instance = this; }

void FinalBlow::EndSlowMotion() {
    if (!slowed_) return;
    slowed_ = false;
    if (TimescaleManager* time = TimescaleManager::instance.Get()) time->SlowmoOff();
    else engine::Time::SetTimeScale(normalScale_);
}

void FinalBlow::OnRemove() {
    if (slowed_) engine::Time::SetTimeScale(normalScale_);
    slowed_ = false;
}

void FinalBlow::Play(engine::Vec3 at) {
    if (TimescaleManager* time = TimescaleManager::instance.Get()) {
        const bool wasSlowed = time->SlowingDown();
        time->SlowmoOn();
        // A slowdown already running belongs to whoever began it, so this blow schedules no end
        // for it; a second Play during the first adds none either.
        if (!wasSlowed && time->SlowingDown()) {
            slowed_ = true;
            // The copy lets the scale be restored without the manager. With slowSeconds 0.8 and a
            // slow scale of 0.25, the delay is 0.2 game seconds.
            normalScale_ = time->normalTimescale;
            // Delayed calls count scaled time: at the slow scale this many game seconds last `slowSeconds`.
            Invoke("EndSlowMotion", slowSeconds * time->slowTimeScale);
        }
    }
    if (CameraShake* camera = CameraShake::Instance.Get()) camera->Shake(shake, shakeSeconds);

    const engine::Vec3 above = at + engine::Vec3(0, 1, 0);
    engine::RaycastHit hit;
    if (Splatter::FindGround(above, hit)) {
        if (bigSplat) {
            const float angle = engine::DefaultRandom().Range(0.0f, 360.0f);
            engine::ObjectPool::Current().Spawn(bigSplat, hit.point, Splatter::LyingFlat(angle));
        }
        if (ParticleManager* effects = ParticleManager::Instance.Get()) {
            effects->CallEffect(kEnemySplatEffect, hit.point + engine::Vec3(0, 0.3f, 0));
            effects->CallEffect(kGuySplatEffect, above);
        }
    }
    PlayCue(SoundCue::Smash);
    Essentials::Vibrate(HapticTypes::HeavyImpact);
}

void FinalBlow::Describe(engine::TypeInfo<FinalBlow>& t) {
    t.Field("bigSplat", &FinalBlow::bigSplat)
     .Field("slowSeconds", &FinalBlow::slowSeconds)
     .Field("shake", &FinalBlow::shake)
     .Field("shakeSeconds", &FinalBlow::shakeSeconds)
     .Method("EndSlowMotion", &FinalBlow::EndSlowMotion);
}

TOPPLE_REGISTER_COMPONENT(FinalBlow)

} // namespace game
