#include "src/presentation/ParticleRestart.h"

#include "engine/render/ParticleSystem.h"

namespace game {

void RestartParticles(engine::SceneObject& object) {
    for (engine::ParticleSystem* effect : object.GetComponentsInTree<engine::ParticleSystem>(true))
        effect->SetTime(0);
}

} // namespace game
