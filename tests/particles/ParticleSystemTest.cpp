// Particle effects: emission, playback time, life of a particle, emission shapes and the stop actions.
#include "tests/support/TestWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/math/Rotation.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/ObjectPool.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

constexpr float kDt = 0.125f;

class StopListener : public Component {
    TOPPLE_COMPONENT(StopListener)
public:
    static void Describe(TypeInfo<StopListener>&) {}
    int stops = 0;
    void OnParticlesStopped() override { ++stops; }
};
TOPPLE_REGISTER_COMPONENT(StopListener)

// Hands its object back to the pool when its effect ends, as pooled effects do.
class ReturnsToPool : public Component {
    TOPPLE_COMPONENT(ReturnsToPool)
public:
    static void Describe(TypeInfo<ReturnsToPool>&) {}
    void OnParticlesStopped() override { ObjectPool::Current().Recycle(&sceneObject()); }
};
TOPPLE_REGISTER_COMPONENT(ReturnsToPool)

struct ParticleFixture : ::testing::Test {
    test::TestWorld tw;
    SceneObject& obj = tw.world.CreateObject("Effect");
    // A one-shot burst of 20 particles living 0.5 s, in a one-second cycle, no steady rate.
    ParticleSystem* fx = MakeBurst(obj);

    static ParticleSystem* MakeBurst(SceneObject& o) {
        auto* p = o.AddComponent<ParticleSystem>();
        p->rateOverTime = 0;
        p->bursts = {{0, 20}};
        p->startLifetime = {0.5f, 0.5f};
        p->duration = 1;
        return p;
    }
    void Run(float seconds) { tw.Frames(int(seconds / kDt + 0.5f), kDt); }
};

TEST_F(ParticleFixture, PlaysOnActivationAndBurstsAtTimeZero) {
    EXPECT_TRUE(fx->IsPlaying());  // playOnAwake: playing from its activation
    tw.world.RunFrame(kDt);
    EXPECT_EQ(fx->ParticleCount(), 20);
    Run(0.5f);
    EXPECT_EQ(fx->ParticleCount(), 0);  // their lives are over
    EXPECT_TRUE(fx->IsAlive());         // the cycle is not
    Run(0.5f);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_FALSE(fx->IsAlive());

    obj.SetActive(false);
    obj.SetActive(true);  // activated again: plays again
    tw.world.RunFrame(kDt);
    EXPECT_EQ(fx->ParticleCount(), 20);
    obj.SetActive(false);  // deactivation stops it and clears its particles
    EXPECT_EQ(fx->ParticleCount(), 0);
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(ParticleFixture, SettingTheTimeToZeroStartsOver) {
    tw.world.RunFrame(kDt);
    Run(0.25f);
    fx->SetTime(0);  // still playing: starts over, the burst fires again, the particles in flight live on
    EXPECT_EQ(fx->Time(), 0);
    tw.world.RunFrame(kDt);
    EXPECT_EQ(fx->ParticleCount(), 40);
    Run(2);
    EXPECT_FALSE(fx->IsAlive());
    fx->SetTime(0);  // a finished effect plays again
    EXPECT_TRUE(fx->IsPlaying());
    tw.world.RunFrame(kDt);
    EXPECT_EQ(fx->ParticleCount(), 20);
    fx->SetTime(0.75f);  // a jump forward emits nothing for the skipped time
    EXPECT_FLOAT_EQ(fx->Time(), 0.75f);
}

TEST_F(ParticleFixture, RateAndBurstsFollowTheCycle) {
    fx->bursts = {{0, 3}, {0.5f, 5}};
    fx->rateOverTime = 8;
    fx->startLifetime = {10, 10};
    fx->looping = true;
    fx->Play();
    Run(0.25f);
    EXPECT_EQ(fx->ParticleCount(), 3 + 2);
    Run(0.5f);
    EXPECT_EQ(fx->ParticleCount(), 3 + 5 + 6);
    Run(0.5f);  // into the second cycle: its time-zero burst fires
    EXPECT_EQ(fx->ParticleCount(), 3 + 5 + 10 + 3);
    EXPECT_NEAR(fx->Time(), 0.25f, 1e-5f);
    EXPECT_TRUE(fx->IsPlaying());
}

TEST_F(ParticleFixture, LiveParticlesAreCappedWithoutReallocating) {
    fx->maxParticles = 30;
    fx->bursts = {{0, 50}};
    fx->Play();
    tw.world.RunFrame(kDt);
    EXPECT_EQ(fx->ParticleCount(), 30);
    EXPECT_EQ(tw.world.System<ParticleSimulation>().LiveParticleCount(), 30);
    const Particle* storage = fx->Particles().data();
    fx->bursts = {{0, 25}};
    fx->startLifetime = {0.1f, 0.3f};
    for (int i = 0; i < 20; ++i) {
        fx->SetTime(0);
        tw.world.RunFrame(kDt);
        EXPECT_LE(fx->ParticleCount(), 30);
        EXPECT_EQ(fx->Particles().data(), storage);  // emission reuses the room reserved at play
    }
}

TEST_F(ParticleFixture, ParticlesMoveFallAndChangeOverTheirLife) {
    fx->bursts = {{0, 1}};
    fx->startSpeed = {0, 0};
    fx->startLifetime = {1, 1};
    fx->startSize = {2, 2};
    fx->gravityModifier = 1;
    fx->sizeOverLife = {1, 0};
    fx->startColor = fx->startColor2 = Color(1, 0.5f, 0, 1);
    fx->colorOverLife = {{{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}}};
    fx->radius = 0;
    obj.transform().SetPosition({0, 10, 0});
    fx->Play();
    tw.world.RunFrame(kDt);  // emitted
    Run(0.5f);
    ASSERT_EQ(fx->ParticleCount(), 1);
    const Particle& p = fx->Particles()[0];
    EXPECT_NEAR(p.age, 0.5f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(p.position.y, 10 - 0.5f * 9.81f * 0.25f, 0.35f);  // stepped in frames, close to the exact fall
    EXPECT_LT(p.position.y, 10 - 0.9f);
    EXPECT_NEAR(p.size, 1, 1e-4f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
}

TEST_F(ParticleFixture, ShapesEmitWhereAndWhichWayTheySay) {
    // The effect points up: its forward (+z) is turned onto world +y.
    obj.transform().SetPosition({5, 0, 0});
    obj.transform().SetRotation(Euler({-90, 0, 0}));
    Vec3 up = obj.transform().Forward();
    ASSERT_NEAR(up.y, 1, 1e-5f);
    // How far each direction may lean from up (the cosine, `along`), and the spread a hundred draws must show.
    struct Case {
        EmitShape shape;
        const char* name;
        bool flatBase;       // born in the plane through the emitter across its forward
        float minAlong, maxAlong;
        float lowestAtMost, highestAtLeast;
    };
    const float cos30 = std::cos(glm::radians(30.0f));
    const Case cases[] = {
        {EmitShape::Sphere, "sphere", false, -1, 1, -0.5f, 0.9f},
        {EmitShape::Hemisphere, "hemisphere", false, 0, 1, 0.3f, 0.9f},
        {EmitShape::Cone, "cone", true, cos30, 1, 0.95f, 0.99f},
        {EmitShape::Disc, "disc", true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx->Clear();
        fx->shape = c.shape;
        fx->radius = 2;
        fx->angle = 30;
        fx->startSpeed = {1, 1};
        fx->bursts = {{0, 100}};
        fx->Play();
        tw.world.RunFrame(kDt);
        ASSERT_EQ(fx->ParticleCount(), 100);
        float lowest = 1, highest = -1;
        for (const Particle& p : fx->Particles()) {
            Vec3 dir = glm::normalize(p.velocity);
            Vec3 offset = p.position - Vec3(5, 0, 0);  // emitted this frame: not moved yet
            EXPECT_LE(glm::length(offset), 2.0f + 1e-4f);
            if (c.flatBase) {
                EXPECT_NEAR(glm::dot(offset, up), 0, 1e-4f);
            }
            float along = glm::dot(dir, up);
            EXPECT_GE(along, c.minAlong - 1e-4f);
            EXPECT_LE(along, c.maxAlong + 1e-4f);
            lowest = std::min(lowest, along);
            highest = std::max(highest, along);
            if (c.shape == EmitShape::Disc && glm::length(offset) > 1e-3f) {
                EXPECT_GT(glm::dot(dir, glm::normalize(offset)), 0.999f);  // straight out from the centre
            }
        }
        EXPECT_LE(lowest, c.lowestAtMost + 1e-4f);
        EXPECT_GE(highest, c.highestAtLeast - 1e-4f);
    }
}

TEST_F(ParticleFixture, TheStopCallbackReachesEveryComponentOnce) {
    auto* a = obj.AddComponent<StopListener>();
    auto* b = obj.AddComponent<StopListener>();
    b->SetEnabled(false);  // events reach disabled components too
    fx->stopAction = ParticleStopAction::Callback;
    fx->Play();
    Run(0.875f);
    EXPECT_EQ(a->stops, 0);  // the cycle still runs
    Run(0.25f);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->stops, 1);
    Run(2);
    EXPECT_EQ(a->stops, 1);
    fx->SetTime(0);  // played again: stops again
    Run(1.25f);
    EXPECT_EQ(a->stops, 2);
}

TEST_F(ParticleFixture, StopWaitsForTheLastParticle) {
    auto* l = obj.AddComponent<StopListener>();
    fx->stopAction = ParticleStopAction::Callback;
    fx->looping = true;
    fx->Play();
    Run(0.25f);
    fx->Stop();
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_TRUE(fx->IsAlive());
    Run(0.125f);
    EXPECT_EQ(l->stops, 0);
    Run(0.25f);
    EXPECT_EQ(l->stops, 1);
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(ParticleFixture, DeactivateAndDestroyStopActions) {
    auto& other = tw.world.CreateObject("Doomed");
    auto* doomed = MakeBurst(other);
    doomed->stopAction = ParticleStopAction::Destroy;
    fx->stopAction = ParticleStopAction::Deactivate;
    Run(1.25f);
    EXPECT_FALSE(obj.ownActive());
    EXPECT_EQ(tw.world.Find("Doomed"), nullptr);
    EXPECT_EQ(tw.world.ObjectCount(), 1u);
    EXPECT_TRUE(tw.world.System<ParticleSimulation>().Systems().empty());
}

TEST(PooledParticles, AnEffectThatEndsGoesBackToThePool) {
    test::TestWorld tw;
    auto splash = std::make_shared<Template>();
    splash->root = SceneObject::CreateDetached("Splash");
    auto* fx = ParticleFixture::MakeBurst(*splash->root);
    fx->stopAction = ParticleStopAction::Callback;
    splash->root->AddComponent<ReturnsToPool>();
    auto& pool = tw.world.System<ObjectPool>();

    SceneObject* a = pool.Spawn(splash, {0, 0, 0}, kIdentity);
    tw.Frames(10, kDt);
    EXPECT_FALSE(a->ownActive());  // ended and recycled itself
    EXPECT_TRUE(pool.LiveCopies(splash).empty());
    SceneObject* b = pool.Spawn(splash, {3, 0, 0}, kIdentity);
    EXPECT_EQ(b, a);
    tw.Frames(1, kDt);
    auto* again = b->GetComponent<ParticleSystem>();
    EXPECT_EQ(again->ParticleCount(), 20);  // plays on being handed out
    EXPECT_NEAR(again->Particles()[0].position.x, 3, 1.5f);
}

TEST_F(ParticleFixture, FieldsAreDescribedForContent) {
    const TypeInfoBase& type = ParticleSystem::StaticType();
    for (const char* f : {"duration", "looping", "playOnAwake", "maxParticles", "startLifetime", "startSpeed",
                          "startSize", "startColor", "gravityModifier", "rateOverTime", "bursts", "shape", "radius",
                          "angle", "sizeOverLife", "colorOverLife", "stopAction"})
        EXPECT_NE(type.FindField(f), nullptr) << f;
    // A copy through the template path keeps the values.
    fx->bursts = {{0.25f, 4}};
    fx->shape = EmitShape::Disc;
    fx->colorOverLife = {{{0.5f, Color(1, 0, 0, 1)}}};
    auto copy = World::CloneDetached(obj);
    auto* c = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(c->shape, EmitShape::Disc);
    EXPECT_EQ(c->bursts, fx->bursts);
    EXPECT_EQ(c->colorOverLife, fx->colorOverLife);
}

} // namespace
