// The world's particle step: a WorldSystem that simulates every active, enabled ParticleSystem in the
// animation step of the frame (after tweens, order 100), then runs the stop actions that fell due, once the
// stepping is over, so a deactivate, destroy or stop hook may change the world freely. Effects register
// themselves when enabled and leave when disabled; the system holds handles only.
//   auto& sim = world.System<engine::ParticleSimulation>();
//   sim.ForEach([&](const ParticleSystem& fx) { for (const Particle& p : fx.Particles()) Draw(p); });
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
    // The same without building a list (for the renderer's per-frame walk).
    template <class F> void ForEach(F&& f) const;
    int LiveParticleCount() const;

    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);

private:
    std::vector<Ref<ParticleSystem>> systems_;
};

} // namespace engine

#include "engine/render/ParticleSystem.h"

namespace engine {

template <class F>
void ParticleSimulation::ForEach(F&& f) const {
    for (const auto& r : systems_)
        if (const ParticleSystem* s = r.Get(); s && s->IsEnabledInTree()) f(*s);
}

} // namespace engine
