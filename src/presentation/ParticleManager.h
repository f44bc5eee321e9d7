// Plays particle effects from fixed pools of ready copies, made at start, so no effect is created during
// play. An effect's id is its index in `particleEffectTemplates`; each call takes the copy that was used
// longest ago and restarts it, whether or not it has finished. The copies are children of the manager and
// live as long as the scene.
//   ParticleManager::Instance->CallEffect(0, guy.transform().Position());
//   ParticleManager::Instance->CallEffect(2, platformTop + engine::Vec3(0, 2, 0));
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/math/Types.h"

#include <deque>
#include <memory>
#include <vector>

namespace game {

class ParticleManager : public engine::Component {
    TOPPLE_COMPONENT(ParticleManager)
public:
    static inline engine::StaticRef<ParticleManager> Instance;
    std::vector<std::shared_ptr<engine::Template>> particleEffectTemplates;
    int poolSize = 3;

    void OnCreate() override;
    void OnStart() override;

    // An id without a template (or before start) is one error line and nothing plays.
    void CallEffect(int effectId, engine::Vec3 pos);
    // The same, and the copy is attached to `parent` keeping its world position.
    void CallEffect(int effectId, engine::Vec3 pos, engine::SceneObject* parent);

    const std::vector<std::deque<engine::Ref<engine::SceneObject>>>& Pools() const { return particleEffects; }

    static void Describe(engine::TypeInfo<ParticleManager>& t);

private:
    engine::SceneObject* MakeCopy(int effectId);
    engine::SceneObject* Play(int effectId, engine::Vec3 pos);

    std::vector<std::deque<engine::Ref<engine::SceneObject>>> particleEffects;
};

} // namespace game
