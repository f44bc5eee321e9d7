/*
 * Lends out pooled effect copies in rotation. The start hook builds one queue for each template; a
 * play takes the front copy, activates, rewinds and moves it, then puts it at the back, so the
 * front is the copy used longest ago. The queues hold references that can go empty, and a play
 * replaces such a copy when its turn comes.
 */
#include "src/presentation/ParticleManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "src/presentation/ParticleRestart.h"

namespace game {

void ParticleManager::OnCreate() { Instance = this; }

void ParticleManager::OnStart() {
    // A template entry that is empty still gets its queue, so ids stay equal to template indices.
    particleEffects.assign(particleEffectTemplates.size(), {});
    for (int id = 0; id < int(particleEffectTemplates.size()); ++id)
        for (int i = 0; i < poolSize; ++i)
            if (engine::SceneObject* copy = MakeCopy(id)) particleEffects[size_t(id)].push_back(copy);
}

engine::SceneObject* ParticleManager::MakeCopy(int effectId) {
    const auto& effect = particleEffectTemplates[size_t(effectId)];
    if (!effect || !effect->Root()) {
        engine::Log::Error("ParticleManager: effect " + std::to_string(effectId) + " has no template; fill every "
                           "entry of particleEffectTemplates");
        return nullptr;
    }
    engine::SceneObject* copy = world()->Instantiate(effect->Root(), &sceneObject());
    if (copy) copy->SetActive(false);
    return copy;
}

engine::SceneObject* ParticleManager::Play(int effectId, engine::Vec3 pos) {
    // The range tests come first because the last one indexes with effectId. Before the start hook
    // has run the outer list is empty, so every id fails here.
    if (effectId < 0 || effectId >= int(particleEffects.size()) || particleEffects[size_t(effectId)].empty()) {
        engine::Log::Error("ParticleManager: no effect " + std::to_string(effectId) + " to play (" +
                           std::to_string(particleEffects.size()) + " effect pools)");
        return nullptr;
    }
    auto& queue = particleEffects[size_t(effectId)];
    engine::Ref<engine::SceneObject> copy = queue.front();
    queue.pop_front();
    // A copy lent to a parent that has since been destroyed is gone; a fresh one keeps the pool full.
    if (!copy) copy = MakeCopy(effectId);
    if (!copy) return nullptr;
    copy->SetActive(true);
    RestartParticles(*copy);
    copy->transform().SetPosition(pos);
    // With poolSize 3, the fourth call for an effect gets the first call's copy again.
    queue.push_back(copy);
    return copy.Get();
}

void ParticleManager::CallEffect(int effectId, engine::Vec3 pos) { Play(effectId, pos); }

void ParticleManager::CallEffect(int effectId, engine::Vec3 pos, engine::SceneObject* parent) {
    // Play has already placed the copy, so attaching it afterwards keeps that world position.
    if (engine::SceneObject* copy = Play(effectId, pos)) copy->SetParent(parent, true);
}

void ParticleManager::Describe(engine::TypeInfo<ParticleManager>& t) {
    t.Field("particleEffectTemplates", &ParticleManager::particleEffectTemplates)
     .Field("poolSize", &ParticleManager::poolSize);
}

TOPPLE_REGISTER_COMPONENT(ParticleManager)

} // namespace game
