/*
 * Has the particle system report its end through a callback, and answers that callback by
 * recycling the object.
 */
#include "src/presentation/PooledObject.h"

#include "engine/render/ParticleSystem.h"
#include "engine/services/ObjectPool.h"

namespace game {

void PooledObject::OnStart() {
    if (!isParticle) return;
    if (auto* effect = GetComponent<engine::ParticleSystem>()) effect->stopAction = engine::ParticleStopAction::Callback;
}

void PooledObject::OnParticlesStopped() { Die(); }

void PooledObject::Die() { engine::ObjectPool::Current().Recycle(&sceneObject()); }

void PooledObject::Describe(engine::TypeInfo<PooledObject>& t) {
    // Registering Die by name lets events and delayed calls reach it although it is private.
    t.Field("isParticle", &PooledObject::isParticle).Method("Die", &PooledObject::Die);
}

TOPPLE_REGISTER_COMPONENT(PooledObject)

} // namespace game
