/*
 * Spawns a batch of pooled copies at start and schedules one delayed call that hands the live ones
 * back to the same pool.
 */
#include "src/examples/PoolingExample.h"

#include "engine/core/Log.h"
#include "engine/services/ObjectPool.h"

namespace game {

void PoolingExample::Describe(engine::TypeInfo<PoolingExample>& t) {
    t.Field("obj", &PoolingExample::obj).Field("count", &PoolingExample::count).Method("Clean", &PoolingExample::Clean);
}

void PoolingExample::OnStart() {
    // A count of 0 without a template is no error: the other branch runs and its loop spawns
    // nothing.
    if (!obj && count > 0) {
        engine::Log::Error("PoolingExample on \"" + sceneObject().name() +
                           "\" has no template in obj; set one to see its copies spawned and recycled");
    } else {
        engine::ObjectPool& pool = engine::ObjectPool::Current();
        for (int i = 0; i < count; ++i) pool.Spawn(obj, {0, 0, 0}, engine::kIdentity);
    }
    // The string must stay the same as the method name registered in Describe.
    Invoke("Clean", kCleanDelay);
}

void PoolingExample::Clean() {
    engine::ObjectPool& pool = engine::ObjectPool::Current();
    for (engine::SceneObject* copy : pool.LiveCopies(obj)) pool.Recycle(copy);
}

TOPPLE_REGISTER_COMPONENT(PoolingExample)

} // namespace game
