// The level flow over small levels stepped headless: firing under a held finger, proceeds, the win and the
// failure checks, the camera's glide and the counts the headless report reads.
#include "tests/gameplay/GameplayRig.h"

#include "engine/math/Rotation.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace game;
using test::GuySetup;

namespace {

struct ThreePlatforms : test::ThreePlatformTest {

    // Guys standing still in a row across the firing area of platform `index` (search centre (0, 1, 4)).
    std::vector<GuyBehavior*> Crowd(int count, int index = 0, float spacing = 0.7f) {
        std::vector<GuyBehavior*> out;
        for (int i = 0; i < count; ++i) {
            GuySetup setup;
            setup.position = {spacing * float(i) - spacing * float(count - 1) / 2, 0.3f, 20.0f * float(index) + 4};
            out.push_back(AddGuy(setup));
        }
        return out;
    }
    // The frame index (from 0) of each shot over `frames` held frames.
    std::vector<int> ShotFrames(int frames) {
        std::vector<int> shots;
        int before = lf->FiredGuyCount();
        for (int f = 0; f < frames; ++f) {
            Hold(1);
            for (int n = lf->FiredGuyCount(); before < n; ++before) shots.push_back(f);
            before = lf->FiredGuyCount();
        }
        return shots;
    }
};

} // namespace

TEST_F(ThreePlatforms, StartsOnTheFirstTwoPlatformsAfterItsDelay) {
    Frames(1);
    EXPECT_FALSE(lf->isInitialized);
    EXPECT_EQ(LevelFlow::singleton.Get(), lf);
    Frames(4);
    EXPECT_TRUE(lf->isInitialized);
    EXPECT_EQ(lf->currentPlatform.Get(), p0);
    EXPECT_EQ(lf->targetPlatform.Get(), p1);
    EXPECT_EQ(manager->gameState, GameState::INGAME);
    EXPECT_TRUE(lf->isPlayable);
    EXPECT_FLOAT_EQ(lf->shootTime, lf->maxShootTime);
}

TEST_F(ThreePlatforms, HeldFingerFiresOneGuyPerCooldownFromTheFiringArea) {
    Crowd(5);
    Start();
    haptics->Clear();
    // 0.5 s of holding: shots at least 0.15 s apart, the first on the first frame of the hold (a touch's
    // first frame is its start, not yet a hold).
    const std::vector<int> shots = ShotFrames(25);
    ASSERT_GE(shots.size(), 3u);
    EXPECT_EQ(shots.front(), 1);
    for (size_t i = 1; i < shots.size(); ++i) {
        const float gap = float(shots[i] - shots[i - 1]) * kStep;
        EXPECT_GE(gap, 0.15f - 1e-4f);
        EXPECT_LE(gap, 0.15f + 2 * kStep);  // the next guy is found at the next step
    }
    EXPECT_EQ(HapticCount(HapticTypes::Selection), int(shots.size()));
    EXPECT_EQ(lf->FiredGuyCount() + lf->ActiveGuyCount(), 5);
    // Each shot shortens the unread shot interval, each idle frame lengthens it, within its bounds.
    EXPECT_LT(lf->shootTime, lf->maxShootTime);
    Release();
    Frames(40);
    EXPECT_FLOAT_EQ(lf->shootTime, lf->maxShootTime);
}

TEST_F(ThreePlatforms, NothingFiresUntilAGuyStandsInTheFiringArea) {
    GuySetup far;
    far.position = {8, 0.3f, 4};  // 8 from the search centre: outside the largest sphere (5)
    GuyBehavior* guy = AddGuy(far);
    Start();
    haptics->Clear();
    Hold(20);
    EXPECT_EQ(lf->FiredGuyCount(), 0);
    EXPECT_FALSE(lf->currentGuy);
    EXPECT_EQ(HapticCount(HapticTypes::Selection), 0);
    // Walked into the area: found at the next step and fired on the next held frame.
    guy->transform().SetPosition({3, 0.3f, 4});
    Hold(3);
    EXPECT_TRUE(guy->isFired);
    EXPECT_EQ(guy->sceneObject().layer(), Layer("Guy"));
    EXPECT_EQ(HapticCount(HapticTypes::Selection), 1);
}

TEST_F(ThreePlatforms, SearchPicksTheGuyInTheSmallestSphere) {
    GuySetup setup;
    setup.position = {2.6f, 0.3f, 4};
    AddGuy(setup);
    setup.position = {0.8f, 0.3f, 4};
    GuyBehavior* nearer = AddGuy(setup);
    Start();
    EXPECT_EQ(lf->currentGuy.Get(), nearer);
}

TEST_F(ThreePlatforms, NoFiringInTheFirstSecondAfterAProceed) {
    Crowd(3, /*index=*/1);
    Start();
    Hold(2);
    // The debug key proceeds even with the tower standing.
    Frame([](Input& in) { in.KeyEvent(Key::W, true); });
    const double proceededAt = world.time().time;
    ASSERT_EQ(lf->PlatformIndex(), 1);
    Frame([](Input& in) { in.KeyEvent(Key::W, false); });
    double firstShotAt = -1;
    for (int f = 0; f < 70 && firstShotAt < 0; ++f) {
        Hold(1);
        if (lf->FiredGuyCount() > 0) firstShotAt = world.time().time;
    }
    ASSERT_GT(firstShotAt, 0);
    EXPECT_GE(firstShotAt - proceededAt, 1.0 - 1e-4);
    EXPECT_LE(firstShotAt - proceededAt, 1.0 + 2 * kStep);
}

TEST_F(ThreePlatforms, ProceedConvertsEnemiesCallsFiredGuysBackAndShowsTheCount) {
    Crowd(3);
    SceneObject* enemyA = AddEnemy({2, 0.3f, 17});
    SceneObject* enemyB = AddEnemy({-2, 0.3f, 17});
    auto addObstacle = [&](const char* tag, Vec3 p) {
        auto o = Detached(tag, tag, "Obstacle");
        o->transform().SetPosition(p);
        o->AddComponent<BoxCollider>();
        return Ref<SceneObject>(&world.AddRoot(std::move(o)));
    };
    Ref<SceneObject> wall = addObstacle("Wall", {3, 0.5f, 22});
    Ref<SceneObject> bossLike = addObstacle("Boss", {-3, 0.5f, 22});
    Ref<SceneObject> farEnemy = AddEnemy({2, 0.3f, 30});  // beyond 9 of the platform
    Start();
    Hold(10);  // two shots; both still in flight
    Release();
    ASSERT_EQ(lf->FiredGuyCount(), 2);
    std::vector<Ref<GuyBehavior>> flying(lf->firedGuys.begin(), lf->firedGuys.end());
    haptics->Clear();

    lf->Proceed();
    EXPECT_EQ(lf->FiredGuyCount(), 0);
    for (auto& g : flying) {
        EXPECT_FALSE(g->isFired);
        EXPECT_EQ(g->sceneObject().layer(), Layer("GuyReady"));
        EXPECT_NE(std::find(lf->activeGuys.begin(), lf->activeGuys.end(), g), lf->activeGuys.end());
    }
    for (SceneObject* e : {enemyA, enemyB}) {
        EXPECT_TRUE(e->HasTag("Guy"));
        EXPECT_EQ(e->layer(), Layer("GuyReady"));
        EXPECT_FALSE(e->GetComponent<EnemyBehavior>()->enabled());
        EXPECT_TRUE(e->GetComponent<GuyBehavior>()->enabled());
        EXPECT_EQ(e->GetComponent<RigidBody>()->constraints(),
                  RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
        EXPECT_EQ(e->GetComponent<MeshRenderer>()->material, blueMaterial);
    }
    EXPECT_TRUE(farEnemy->HasTag("Enemy"));
    EXPECT_EQ(lf->currentPlatform.Get(), p1);
    EXPECT_EQ(lf->targetPlatform.Get(), p2);
    EXPECT_EQ(HapticCount(HapticTypes::MediumImpact), 1);
    EXPECT_EQ(LabelsReading("+2"), 1);
    EXPECT_EQ(LabelsReading("Well Done!") + LabelsReading("Great!") + LabelsReading("Amazing!"), 1);

    Frames(1);
    EXPECT_FALSE(wall);  // other obstacles near the new platform are cleared
    EXPECT_TRUE(bossLike);
    // The converted enemies join the waiting crowd through their own start hooks.
    EXPECT_EQ(lf->ActiveGuyCount(), 5);
}

TEST_F(ThreePlatforms, ProceedWithoutEnemiesShowsNoCount) {
    Crowd(1);
    Start();
    lf->Proceed();
    Frames(1);
    for (const char* text : {"+0", "+1"}) EXPECT_EQ(LabelsReading(text), 0) << text;
    EXPECT_EQ(LabelsReading("Well Done!") + LabelsReading("Great!") + LabelsReading("Amazing!"), 1);
    EXPECT_EQ(HapticCount(HapticTypes::MediumImpact), 2);  // the level start and the proceed
}

TEST_F(ThreePlatforms, LastProceedWinsOneAndAHalfSecondsLater) {
    Crowd(2, /*index=*/2);
    Start();
    lf->Proceed();
    lf->Proceed();
    EXPECT_EQ(lf->PlatformIndex(), 2);
    EXPECT_EQ(lf->currentPlatform.Get(), p2);
    EXPECT_FALSE(lf->targetPlatform);
    EXPECT_TRUE(lf->MarkedForWin());
    EXPECT_FALSE(lf->isPlayable);

    // After the last platform nothing fires, even once playable has returned.
    Hold(int(1.45f / kStep) - 1);
    EXPECT_TRUE(lf->isPlayable);
    EXPECT_EQ(lf->FiredGuyCount(), 0);
    EXPECT_EQ(manager->gameState, GameState::INGAME);
    Hold(6);
    EXPECT_EQ(manager->gameState, GameState::WIN);

    // The debug key after the last platform has nowhere to go.
    const int medium = HapticCount(HapticTypes::MediumImpact);
    lf->Proceed();
    EXPECT_EQ(lf->PlatformIndex(), 2);
    EXPECT_EQ(HapticCount(HapticTypes::MediumImpact), medium);
}

TEST_F(ThreePlatforms, FailsAtTheFirstCheckAfterTheLastFiredGuyDied) {
    AddTower(p1, 1, 100, false);
    GuySetup slow;
    slow.fireSpeed = 3;  // about 4.5 s to the tower: the first two checks find it in flight
    slow.position = {0, 0.3f, 4};
    AddGuy(slow);
    Start();
    Hold(2);
    Release();
    ASSERT_EQ(lf->FiredGuyCount(), 1);
    float diedAt = -1;
    float failedAt = -1;
    for (int f = 0; f < int(9 / kStep) && failedAt < 0; ++f) {
        Frames(1);
        const float t = float(f) * kStep;
        if (diedAt < 0 && lf->FiredGuyCount() == 0) diedAt = t;
        if (manager->gameState == GameState::FAIL) failedAt = t;
    }
    ASSERT_GT(diedAt, 3.0f);
    ASSERT_GT(failedAt, diedAt);
    // The checks run every 2 s from the release (each up to a frame late), and the first after the death fails.
    const float checks = std::ceil(diedAt / 2.0f);
    EXPECT_NEAR(failedAt, 2.0f * checks, (checks + 1) * kStep) << "died at " << diedAt;
    EXPECT_FALSE(lf->isPlayable);
    EXPECT_EQ(lf->LiveTowerPieceCount(), 1);
}

TEST_F(ThreePlatforms, CameraClosesFivePercentOfTheGapEachStep) {
    Start();
    ASSERT_TRUE(lf->isInitialized);
    Transform& cam = camera->transform();
    const Vec3 target = p0->cameraPoint->transform().Position();
    p0->cameraPoint->transform().SetRotation(Euler({20, 0, 0}));
    cam.SetPosition(target + Vec3(0, 0, -10));
    auto steps = [&] { return world.System<PhysicsWorld>().GetStats().steps; };
    const uint64_t before = steps();
    Frames(1);
    EXPECT_NEAR(glm::distance(cam.Position(), target), 10 * std::pow(0.95f, float(steps() - before)), 1e-3f);
    Frames(99);
    EXPECT_NEAR(glm::distance(cam.Position(), target), 10 * std::pow(0.95f, float(steps() - before)), 1e-2f);
    EXPECT_LT(Angle(cam.Rotation(), Euler({20, 0, 0})), 1.0f);
}

TEST_F(ThreePlatforms, ReportCountsFollowTheLevel) {
    Crowd(3);
    TowerController* tower = AddTower(p1, 2, 1, false);
    AddBoss(tower, 5, 2.75f);
    Start();
    EXPECT_EQ(lf->PlatformIndex(), 0);
    EXPECT_EQ(lf->ActiveGuyCount(), 3);
    EXPECT_EQ(lf->LiveTowerPieceCount(), 2);
    EXPECT_EQ(lf->LiveBossCount(), 1);
    Hold(2);
    EXPECT_EQ(lf->FiredGuyCount(), 1);
    EXPECT_EQ(lf->ShotCount(), 1);
    tower->pieces[0]->Hurt(1);
    EXPECT_EQ(lf->LiveTowerPieceCount(), 1);
    // A shot stays counted when its guy dies at once, which the list of fired guys cannot tell.
    world.DestroyNow(&lf->firedGuys.front()->sceneObject());
    EXPECT_EQ(lf->FiredGuyCount(), 0);
    world.DestroyNow(&lf->activeGuys.back()->sceneObject());  // a waiting guy leaves its list too
    EXPECT_EQ(lf->ActiveGuyCount(), 1);
    EXPECT_EQ(lf->ShotCount(), 1);
    // Only pieces in play count, not one on an inactive object.
    engine::SceneObject& spare = world.CreateObject("Spare piece");
    spare.SetActive(false);
    spare.AddComponent<TowerPiece>();
    EXPECT_EQ(lf->LiveTowerPieceCount(), 1);
}

TEST(LevelFlowSetup, TooFewPlatformsIsOneErrorLineAndNoStart) {
    test::GameplayRig rig;
    rig.AddLevelFlow({rig.AddPlatform({0, 0, 0})});
    rig.Start();
    EXPECT_FALSE(rig.flow->isInitialized);
    EXPECT_FALSE(rig.flow->currentPlatform);
    int lines = 0;
    for (const auto& l : rig.log.Lines())
        lines += l.level == LogLevel::Error && l.text.find("needs at least two platforms") != std::string::npos;
    EXPECT_EQ(lines, 1);
    rig.flow->Proceed();  // nowhere to go: nothing happens
    EXPECT_EQ(rig.flow->PlatformIndex(), 0);
}
