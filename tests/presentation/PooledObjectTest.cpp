// Pooled effects go back to the object pool when their particles are done.
#include "src/presentation/PooledObject.h"

#include "engine/render/ParticleSystem.h"
#include "engine/services/ObjectPool.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Checks when a spawned effect returns to the object pool. Burst builds a template whose particles
// live 0.3 s and whose PooledObject either watches the particle system or does not. With the flag
// set the copy is recycled once the particles are gone; without it the copy stays out until "Die"
// is called.
std::shared_ptr<engine::Template> Burst(bool isParticle) {
    auto t = std::make_shared<engine::Template>();
    t->root = engine::SceneObject::CreateDetached("Burst");
    auto* fx = t->root->AddComponent<engine::ParticleSystem>();
    fx->duration = 0.2f;
    fx->rateOverTime = 0;
    fx->bursts = {{0, 5}};
    fx->startLifetime = {0.3f, 0.3f};
    t->root->AddComponent<PooledObject>()->isParticle = isParticle;
    return t;
}

} // namespace

TEST(PooledObject, AFinishedEffectIsRecycled) {
    test::TestWorld tw;
    auto effect = Burst(true);
    auto& pool = engine::ObjectPool::Current();
    engine::SceneObject* copy = pool.Spawn(effect, {1, 0, 0}, engine::kIdentity);
    tw.Seconds(0.2f);
    // The duration of 0.2 s is over but the particles live for 0.3 s, so the copy must not be
    // recycled yet.
    EXPECT_EQ(pool.LiveCopies(effect).size(), 1u);
    tw.Seconds(0.5f);  // the burst's particles have lived their 0.3 s
    EXPECT_TRUE(pool.LiveCopies(effect).empty());
    EXPECT_FALSE(copy->ownActive());
    EXPECT_EQ(pool.Spawn(effect, {2, 0, 0}, engine::kIdentity), copy);  // and reused
}

TEST(PooledObject, WithoutTheParticleFlagTheEffectStaysOut) {
    test::TestWorld tw;
    auto effect = Burst(false);
    auto& pool = engine::ObjectPool::Current();
    engine::SceneObject* copy = pool.Spawn(effect, {0, 0, 0}, engine::kIdentity);
    // One second is far beyond the particles' life, so only the cleared flag can be keeping the
    // copy out.
    tw.Seconds(1);
    EXPECT_EQ(pool.LiveCopies(effect).size(), 1u);
    copy->GetComponent<PooledObject>()->CallMethod("Die");  // an animation event's way back
    EXPECT_TRUE(pool.LiveCopies(effect).empty());
}
