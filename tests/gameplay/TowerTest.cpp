// Towers, bosses and enemies: the stable height sort, damage only on the lowest piece, physics and scripted
// falls, the proceed when a tower is empty, the boss's health bar, flash and ragdoll, water, enemy deaths.
#include "tests/gameplay/GameplayRig.h"

#include "engine/services/ObjectPool.h"
#include "engine/tween/Tween.h"
#include "src/gameplay/WaterInteraction.h"

#include <algorithm>

using namespace engine;
using namespace game;

namespace {

// Piece order and activity are checked from outside: names make a wrong order readable in a
// failure, and the count works on whatever list it is given, so it can also cover pieces the
// controller no longer lists.
struct TowerLevel : test::ThreePlatformTest {

    static std::vector<std::string> Names(const TowerController& t) {
        std::vector<std::string> out;
        // An entry whose piece is gone becomes "-", so it shows as a mismatch instead of being
        // dereferenced.
        for (auto& p : t.pieces) out.push_back(p ? p->sceneObject().name() : "-");
        return out;
    }
    static int ActiveCount(const std::vector<TowerPiece*>& pieces) {
        return int(std::count_if(pieces.begin(), pieces.end(), [](TowerPiece* p) { return p->isActive; }));
    }
};

} // namespace

TEST_F(TowerLevel, StartSortsPiecesByHeightStablyAndRegistersWithThePlatform) {
    // Hierarchy order: places 2, 0, 1, then a piece beside place 0 at the same height.
    TowerController* tower = AddTower(p1, 3, 1, false, {2, 0, 1});
    auto twin = Detached("Twin", "Obstacle", "Obstacle");
    // Height 0.5 is that of place 0; x = 3 only sets the twin beside it.
    twin->transform().SetLocalPosition({3, 0.5f, 0});
    twin->AddComponent<BoxCollider>();
    twin->AddComponent<TowerPiece>()->life = 1;
    // The twin has to join before the first frame, when the tower collects its pieces. It is the
    // last child, so a stable sort keeps it behind Piece 0, while an unstable one could swap the
    // two.
    world.AddRoot(std::move(twin), &tower->sceneObject());
    Start(1);
    EXPECT_EQ(Names(*tower), (std::vector<std::string>{"Piece 0", "Twin", "Piece 1", "Piece 2"}));
    for (auto& p : tower->pieces) EXPECT_EQ(p->controller.Get(), tower);
    EXPECT_TRUE(tower->pieces[0]->isActive);
    // Counted over the whole tree rather than the list: two pieces share the lowest height, yet a
    // single one may be active.
    EXPECT_EQ(ActiveCount(tower->sceneObject().GetComponentsInTree<TowerPiece>()), 1);
    EXPECT_EQ(p1->tower.Get(), tower);
    EXPECT_FALSE(p0->tower);
}

TEST_F(TowerLevel, TowerFarFromAnyGroundIsKnownToNoPlatform) {
    auto o = Detached("Floating Tower");
    // Right above the place where p1's towers stand, but ten units up, so matching p1 along z is
    // not enough to register.
    o->transform().SetPosition({0, 10, 20});
    TowerController* tower = o->AddComponent<TowerController>();
    world.AddRoot(std::move(o));
    Start(1);
    EXPECT_FALSE(p1->tower);
    EXPECT_TRUE(tower->pieces.empty());
}

TEST_F(TowerLevel, OnlyTheLowestPieceTakesDamage) {
    TowerController* tower = AddTower(p1, 3, 2, false);
    Start();
    // Handles are kept because a death shifts the indexes in the list, and because a Ref tests
    // false once its object is destroyed.
    Ref<TowerPiece> lowest = tower->pieces[0];
    Ref<TowerPiece> middle = tower->pieces[1];
    // Hits on the pieces above are dropped, not saved up: both have 2 lives and would die of 5.
    middle->Hurt(5);
    tower->pieces[2]->Hurt(5);
    EXPECT_EQ(middle->life, 2);
    EXPECT_FALSE(middle->isDead);

    lowest->Hurt(1);
    EXPECT_EQ(lowest->life, 1);
    lowest->Hurt(7);  // more than is left: one death
    EXPECT_TRUE(lowest->isDead);
    EXPECT_FALSE(lowest->isActive);
    ASSERT_EQ(tower->pieces.size(), 2u);
    // No frame has run since the hit, so the removal and the activation of the next piece both
    // happen inside Hurt.
    EXPECT_EQ(tower->pieces[0], middle);
    EXPECT_TRUE(middle->isActive);
    lowest->Die();  // a second death changes nothing
    EXPECT_EQ(tower->pieces.size(), 2u);
    lowest->Hurt(1);
    // Life is not clamped: 2 - 1 - 7 = -6, and the hit on the dead piece takes nothing more.
    EXPECT_EQ(lowest->life, -6);

    // Dead pieces lose their body at the end of the frame, swell for 0.15 s and go; the pieces above fall
    // into the gap.
    Frames(1);
    EXPECT_FALSE(lowest->rigidbody);
    // With steps of 0.02 s this is 7 + 1 = 8 frames, or 0.16 s, just past the swell.
    Frames(int(0.15f / kStep) + 1);
    EXPECT_FALSE(lowest);
    Frames(40);
    EXPECT_NEAR(middle->transform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(lf->PlatformIndex(), 0);
}

TEST_F(TowerLevel, RemovePieceDamagesTheLowestActivePieceFromOutside) {
    TowerController* tower = AddTower(p1, 2, 3, false);
    Start();
    // The argument is damage, not a number of pieces: 3 - 2 leaves 1 life, and the next 2 kill
    // that piece.
    tower->RemovePiece(2);
    EXPECT_EQ(tower->pieces[0]->life, 1);
    tower->RemovePiece(2);
    EXPECT_EQ(tower->pieces.size(), 1u);
    tower->RemovePiece(3);
    EXPECT_TRUE(tower->pieces.empty());
    tower->RemovePiece(3);  // nothing left: nothing happens
    // The index went to 1 when the last piece fell; the call on the empty tower must not raise it
    // again.
    EXPECT_EQ(lf->PlatformIndex(), 1);
}

TEST_F(TowerLevel, EmptyTowerProceedsOnlyWhenItsBossesAreGoneToo) {
    TowerController* tower = AddTower(p1, 1, 1, false);
    BossBehavior* boss = AddBoss(tower, 2, 1.75f);
    Start();
    ASSERT_EQ(tower->bossList.size(), 1u);
    EXPECT_EQ(boss->controller.Get(), tower);
    tower->pieces[0]->Hurt(1);
    EXPECT_EQ(lf->PlatformIndex(), 0);
    // The boss's death has to make the tower check itself again at once, since no frame runs
    // before the index is read. The pieces alone were not enough above, where the index stayed 0.
    boss->Hurt(2);
    EXPECT_TRUE(boss->isDead);
    EXPECT_TRUE(tower->bossList.empty());
    EXPECT_EQ(lf->PlatformIndex(), 1);
}

TEST_F(TowerLevel, BossDyingWhilePiecesRemainDropsTheLowestFromTheList) {
    TowerController* tower = AddTower(p1, 3, 1, false);
    BossBehavior* boss = AddBoss(tower, 1, 3.75f);
    Start();
    Ref<TowerPiece> lowest = tower->pieces[0];
    boss->DieTest();
    ASSERT_EQ(tower->pieces.size(), 2u);
    EXPECT_TRUE(lowest);
    EXPECT_TRUE(lowest->isActive);  // left the list but still standing and active
    // The next piece is activated as well, so for a while two pieces of one tower are active: the
    // one that left the list and the new front of it.
    EXPECT_TRUE(tower->pieces[0]->isActive);
    EXPECT_EQ(lf->PlatformIndex(), 0);
}

TEST_F(TowerLevel, TowerProceedsTheLevelOnceOnly) {
    // A boss dies first, leaving the lowest piece active off the list; the rest of the tower falls and the
    // level moves on; the stray piece, hit afterwards, must not move it on again and skip a platform.
    TowerController* tower = AddTower(p1, 2, 1, false);
    BossBehavior* boss = AddBoss(tower, 1, 2.75f);
    Start();
    // A raw pointer will do here: this piece dies only in the last hit, and no frame runs after
    // that to destroy it.
    TowerPiece* stray = tower->pieces[0].Get();
    boss->DieTest();
    // This is the second piece by now. Its death empties the list with the boss already gone,
    // which moves the level from platform 0 to 1.
    tower->pieces[0]->Hurt(1);
    ASSERT_EQ(lf->PlatformIndex(), 1);
    EXPECT_TRUE(tower->HasProceeded());
    ASSERT_TRUE(stray->isActive);
    stray->Hurt(1);
    EXPECT_TRUE(stray->isDead);
    EXPECT_EQ(lf->PlatformIndex(), 1) << "a second proceed would have made the last platform current";
    EXPECT_FALSE(lf->MarkedForWin());
}

TEST_F(TowerLevel, ScriptedFallSlidesWithCancelledTweens) {
    TowerController* tower = AddTower(p1, 3, 1, true);
    Start();
    for (auto& p : tower->pieces) EXPECT_EQ(p->sceneObject().GetComponent<RigidBody>(), nullptr);
    // The lowest piece rests at 0.5 and neighbours are 1 apart, so the three stand at 0.5, 1.5 and
    // 2.5.
    EXPECT_FLOAT_EQ(tower->GroundY(), 0.5f);
    EXPECT_FLOAT_EQ(tower->YDif(), 1.0f);
    Ref<TowerPiece> top = tower->pieces[2];

    tower->pieces[0]->Hurt(1);
    // Copied, because the next hit changes the tower's own list. There is one slide for each of
    // the two pieces left.
    const std::vector<int> first = tower->ActiveTweens();
    ASSERT_EQ(first.size(), 2u);
    Frames(5);  // 0.1 s: half-way
    const float midway = top->transform().Position().y;
    // The top piece is on its way from 2.5 to 1.5, so half-way through the 0.2 s slide it must lie
    // strictly between them.
    EXPECT_LT(midway, 2.5f);
    EXPECT_GT(midway, 1.5f);

    tower->pieces[0]->Hurt(1);
    for (int id : first) EXPECT_FALSE(Tween::IsRunning(id));
    // Cancelled tweens never complete, so their ids stay; the new slide is the third id.
    ASSERT_EQ(tower->ActiveTweens().size(), 3u);
    EXPECT_EQ(std::vector<int>(tower->ActiveTweens().begin(), tower->ActiveTweens().begin() + 2), first);
    Frames(1);
    EXPECT_LE(top->transform().Position().y, midway);  // on from where it was, not from its start
    Frames(int(0.2f / kStep) + 2);
    // Two pieces are gone, so the top one ends on the ground height of 0.5 although its first
    // slide was cut short on the way to 1.5.
    EXPECT_NEAR(top->transform().Position().y, 0.5f, 1e-4f);
    EXPECT_EQ(tower->ActiveTweens(), first);  // the finished slide took its id out
}

TEST_F(TowerLevel, ScriptedTowerOfOnePieceHasNoSpacing) {
    TowerController* tower = AddTower(p1, 1, 1, true);
    Start();
    // Spacing needs two pieces to measure; with a single one it stays 0, and no second entry may
    // be read.
    EXPECT_FLOAT_EQ(tower->YDif(), 0);
    tower->pieces[0]->Hurt(1);
    EXPECT_TRUE(tower->pieces.empty());
    EXPECT_TRUE(tower->ActiveTweens().empty());
    EXPECT_EQ(lf->PlatformIndex(), 1);
}

TEST_F(TowerLevel, BossHealthBarAndDeathAsRagdoll) {
    // A tower without pieces: the boss alone keeps it from being empty.
    TowerController* tower = AddTower(p1, 0, 1, false);
    BossBehavior* boss = AddBoss(tower, 10);
    Start();
    ASSERT_EQ(boss->bodyRigidbodies.size(), 3u);
    ASSERT_EQ(boss->bodyColliders.size(), 3u);
    // Alive, the main body and its collider do the work while the limbs are kinematic with their
    // colliders off. Death swaps the two sets, as the checks after the last hit show.
    EXPECT_FALSE(boss->mainRigidbody->isKinematic());
    EXPECT_TRUE(boss->mainCollider->enabled());
    for (auto* limb : boss->sceneObject().GetComponentsInTree<RigidBody>())
        EXPECT_TRUE(limb == boss->mainRigidbody.Get() || limb->isKinematic());
    for (auto* c : boss->sceneObject().GetComponentsInTree<Collider>(true))
        EXPECT_TRUE(c == boss->mainCollider.Get() || !c->enabled());

    for (int hit = 1; hit <= 9; ++hit) {
        boss->Hurt(1);
        // Of 10 lives each hit takes a tenth of the bar, so the ninth leaves 0.1.
        EXPECT_NEAR(boss->healthBar->FillAmount(), 1 - 0.1f * float(hit), 1e-5f);
    }
    EXPECT_FALSE(boss->isDead);
    boss->Hurt(4);  // 1 left, 4 dealt
    EXPECT_EQ(boss->life, -3);
    // The bar stops at 0 although life goes on to -3, which would be a fill of -0.3.
    EXPECT_FLOAT_EQ(boss->healthBar->FillAmount(), 0);
    EXPECT_TRUE(boss->isDead);
    EXPECT_FALSE(boss->canvas->sceneObject().ownActive());
    EXPECT_FALSE(boss->animator->enabled());
    EXPECT_TRUE(boss->mainRigidbody->isKinematic());
    EXPECT_FALSE(boss->mainCollider->enabled());
    for (auto* limb : boss->sceneObject().GetComponentsInTree<RigidBody>())
        EXPECT_TRUE(limb == boss->mainRigidbody.Get() || !limb->isKinematic());
    // The fallen limbs no longer block the crowd on whatever platform they land.
    for (auto& limb : boss->bodyRigidbodies)
        EXPECT_EQ(limb->sceneObject().layer(), engine::Layers::NameToLayer("GuyDead"));
    // The main body is kinematic by now, so a drop of this child comes from the limb itself and
    // not from its parent falling.
    const Vec3 armBefore = boss->sceneObject().Child(0).transform().Position();
    Frames(20);
    EXPECT_LT(boss->sceneObject().Child(0).transform().Position().y, armBefore.y);  // the limbs fall
}

TEST_F(TowerLevel, BossFlashesAtMostOncePerTenthOfASecond) {
    TowerController* tower = AddTower(p1, 0, 1, false);
    BossBehavior* boss = AddBoss(tower, 100);
    boss->flashToggle = true;
    Start();
    MeshRenderer* limb = boss->sceneObject().Child(0).GetComponent<MeshRenderer>();
    boss->Hurt(1);
    // In this scene deadMaterial is the flash and redMaterial the normal look.
    EXPECT_EQ(limb->material, deadMaterial);
    Frames(1);
    boss->Hurt(1);  // 0.02 s later: no new flash
    EXPECT_FALSE(boss->canFlash);
    Frames(2);
    // 0.06 s after the first hit. Had the hit at 0.02 s restarted the flash, it would still show
    // until 0.07 s.
    EXPECT_EQ(limb->material, redMaterial);  // the flash shows for 0.05 s
    EXPECT_FALSE(boss->canFlash);
    Frames(3);
    // 0.12 s after the first hit, past the tenth of a second.
    EXPECT_TRUE(boss->canFlash);
    boss->Hurt(1);
    EXPECT_EQ(limb->material, deadMaterial);
    // All three hits count, 100 - 3 = 97; the limit holds back the flash, not the damage.
    EXPECT_EQ(boss->life, 97);

    boss->flashToggle = false;
    // 0.2 s lets the last flash run out, so the normal material below is due to the toggle alone.
    Frames(10);
    boss->Hurt(1);
    EXPECT_EQ(limb->material, redMaterial);
}

TEST_F(TowerLevel, BossFallingIntoWaterDiesAndSplashesOnce) {
    auto splash = std::make_shared<Template>();
    splash->name = "Splash";
    splash->root = SceneObject::CreateDetached("Splash");
    TowerController* tower = AddTower(p1, 0, 1, false);
    BossBehavior* boss = AddBoss(tower, 10);
    boss->waterSplash = splash;
    Start();
    EXPECT_FALSE(boss->isDead);
    // The water rises round the boss.
    auto water = Detached("Water", "Water", "Water");
    water->transform().SetPosition({0, 1, 20});
    // Two units high round a centre at y = 1, so the volume reaches from 0 to 2 and encloses the
    // boss without it having to move.
    auto* volume = water->AddComponent<BoxCollider>();
    volume->SetSize({4, 2, 4});
    volume->SetTrigger(true);
    SceneObject& pool = world.AddRoot(std::move(water));
    Frames(2);
    EXPECT_TRUE(boss->isDead);
    EXPECT_EQ(lf->PlatformIndex(), 1);  // counted out of its tower
    auto splashes = ObjectPool::Current().LiveCopies(splash);
    ASSERT_EQ(splashes.size(), 1u);
    // The splash takes the height of the water object, 1, not the top of its volume at 2.
    EXPECT_FLOAT_EQ(splashes[0]->transform().Position().y, 1);
    // Entry is reported once more by hand; a boss that is already dead must not splash again.
    boss->OnTriggerEnter(*pool.GetComponent<BoxCollider>());
    EXPECT_EQ(ObjectPool::Current().LiveCopies(splash).size(), 1u);
}

TEST_F(TowerLevel, EnemyDeaths) {
    SceneObject* plain = AddEnemy({5, 0.3f, 20});
    SceneObject* flashing = AddEnemy({-5, 0.3f, 20});
    SceneObject* stubborn = AddEnemy({5, 0.3f, 25});
    flashing->GetComponent<EnemyBehavior>()->deathFlash = true;
    stubborn->GetComponent<EnemyBehavior>()->isKillable = false;
    // Only these handles can tell later whether an object still exists; the raw pointers would
    // dangle.
    Ref<SceneObject> a = plain, b = flashing, c = stubborn;
    Start();
    plain->GetComponent<EnemyBehavior>()->Die();
    flashing->GetComponent<EnemyBehavior>()->Die();
    stubborn->GetComponent<EnemyBehavior>()->Die();
    EXPECT_FALSE(stubborn->GetComponent<EnemyBehavior>()->isDead);
    // Readable right after Die, because destruction waits at least for the end of the frame.
    EXPECT_EQ(flashing->GetComponent<MeshRenderer>()->material, deadMaterial);
    Frames(1);
    EXPECT_FALSE(a);  // at the end of the frame
    EXPECT_TRUE(b);   // popping
    Frames(4);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
}

TEST_F(TowerLevel, WaterInteractionSplashesOnTheFirstEntryOnly) {
    auto splash = std::make_shared<Template>();
    splash->name = "Splash";
    splash->root = SceneObject::CreateDetached("Splash");
    auto water = Detached("Water", "Water", "Water");
    water->transform().SetPosition({10, 2, 10});
    auto* volume = water->AddComponent<BoxCollider>();
    // As a trigger the volume reports the falling crate without stopping it.
    volume->SetTrigger(true);
    SceneObject& pool = world.AddRoot(std::move(water));
    auto crate = Detached("Crate");
    crate->transform().SetPosition({10, 5, 10});
    crate->AddComponent<RigidBody>();
    crate->AddComponent<SphereCollider>()->SetRadius(0.2f);
    auto* wet = crate->AddComponent<WaterInteraction>();
    wet->waterSplash = splash;
    world.AddRoot(std::move(crate));
    // 1.2 s, time enough for the crate to fall from 5 to the water at 2.
    Frames(60);
    EXPECT_TRUE(wet->isInWater);
    auto copies = ObjectPool::Current().LiveCopies(splash);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_FLOAT_EQ(copies[0]->transform().Position().y, 2);
    wet->OnTriggerEnter(*pool.GetComponent<BoxCollider>());
    EXPECT_EQ(ObjectPool::Current().LiveCopies(splash).size(), 1u);
}
