// Guys: walking, sliding and flying, what their contacts do, their three deaths, water, born guys, and the
// two guy lists they keep.
#include "tests/gameplay/GameplayRig.h"

#include "engine/math/Rotation.h"
#include "engine/services/ObjectPool.h"

#include <algorithm>
#include <functional>

using namespace engine;
using namespace game;
using test::GuySetup;

namespace {

// Drives guys through their whole life on a level of two platforms, 20 apart along z, with one
// level flow. Some tests play it through, with Start, Hold, Release and then frames until
// something happens; others call Fire, Die, Born or a contact hook directly to single out one
// reaction. What they check is mostly the guy's flags, layer and constraints, and which of the
// level flow's two lists, `activeGuys` or `firedGuys`, holds it. A guy needs a few frames to start
// before it reacts to contacts, and one that dies can be destroyed within frames, so tests that
// outlive it keep a Ref.
struct TwoPlatforms : test::GameplayTest {
    PlatformBehavior* p0 = AddPlatform({0, 0, 0});
    PlatformBehavior* p1 = AddPlatform({0, 0, 20});
    LevelFlow* lf = AddLevelFlow({p0, p1});

    static bool Holds(const GuyList& list, const GuyBehavior* g) {
        return std::find(list.begin(), list.end(), g) != list.end();
    }
    // Only `otherObject` is filled in; the other fields keep their defaults. That is enough to
    // call the contact hooks by hand, without the physics bringing the two together.
    Contact ContactWith(SceneObject& other) {
        Contact c;
        c.otherObject = &other;
        return c;
    }
    // The object carries a tag and a box but no behavior component, so a guy's reaction to it can
    // rest on the tag alone.
    SceneObject& Tagged(const char* tag) {
        auto o = Detached(tag, tag, "Obstacle");
        o->AddComponent<BoxCollider>();
        return world.AddRoot(std::move(o));
    }
};

} // namespace

TEST_F(TwoPlatforms, ContactsByTagOnlyReactWhereThereIsSomethingToHit) {
    struct Case {
        const char* what;
        // A function and not an object, so that each target is built only when its own case runs
        // and never stands beside the others.
        std::function<SceneObject&()> other;
        bool guyDies;
        std::function<void(SceneObject&)> check;
    };
    // The tag alone kills for "Enemy" and "Wall", but an "Obstacle" must also be a tower piece,
    // and the lowest one. The life values show who was hurt: the lowest piece drops from 5 to 4,
    // the higher one keeps its 5.
    const Case cases[] = {
        {"living killable enemy", [&]() -> SceneObject& { return *AddEnemy({5, 0.3f, 10}); }, true,
         [](SceneObject& o) { EXPECT_TRUE(o.GetComponent<EnemyBehavior>()->isDead); }},
        {"living enemy that cannot die",
         [&]() -> SceneObject& {
             SceneObject* e = AddEnemy({5, 0.3f, 10});
             e->GetComponent<EnemyBehavior>()->isKillable = false;
             return *e;
         },
         true, [](SceneObject& o) { EXPECT_FALSE(o.GetComponent<EnemyBehavior>()->isDead); }},
        {"dead enemy",
         [&]() -> SceneObject& {
             SceneObject* e = AddEnemy({5, 0.3f, 10});
             e->GetComponent<EnemyBehavior>()->isDead = true;
             return *e;
         },
         false, {}},
        {"enemy tag alone", [&]() -> SceneObject& { return Tagged("Enemy"); }, true, {}},
        {"wall", [&]() -> SceneObject& { return Tagged("Wall"); }, true, {}},
        {"obstacle that is no tower piece", [&]() -> SceneObject& { return Tagged("Obstacle"); }, false, {}},
        {"ground", [&]() -> SceneObject& { return Tagged("Ground"); }, false, {}},
        {"lowest tower piece",
         [&]() -> SceneObject& { return AddTower(p1, 2, 5, false)->sceneObject().Child(0); }, true,
         [](SceneObject& o) { EXPECT_EQ(o.GetComponent<TowerPiece>()->life, 4); }},
        {"higher tower piece",
         [&]() -> SceneObject& { return AddTower(p1, 2, 5, false)->sceneObject().Child(1); }, false,
         [](SceneObject& o) { EXPECT_EQ(o.GetComponent<TowerPiece>()->life, 5); }},
        {"living boss",
         [&]() -> SceneObject& { return AddBoss(AddTower(p1, 0, 1, false), 10)->sceneObject(); }, true,
         [](SceneObject& o) { EXPECT_LT(o.GetComponent<BossBehavior>()->life, 10); }},
        {"dead boss",
         [&]() -> SceneObject& {
             BossBehavior* b = AddBoss(AddTower(p1, 0, 1, false), 10);
             b->isDead = true;
             return b->sceneObject();
         },
         false, [](SceneObject& o) { EXPECT_EQ(o.GetComponent<BossBehavior>()->life, 10); }},
    };
    for (const Case& k : cases) {
        GuySetup setup;
        setup.position = {-4, 0.3f, 2};
        GuyBehavior* guy = AddGuy(setup);
        SceneObject& other = k.other();
        // Lets the guy start first; an unstarted guy would ignore the contact, as the next test
        // shows.
        Frames(2);
        guy->Fire();
        // Drops anything recorded up to and including Fire, so the count below belongs to the
        // contact.
        haptics->Clear();
        guy->OnContactBegin(ContactWith(other));
        EXPECT_EQ(guy->isDead, k.guyDies) << k.what;
        EXPECT_EQ(HapticCount(HapticTypes::LightImpact), k.guyDies ? 1 : 0) << k.what;
        if (k.check) k.check(other);
        // A second contact of a guy that died changes nothing more.
        guy->OnContactStay(ContactWith(other));
        EXPECT_EQ(HapticCount(HapticTypes::LightImpact), k.guyDies ? 1 : 0) << k.what;
        // Destroys from the root because a tower piece is only a child; its tower would otherwise
        // stay for the next case.
        DestroyNow(&other.Root());
        if (guy) DestroyNow(&guy->sceneObject());
        Frames(1);
    }
}

TEST_F(TwoPlatforms, WaitingOrUnstartedGuysIgnoreContactsAndWater) {
    SceneObject& wall = Tagged("Wall");
    GuyBehavior* unstarted = AddGuy();
    // No frame has run since AddGuy, so the guy has not started yet.
    unstarted->OnContactBegin(ContactWith(wall));
    EXPECT_FALSE(unstarted->isDead);
    Frames(2);
    // The same guy under a second name: by now it has started, but it has not been fired.
    GuyBehavior* waiting = unstarted;
    waiting->OnContactBegin(ContactWith(wall));
    EXPECT_FALSE(waiting->isDead);
    SceneObject& water = Tagged("Water");
    auto* volume = water.GetComponent<BoxCollider>();
    volume->SetTrigger(true);
    waiting->OnTriggerEnter(*volume);
    EXPECT_FALSE(waiting->isDead);
    EXPECT_FALSE(waiting->isInWater);
}

TEST_F(TwoPlatforms, BossTakesFourWhenNobodyWaitsAndOneOtherwise) {
    struct Case {
        int waiting;
        int lifeLeft;
    } cases[] = {{0, 6}, {1, 9}};
    // From a life of 10, a lone guy takes 4 and leaves 6; with one more guy waiting the same hit
    // takes 1 and leaves 9.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.waiting);
        // A tower without pieces, so the flight ends at the boss itself.
        TowerController* tower = AddTower(p1, 0, 1, false);
        BossBehavior* boss = AddBoss(tower, 10);
        AddGuy();  // in the firing area
        for (int i = 0; i < k.waiting; ++i) {
            GuySetup away;
            away.position = {4.5f, 0.3f, -4};  // beyond the search spheres
            AddGuy(away);
        }
        Start();
        Hold(3);
        Release();
        ASSERT_EQ(lf->FiredGuyCount(), 1);
        // The fired list empties when the guy dies on the boss, which ends the wait before its
        // limit of 150 frames.
        for (int f = 0; f < 150 && lf->FiredGuyCount() > 0; ++f) Frames(1);
        EXPECT_EQ(boss->life, k.lifeLeft);
        EXPECT_FLOAT_EQ(boss->healthBar->FillAmount(), float(k.lifeLeft) / 10);
        for (auto* g : world.FindComponents<GuyBehavior>()) DestroyNow(&g->sceneObject());
        DestroyNow(&tower->sceneObject());
        Frames(1);
    }
}

TEST_F(TwoPlatforms, FlightIntoTheLastPieceProceedsAndTheGuyStillDies) {
    // One piece with a life of 1: a single hit empties the tower and moves the level on to the
    // next platform.
    TowerController* tower = AddTower(p1, 1, 1, false);
    GuyBehavior* guy = AddGuy();
    Start();
    Hold(3);
    Release();
    ASSERT_TRUE(guy->isFired);
    for (int f = 0; f < 150 && lf->PlatformIndex() == 0; ++f) Frames(1);
    EXPECT_EQ(lf->PlatformIndex(), 1);
    EXPECT_TRUE(tower->pieces.empty());
    // Called back by the proceed inside its own contact, then dead: in neither list.
    EXPECT_EQ(lf->ActiveGuyCount() + lf->FiredGuyCount(), 0);
    Frames(1);
    EXPECT_EQ(world.FindComponents<GuyBehavior>().size(), 0u);
}

TEST_F(TwoPlatforms, DeathsByReaction) {
    struct Case {
        CollisionReaction reaction;
        bool deathFlash;
        float goneAfter;  // seconds
        bool greys;
        Vec3 at{-3, 0.3f, 2};  // over the first platform unless given
        bool drops = false;    // falls free of its locks
    } cases[] = {
        {CollisionReaction::DESTROY, false, 0, false},
        {CollisionReaction::SPLAT, false, 0, false},
        {CollisionReaction::SPLAT, true, 0.05f, true},
        {CollisionReaction::BOUNCE, false, 8, true},
        // Struck over the gap between the platforms: nothing to splat on, so it drops, dead-grey (into the
        // water, where a level has some) and goes a moment later.
        {CollisionReaction::SPLAT, false, GuyBehavior::kFallRemoveDelay, true, {0, 0.3f, 12}, true},
    };
    for (const Case& k : cases) {
        // Gives rows with the same reaction different trace numbers: the flag adds 1 for a death
        // flash and 100 for a drop.
        SCOPED_TRACE(int(k.reaction) * 10 + k.deathFlash + (k.drops ? 100 : 0));
        GuySetup setup;
        setup.reaction = k.reaction;
        setup.position = k.at;
        GuyBehavior* g = AddGuy(setup);
        g->deathFlash = k.deathFlash;
        // Fixes the guy's forward at +z, which the sign check on the bounce velocity relies on.
        g->transform().SetRotation(Euler({0, 0, 0}));
        // Turns false once the guy is destroyed, which the raw pointer `g` cannot show.
        Ref<GuyBehavior> guy = g;
        Frames(2);
        guy->Fire();
        guy->Die();
        // Death leaves `isFired` set, so the flag alone does not say that a guy is still in the
        // fired list.
        EXPECT_TRUE(guy->isDead);
        EXPECT_TRUE(guy->isFired);
        EXPECT_EQ(guy->sceneObject().layer(), Layer("GuyDead"));
        EXPECT_FALSE(Holds(lf->activeGuys, g) || Holds(lf->firedGuys, g));
        EXPECT_EQ(guy->rigidbody->constraints(), RigidBodyConstraints::None);
        EXPECT_EQ(guy->GetComponent<MeshRenderer>()->material == deadMaterial, k.greys);
        if (k.reaction == CollisionReaction::BOUNCE) {
            const Vec3 v = guy->rigidbody->Velocity();
            EXPECT_LT(v.z, 0);  // thrown back against its forward (+z)
        }
        // Adding 0.5 rounds to the nearest frame. With steps of 0.02 s, 8 s gives 400: the guy
        // must still exist after 399 frames and be gone after 402. A delay of 0 skips the early
        // check.
        const int framesToGo = int(k.goneAfter / kStep + 0.5f);
        if (framesToGo > 1) {
            Frames(framesToGo - 1);
            ASSERT_TRUE(guy) << "removed early";
            if (k.drops) {
                EXPECT_LT(guy->transform().Position().y, k.at.y - 5);
            }
        }
        Frames(3);
        EXPECT_FALSE(guy) << "not removed";
        // A second death is ignored (and the guy must not come back into a list).
        EXPECT_EQ(lf->ActiveGuyCount() + lf->FiredGuyCount(), 0);
    }
}

TEST_F(TwoPlatforms, DrownedGuyLeavesTheListsSinksAndTheLastOneFailsTheLevel) {
    auto splash = std::make_shared<Template>();
    splash->name = "Splash";
    splash->root = SceneObject::CreateDetached("Splash");
    auto water = Detached("Water", "Water", "Water");
    // With a size of 6 by 2 by 4, the water reaches from y -1.5 to 0.5 and from z 10 to 14, across
    // the flight path between the platforms.
    water->transform().SetPosition({0, -0.5f, 12});
    auto* volume = water->AddComponent<BoxCollider>();
    volume->SetSize({6, 2, 4});
    volume->SetTrigger(true);
    world.AddRoot(std::move(water));
    GuyBehavior* guy = AddGuy();
    guy->waterSplash = splash;
    // Tells later whether the guy still exists; `guy` itself must not be used after its removal.
    Ref<GuyBehavior> drowned = guy;
    Start();
    Hold(3);
    Release();
    float speedBefore = 0;
    for (int f = 0; f < 100 && !guy->isInWater; ++f) {
        // Taken before each frame, so when the loop ends it holds the last speed before the water,
        // which should have been halved.
        speedBefore = glm::length(guy->rigidbody->Velocity());
        Frames(1);
    }
    ASSERT_TRUE(guy->isInWater);
    EXPECT_TRUE(guy->isDead);
    EXPECT_NEAR(glm::length(guy->rigidbody->Velocity()), speedBefore / 2, 0.5f);
    EXPECT_FALSE(Holds(lf->firedGuys, guy)) << "a drowned guy is no guy of the player any more";
    EXPECT_FALSE(Holds(lf->activeGuys, guy));
    EXPECT_EQ(guy->sceneObject().layer(), Layer("GuyDead"));
    auto splashes = ObjectPool::Current().LiveCopies(splash);
    ASSERT_EQ(splashes.size(), 1u);
    // The splash takes its height from the water object's own position, -0.5, not from the top of
    // its box at 0.5; its x follows the guy.
    EXPECT_FLOAT_EQ(splashes[0]->transform().Position().y, -0.5f);
    EXPECT_NEAR(splashes[0]->transform().Position().x, guy->transform().Position().x, 0.5f);

    // It sinks and is gone; the level, whose last guy it was, fails at the next check.
    const float surfaceY = guy->transform().Position().y;
    // One second in, the guy must still exist and be more than 1 lower. It has to be gone after
    // another 1.5 s, and only then is the level given 2 s more to fail.
    Frames(int(1 / kStep));
    ASSERT_TRUE(drowned);
    EXPECT_LT(guy->transform().Position().y, surfaceY - 1);
    Frames(int(1.5f / kStep));
    EXPECT_FALSE(drowned);
    Frames(int(2 / kStep));
    EXPECT_EQ(manager->gameState, GameState::FAIL);
}

TEST_F(TwoPlatforms, FloodRisingOverTheLineDrownsTheGuyThatCrossesThen) {
    // A flood is water whose surface rises above the running line and sinks below it again: a guy crossing
    // while it is down runs on, one crossing while it is up drowns.
    auto water = Detached("Flood", "Water", "Water");
    auto* volume = water->AddComponent<BoxCollider>();
    volume->SetSize({6, 2, 4});
    // With a height of 2 and the centre 1 below the object, the surface lies exactly at the
    // object's y: at -1.5 it is far under the guy's 0.3, at 0.8 it is above it.
    volume->SetCenter({0, -1, 0});
    volume->SetTrigger(true);
    SceneObject& flood = world.AddRoot(std::move(water));
    Start();
    for (bool risen : {false, true}) {
        SCOPED_TRACE(risen ? "risen" : "down");
        flood.transform().SetPosition({0, -1.5f, 12});
        GuySetup setup;
        // The two runs use separate lanes, because the guy that got across in the first one is not
        // removed.
        setup.position = {risen ? 1.0f : -1.0f, 0.3f, 4};
        GuyBehavior* guy = AddGuy(setup);
        Frames(2);
        Hold(3);
        Release();
        ASSERT_TRUE(guy->isFired);
        // The water spans z 10 to 14, so at 11 the guy is already within its outline and only the
        // rise can bring the two together.
        for (int f = 0; f < 40 && guy->transform().Position().z < 11; ++f) Frames(1);
        ASSERT_GE(guy->transform().Position().z, 11) << "over the water";
        if (risen) flood.transform().SetPosition({0, 0.8f, 12});  // the surface rises into the guy
        Frames(5);
        EXPECT_EQ(guy->isInWater, risen);
        EXPECT_EQ(guy->isDead, risen);
        EXPECT_EQ(Holds(lf->firedGuys, guy), !risen);
    }
}

TEST_F(TwoPlatforms, FailureCheckCountsOnlyLiveGuys) {
    // However a dead guy comes to be left in a list, it does not keep the level going.
    GuyBehavior* guy = AddGuy();
    Start();
    Hold(3);
    Release();
    ASSERT_TRUE(Holds(lf->firedGuys, guy));
    EXPECT_TRUE(lf->HasLiveGuy());
    // Set directly instead of through Die, which would take the guy out of the list; this leaves a
    // dead guy listed.
    guy->isDead = true;
    EXPECT_FALSE(lf->HasLiveGuy());
    Frames(int(2.2f / kStep));
    EXPECT_EQ(manager->gameState, GameState::FAIL);
}

TEST_F(TwoPlatforms, BornGuyIsListedOnceAndFliesStraightAway) {
    Start();
    auto t = GuyTemplate();
    SceneObject* copy = Instantiate(t->Root(), Vec3(0, 0.3f, 8), kIdentity);
    auto* born = copy->GetComponent<GuyBehavior>();
    // Switches the slide on, since without it the last check would prove nothing: the copy appears
    // at z 8, past the firing point at z 6, and a slide would pull it back.
    born->canLerp = true;
    // Born comes before Fire: it shrinks the copy to nothing and lists it as active, and Fire then
    // moves it to the fired list. The scale grows back to 1 over the following frames.
    born->Born();
    EXPECT_EQ(copy->transform().LocalScale(), Vec3(0));
    EXPECT_TRUE(Holds(lf->activeGuys, born));
    born->Fire();
    EXPECT_TRUE(Holds(lf->firedGuys, born));
    EXPECT_FALSE(Holds(lf->activeGuys, born));
    Frames(15);
    EXPECT_EQ(lf->ActiveGuyCount(), 0);  // its start hook added nothing
    EXPECT_EQ(lf->FiredGuyCount(), 1);
    EXPECT_NEAR(copy->transform().LocalScale().x, 1, 1e-4f);  // popped back in
    EXPECT_GT(copy->transform().Position().z, 9);              // no slide back to the firing point
}

TEST_F(TwoPlatforms, SlideToTheFiringPointTakesItsDistanceAtFireSpeed) {
    GuySetup setup;
    setup.canLerp = true;
    setup.fireSpeed = 5;
    setup.position = {0, 0.3f, 4};  // 2 from the firing point (0, 1, 6)
    GuyBehavior* guy = AddGuy(setup);
    Start();
    Hold(2);
    ASSERT_TRUE(guy->isFired);
    // A distance of 2 at speed 5 takes 0.4 s, or 20 steps of 0.02 s.
    EXPECT_FLOAT_EQ(guy->lerpTime, 0.4f);
    Frames(10);  // half-way
    // The body is locked completely during the slide; once it is over, only height and rotation
    // stay locked, so the guy can fly.
    EXPECT_EQ(guy->rigidbody->constraints(), RigidBodyConstraints::FreezeAll);
    // Half-way from z 4 to 6. A step covers 0.1, so the tolerance allows for being one step off.
    EXPECT_NEAR(guy->transform().Position().z, 5, 0.11f);
    // The slide keeps the guy's own height and does not climb to the firing point's y of 1.
    EXPECT_FLOAT_EQ(guy->transform().Position().y, 0.3f);
    EXPECT_FALSE(log.Contains(LogLevel::Info, "completed"));
    Frames(10);
    EXPECT_TRUE(guy->HasReachedFirePoint());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "completed"));
    EXPECT_EQ(guy->rigidbody->constraints(),
              RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
    Frames(5);
    EXPECT_GT(guy->transform().Position().z, 6.2f);  // flying on
}

TEST_F(TwoPlatforms, SlideFromTheFiringPointEndsAtOnce) {
    GuySetup setup;
    setup.canLerp = true;
    // Already at the firing point's x and z, so the slide has no length and must count as finished
    // after a single frame.
    setup.position = {0, 0.3f, 6};
    GuyBehavior* guy = AddGuy(setup);
    Start();
    lf->currentGuy = guy;  // outside the search spheres' reach order does not matter here
    guy->Fire();
    Frames(1);
    EXPECT_TRUE(guy->HasReachedFirePoint());
}

TEST_F(TwoPlatforms, WaitingGuysWalkSlowerNearTheAttractionAndFaceTheTarget) {
    struct Case {
        float distance;
        float expectedSpeed;
    } cases[] = {{5, 2.5f}, {10, 5}, {30, 10}};  // speed 5: speed x distance / 10, at most twice speed
    // At distance 5 the speed is 5 x 5 / 10 = 2.5; at 30 the formula gives 15, which is capped at
    // 10.
    for (const Case& k : cases) {
        GuySetup setup;
        setup.speed = 5;
        setup.position = {k.distance, 0.3f, 4};
        GuyBehavior* guy = AddGuy(setup);
        Frames(4);
        // The guy has walked during the four frames, so it is put back to make the distance exact
        // for the one step below.
        guy->transform().SetPosition(setup.position);
        guy->OnPhysicsStep();  // the velocity it sets, before friction with the ground takes its share
        const Vec3 v = guy->rigidbody->Velocity();
        EXPECT_NEAR(glm::length(v), k.expectedSpeed, 0.05f) << k.distance;
        EXPECT_LT(v.x, 0) << k.distance;
        EXPECT_FLOAT_EQ(v.y, 0);
        // Facing the target's attraction point (0, 1, 24), turned about the vertical only.
        const Vec3 f = guy->transform().Forward();
        // From (distance, 4) to (0, 24) in x and z; y is zero because the guy turns only about the
        // vertical.
        const Vec3 want = glm::normalize(Vec3(-k.distance, 0, 20));
        EXPECT_NEAR(glm::dot(f, want), 1, 1e-3f) << k.distance;
        DestroyNow(&guy->sceneObject());
    }
}

TEST_F(TwoPlatforms, FiredGuysComeBackWhenThereIsNoTarget) {
    GuyBehavior* guy = AddGuy();
    Start();
    Hold(2);
    ASSERT_TRUE(guy->isFired);
    // Without a target, one frame is enough to undo the firing: the flag is cleared, and the guy
    // returns to the active list and the "GuyReady" layer.
    lf->targetPlatform = nullptr;
    Frames(1);
    EXPECT_FALSE(guy->isFired);
    EXPECT_TRUE(Holds(lf->activeGuys, guy));
    EXPECT_EQ(guy->sceneObject().layer(), Layer("GuyReady"));
}
