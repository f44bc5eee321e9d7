// Returns a pooled object to the object pool when its particle effect has finished (or when an animation
// event or delayed call names "Die"), so spawned effects and stains are reused instead of destroyed.
// The object must have been spawned through engine::ObjectPool; the pool is what takes it back.
//   // on an effect template: { "type": "PooledObject", "isParticle": true } beside its ParticleSystem
//   engine::ObjectPool::Current().Spawn(effectTemplate, position, engine::kIdentity);
#pragma once

#include "engine/core/Component.h"

namespace game {

class PooledObject : public engine::Component {
    TOPPLE_COMPONENT(PooledObject)
public:
    bool isParticle = false;

    void OnStart() override;
    void OnParticlesStopped() override;

    static void Describe(engine::TypeInfo<PooledObject>& t);

private:
    void Die();
};

} // namespace game
