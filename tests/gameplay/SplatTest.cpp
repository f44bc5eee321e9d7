// Splats: a stain from the pool only with ground within 20 below, laid flat at the hit point, with its
// particle effect; stains grow in, and with a lifetime shrink back into the pool at full size.
#include "tests/gameplay/GameplayRig.h"

#include "engine/math/Rotation.h"
#include "engine/services/ObjectPool.h"
#include "src/gameplay/SplatDecalBehavior.h"
#include "src/gameplay/Splatter.h"
#include "src/presentation/ParticleManager.h"

using namespace engine;
using namespace game;

namespace {

struct SplatRig : test::GameplayTest {
    std::shared_ptr<Template> stain = Stain(false);
    std::vector<SceneObject*> effects;  // the particle manager's copies, by effect id

    // Member initialisers run before the constructor's body, so the platform is already placed
    // when the constructor steps its frame.
    PlatformBehavior* ground = AddPlatform({0, 0, 0});

    SplatRig() {
        // Built detached, so the pool size and templates are set before the manager joins the
        // world and makes its copies.
        auto fx = Detached("Effects");
        auto* particles = fx->AddComponent<ParticleManager>();
        particles->poolSize = 1;
        for (const char* name : {"Guy Splat", "Enemy Splat", "Platform"}) {
            auto t = std::make_shared<Template>();
            t->name = name;
            t->root = SceneObject::CreateDetached(name);
            particles->particleEffectTemplates.push_back(t);
        }
        SceneObject& manager = world.AddRoot(std::move(fx));
        Frames(1);
        // Read after the frame, once the copies exist. With a pool of one there is one child for
        // each template, in their order: 0 is the guy's effect, 1 the enemy's and 2 the
        // platform's. A larger pool would shift these indices.
        for (int i = 0; i < manager.ChildCount(); ++i) effects.push_back(&manager.Child(i));
    }
    static std::shared_ptr<Template> Stain(bool hasLife) {
        auto t = std::make_shared<Template>();
        t->name = "Stain";
        t->root = SceneObject::CreateDetached("Stain");
        // Differs from the default scale of 1, so the tests can tell a return to the template's
        // own size from a reset to 1.
        t->root->transform().SetLocalScale(Vec3(1.5f));
        auto* decal = t->root->AddComponent<SplatDecalBehavior>();
        decal->hasLife = hasLife;
        return t;
    }
    Splatter* SplatterAt(Vec3 p) {
        auto o = Detached("Splatter");
        o->transform().SetPosition(p);
        auto* s = o->AddComponent<Splatter>();
        // Takes the stain held at the time of the call, so a test that swaps the template must do
        // so before calling SplatterAt. Both colours share it, which lets one count cover either.
        s->blueTemplates = {stain};
        s->redTemplates = {stain};
        return world.AddRoot(std::move(o)).GetComponent<Splatter>();
    }
};

} // namespace

TEST_F(SplatRig, StainsNeedGroundWithinTwentyBelow) {
    struct Case {
        float height;
        // One height on each side of the limit of 20; the ground lies at 0.
        bool stains;
    } cases[] = {{19, true}, {21, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.height);
        // Switched off for each case, or the effect from the first would still be active when the
        // second expects none.
        for (SceneObject* fx : effects) fx->SetActive(false);
        Splatter* s = SplatterAt({1, k.height, 2});
        s->Splat();
        auto stains = ObjectPool::Current().LiveCopies(stain);
        EXPECT_EQ(stains.size(), k.stains ? 1u : 0u);
        EXPECT_EQ(effects[0]->ownActive(), k.stains);
        if (k.stains) {
            EXPECT_NEAR(glm::distance(stains[0]->transform().Position(), Vec3(1, 0, 2)), 0, 1e-4f);
            // Laid flat: its forward points straight down.
            EXPECT_NEAR(stains[0]->transform().Forward().y, -1, 1e-4f);
            // The effect plays at the splatter's own height, while the stain lies on the ground.
            EXPECT_NEAR(glm::distance(effects[0]->transform().Position(), Vec3(1, k.height, 2)), 0, 1e-4f);
            // Given back so that the next case starts with no live copy.
            ObjectPool::Current().Recycle(stains[0]);
        }
    }
}

TEST_F(SplatRig, EnemySplatPlaysItsOwnEffectBelowTheEnemy) {
    Splatter* s = SplatterAt({0, 3, 0});
    s->SplatEnemy();
    EXPECT_TRUE(effects[1]->ownActive());
    // The effect sits 0.3 below the splatter, 3 - 0.3 = 2.7, while the stain still needs the
    // ground.
    EXPECT_NEAR(effects[1]->transform().Position().y, 2.7f, 1e-5f);
    EXPECT_EQ(ObjectPool::Current().LiveCopies(stain).size(), 1u);
}

TEST_F(SplatRig, StainGrowsInAndWithALifetimeShrinksBackIntoThePool) {
    stain = Stain(true);
    // Set on the template before the first splat, so that the copy is made with it.
    stain->root->GetComponent<SplatDecalBehavior>()->lifetime = 1;
    Splatter* s = SplatterAt({0, 2, 0});
    s->Splat();
    SceneObject* copy = ObjectPool::Current().LiveCopies(stain).at(0);
    Frames(1);
    EXPECT_LT(copy->transform().LocalScale().x, 1.5f);
    // Seven frames after the splat the stain has reached full size.
    Frames(6);
    EXPECT_NEAR(copy->transform().LocalScale().x, 1.5f, 1e-4f);
    // The lifetime of 1 s passes in these frames, and the stain is caught while shrinking but
    // before it goes back to the pool.
    Frames(int(1 / kStep));
    EXPECT_LT(copy->transform().LocalScale().x, 1.5f);  // shrinking
    Frames(8);
    EXPECT_TRUE(ObjectPool::Current().LiveCopies(stain).empty());
    EXPECT_FLOAT_EQ(copy->transform().LocalScale().x, 1.5f);  // ready at full size

    // Handed out again: whole at once, and it stays.
    s->Splat();
    EXPECT_EQ(ObjectPool::Current().LiveCopies(stain).at(0), copy);
    // Twice the lifetime: a stain that ran through its life again would be gone by now.
    Frames(int(2 / kStep));
    EXPECT_FLOAT_EQ(copy->transform().LocalScale().x, 1.5f);
    EXPECT_EQ(ObjectPool::Current().LiveCopies(stain).size(), 1u);
}

TEST_F(SplatRig, GuySplatDeathLeavesAStain) {
    // The level flow needs at least two platforms to start, hence the second one, well away from
    // the guy.
    AddLevelFlow({ground, AddPlatform({0, 0, 20})});
    test::GuySetup setup;
    setup.reaction = CollisionReaction::SPLAT;
    auto o = GuyObject(setup);
    // Added before the guy joins the world. Blue templates alone are enough, as a guy's death
    // leaves a blue stain.
    o->AddComponent<Splatter>()->blueTemplates = {stain};
    GuyBehavior* guy = world.AddRoot(std::move(o)).GetComponent<GuyBehavior>();
    Frames(2);
    guy->Fire();
    guy->Die();
    auto stains = ObjectPool::Current().LiveCopies(stain);
    ASSERT_EQ(stains.size(), 1u);
    // The stain lies on the ground, not at the height where the guy died.
    EXPECT_NEAR(stains[0]->transform().Position().y, 0, 1e-4f);
    EXPECT_TRUE(effects[0]->ownActive());
}
