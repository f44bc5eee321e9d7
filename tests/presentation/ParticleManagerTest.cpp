// Effect pools: copies made at start, used in turn, and healed when a lent copy is lost.
#include "src/presentation/ParticleManager.h"

#include "engine/render/ParticleSystem.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Checks that effect copies are pooled per template, lent in rotation, restarted on reuse and
// rebuilt after loss. MakeManager gives a ParticleManager its templates and pool size and runs one
// frame, after which the pools are filled. CallEffect then takes an effect's index, a position and
// optionally a parent. The copy it has just used stands at the back of that effect's queue, which
// is where the tests look for it.
std::shared_ptr<engine::Template> MakeEffect(const std::string& name, bool withParticles = false) {
    auto t = std::make_shared<engine::Template>();
    t->name = name;
    t->root = engine::SceneObject::CreateDetached(name);
    if (withParticles) t->root->AddComponent<engine::ParticleSystem>()->duration = 2;
    return t;
}

struct Particles : ::testing::Test {
    test::TestWorld tw;
    ParticleManager* MakeManager(int effects, int poolSize, bool withParticles = false) {
        // The manager is built detached so that its templates and pool size are in place before
        // AddRoot brings it into the world; the pools are made from those two fields.
        auto o = engine::SceneObject::CreateDetached("Particles");
        auto* m = o->AddComponent<ParticleManager>();
        for (int i = 0; i < effects; ++i)
            m->particleEffectTemplates.push_back(MakeEffect("Effect " + std::to_string(i), withParticles));
        m->poolSize = poolSize;
        tw.world.AddRoot(std::move(o));
        tw.Frames(1);
        return m;
    }
};

} // namespace

TEST_F(Particles, OneQueueOfInactiveChildrenPerTemplate) {
    ParticleManager* m = MakeManager(3, 2);
    EXPECT_EQ(ParticleManager::Instance.Get(), m);
    ASSERT_EQ(m->Pools().size(), 3u);
    for (size_t id = 0; id < 3; ++id) {
        ASSERT_EQ(m->Pools()[id].size(), 2u);
        for (const auto& copy : m->Pools()[id]) {
            EXPECT_FALSE(copy->ownActive());
            EXPECT_EQ(copy->Parent(), &m->sceneObject());
            EXPECT_EQ(copy->name(), "Effect " + std::to_string(id));
        }
    }
}

TEST_F(Particles, TheFourthCallReusesTheOldestCopy) {
    ParticleManager* m = MakeManager(1, 3);
    std::vector<engine::SceneObject*> used;
    for (int i = 0; i < 4; ++i) {
        m->CallEffect(0, {float(i), 0, 0});
        // Reading the back after each call records the order of use. With three copies the calls
        // use copies 0, 1, 2 and then 0 again.
        used.push_back(m->Pools()[0].back().Get());
    }
    EXPECT_NE(used[0], used[1]);
    EXPECT_NE(used[1], used[2]);
    EXPECT_EQ(used[3], used[0]);
    EXPECT_TRUE(used[0]->ownActive());
    EXPECT_EQ(used[0]->transform().Position(), engine::Vec3(3, 0, 0));  // moved to the new call's place
    EXPECT_EQ(used[1]->transform().Position(), engine::Vec3(1, 0, 0));
}

TEST_F(Particles, AReusedCopyStillPlayingStartsItsEffectOver) {
    ParticleManager* m = MakeManager(1, 1, /*withParticles=*/true);
    m->CallEffect(0, {0, 0, 0});
    auto* effect = m->Pools()[0].back()->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(effect, nullptr);
    // Fifteen frames of 0.02 s make 0.3 s, well inside the effect's duration of 2, so the effect
    // is still playing when its copy is called again.
    tw.Frames(15, 0.02f);
    ASSERT_NEAR(effect->Time(), 0.3f, 0.03f);
    m->CallEffect(0, {1, 0, 0});  // the only copy, still active: activation alone would not replay it
    EXPECT_EQ(m->Pools()[0].back()->GetComponent<engine::ParticleSystem>(), effect);
    EXPECT_FLOAT_EQ(effect->Time(), 0);
}

TEST_F(Particles, AttachedCopyFollowsItsParentAndIsReplacedWhenLost) {
    ParticleManager* m = MakeManager(1, 2);
    auto& holder = tw.world.CreateObject("Holder");
    holder.transform().SetPosition({10, 0, 0});
    m->CallEffect(0, {12, 1, 0}, &holder);
    engine::SceneObject* lent = m->Pools()[0].back().Get();
    EXPECT_EQ(lent->Parent(), &holder);
    EXPECT_EQ(lent->transform().Position(), engine::Vec3(12, 1, 0));

    // The lent copy is a child of the holder and is destroyed with it, which leaves a dead entry
    // in the queue.
    tw.world.DestroyNow(&holder);
    m->CallEffect(0, {0, 0, 0});  // the other copy
    m->CallEffect(0, {5, 0, 0});  // the lost copy's turn: a fresh one
    engine::SceneObject* fresh = m->Pools()[0].back().Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Parent(), &m->sceneObject());
    EXPECT_EQ(fresh->transform().Position(), engine::Vec3(5, 0, 0));
    // The fresh copy takes the lost one's place, so the pool neither shrinks nor grows.
    EXPECT_EQ(m->Pools()[0].size(), 2u);
}

TEST_F(Particles, AnUnknownEffectIsOneError) {
    ParticleManager* m = MakeManager(1, 1);
    engine::LogCapture log;
    m->CallEffect(4, {0, 0, 0});
    // A negative index has to be caught as well as one past the end; each bad call logs its own
    // error, hence two.
    m->CallEffect(-1, {0, 0, 0});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}
