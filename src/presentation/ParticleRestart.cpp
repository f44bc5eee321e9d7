#include "src/presentation/ParticleRestart.h"

#include "engine/render/ParticleSystem.h"

#include <vector>

namespace game {

void RestartParticles(engine::SceneObject& object) {
    // Every splat restarts its effect (80 a frame at a crowd's impact): one list serves them all, since
    // restarting a particle system runs no game code that could come back here.
    static std::vector<engine::ParticleSystem*> effects;
    effects.clear();
    object.GetComponentsInTree(effects, /*includeInactive=*/true);
    for (engine::ParticleSystem* effect : effects) effect->SetTime(0);
}

} // namespace game
