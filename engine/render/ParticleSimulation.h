// The world's particle step: a WorldSystem that simulates every active, enabled ParticleSystem in the
// animation step of the frame (after tweens, order 100), then runs the stop actions that fell due, once the
// stepping is over, so a deactivate, destroy or stop hook may change the world freely. Effects register
// themselves when enabled and leave when disabled; the system holds handles only.
//   auto& sim = world.System<engine::ParticleSimulation>();
//   for (ParticleSystem* fx : sim.Systems()) for (const Particle& p : fx->Particles()) Draw(p);
#pragma once

#include "engine/core/World.h"

#include <vector>

namespace engine {

class ParticleSystem;

class ParticleSimulation final : public WorldSystem {
public:
    explicit ParticleSimulation(World& world);

    int Order() const override { return 100; }
    void Animate(float dt, float realDt) override;

    // Effects that are active and enabled, in the order they were enabled; valid for this frame.
    std::vector<ParticleSystem*> Systems() const;
    int LiveParticleCount() const;

    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);

private:
    World& world_;
    std::vector<Ref<ParticleSystem>> systems_;
};

} // namespace engine
