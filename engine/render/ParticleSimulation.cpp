/*
 * Steps the enabled effects through a list of handles that the effects join and leave themselves.
 * A frame has two passes: first each effect simulates and those that have just ended are
 * collected, then their stop actions run.
 */
#include "engine/render/ParticleSimulation.h"

#include "engine/render/ParticleSystem.h"

#include <algorithm>

namespace engine {

ParticleSimulation::ParticleSimulation(World&) {}

void ParticleSimulation::Register(ParticleSystem& system) {
    // A second entry would step the effect twice a frame.
    for (const auto& r : systems_)
        if (r.Get() == &system) return;
    systems_.emplace_back(&system);
}

void ParticleSimulation::Unregister(ParticleSystem& system) {
    std::erase_if(systems_, [&](const Ref<ParticleSystem>& r) { return r.Get() == &system; });
}

void ParticleSimulation::Animate(float dt, float realDt) {
    // Stepping touches only the effects themselves; stop actions may (de)activate or destroy objects and so
    // change this list, so they wait until every effect has stepped.
    std::vector<Ref<ParticleSystem>> stopped;
    for (size_t i = 0; i < systems_.size(); ++i) {
        ParticleSystem* s = systems_[i].Get();
        if (!s || !s->IsEnabledInTree()) continue;
        if (s->Simulate(s->unscaledTime ? realDt : dt)) stopped.emplace_back(s);
    }
    // Handles of destroyed effects read as null. They are dropped only now, since erasing during
    // the walk would shift the indices.
    std::erase_if(systems_, [](const Ref<ParticleSystem>& r) { return !r; });
    for (auto& s : stopped)
        if (s) s->RunStopAction();
}

std::vector<ParticleSystem*> ParticleSimulation::Systems() const {
    std::vector<ParticleSystem*> out;
    for (const auto& r : systems_)
        if (ParticleSystem* s = r.Get(); s && s->IsEnabledInTree()) out.push_back(s);
    return out;
}

int ParticleSimulation::LiveParticleCount() const {
    int n = 0;
    ForEach([&](const ParticleSystem& s) { n += s.ParticleCount(); });
    return n;
}

} // namespace engine
