/*
 * Finds the ground below a component and marks it with a stain, a sound and a particle effect. The
 * public splat calls choose the template list and effect, then meet in the last SplatWith, which
 * does the spawning. Splat and SplatEnemy get there through a ray cast that may find nothing,
 * while SplatOn brings a hit the caller already has.
 */
#include "src/gameplay/Splatter.h"
#include "src/presentation/GameSounds.h"

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/services/ObjectPool.h"
#include "src/presentation/ParticleManager.h"
#include "src/util/MiscUtil.h"

namespace game {

void Splatter::Describe(engine::TypeInfo<Splatter>& t) {
    t.Field("blueTemplate", &Splatter::blueTemplate)
        .Field("redTemplate", &Splatter::redTemplate)
        .Field("blueTemplates", &Splatter::blueTemplates)
        .Field("redTemplates", &Splatter::redTemplates)
        .Method("Splat", &Splatter::Splat)
        .Method("SplatEnemy", &Splatter::SplatEnemy);
}

void Splatter::Splat() { SplatWith(blueTemplates, 0, transform().Position()); }

void Splatter::SplatEnemy() { SplatWith(redTemplates, 1, transform().Position() - engine::Vec3(0, 0.3f, 0)); }

bool Splatter::FindGround(engine::Vec3 from, engine::RaycastHit& hit) { return FindGround(from, GroundMask(), hit); }

bool Splatter::FindGround(engine::Vec3 from, uint32_t groundMask, engine::RaycastHit& hit) {
    return engine::Physics::Raycast(from, {0, -1, 0}, kMaxDrop, groundMask, hit);
}

uint32_t Splatter::GroundMask() { return engine::Layers::GetMask({"Ground"}); }

engine::Quat Splatter::LyingFlat(float angle) {
    // The right-hand rotation applies first: tilt the forward axis down, then spin about the
    // vertical. In the other order a 90 degree spin would put forward along the x axis, where the
    // tilt no longer moves it, and the stain would stand upright.
    return engine::AngleAxis(angle, {0, 1, 0}) * engine::AngleAxis(90, {1, 0, 0});
}

void Splatter::SplatOn(const engine::RaycastHit& ground) {
    SplatWith(blueTemplates, 0, transform().Position(), ground);
}

void Splatter::SplatWith(const std::vector<std::shared_ptr<engine::Template>>& templates, int effectId,
                         engine::Vec3 effectPosition) {
    engine::RaycastHit hit;
    // The ray starts at the component, not at effectPosition, which for enemies lies 0.3 lower.
    if (!FindGround(transform().Position(), hit)) return;
    SplatWith(templates, effectId, effectPosition, hit);
}

void Splatter::SplatWith(const std::vector<std::shared_ptr<engine::Template>>& templates, int effectId,
                         engine::Vec3 effectPosition, const engine::RaycastHit& hit) {
    PlayCue(SoundCue::Splat, 0.7f);
    std::shared_ptr<engine::Template> stain = MiscUtil::ChooseRandomly(templates);
    const float angle = engine::DefaultRandom().Range(0.0f, 360.0f);
    // A null choice skips only the stain; the sound and the particle effect still play.
    if (stain) engine::ObjectPool::Current().Spawn(stain, hit.point, LyingFlat(angle));
    if (ParticleManager::Instance) ParticleManager::Instance->CallEffect(effectId, effectPosition);
}

TOPPLE_REGISTER_COMPONENT(Splatter)

} // namespace game
