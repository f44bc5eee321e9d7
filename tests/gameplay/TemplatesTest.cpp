// The shipped gameplay templates: they load without faults and a level put together from templates alone
// plays through a held finger: guys fire, a gate doubles them, the tower and its boss come down, the level
// proceeds and the enemy beside the next platform joins the crowd.
#include "engine/content/ContentLoader.h"
#include "engine/core/Template.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"
#include "engine/services/ObjectPool.h"
#include "src/gameplay/FinalBlow.h"
#include "src/presentation/CameraShake.h"
#include "src/presentation/GameAudio.h"
#include "tests/gameplay/GameplayRig.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace game;

namespace {

const char* const kOurs[] = {"Platform", "Guy", "Enemy", "Boss", "TowerPiece", "Tower", "MultiplierGate", "Water",
                             "Wall", "Hammer", "Spike", "Collectible", "CoinSparkle", "WaterSplash", "StainBlue",
                             "StainRed", "Gameplay"};

bool IsOurs(const std::string& file) {
    for (const char* name : kOurs)
        if (file.find(std::string("/") + name) != std::string::npos) return true;
    return false;
}

struct TemplateLevel : ::testing::Test, test::TouchFixture {
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    LogCapture log;
    int held = 0;

    TemplateLevel() {
        SetHaptics(world, std::make_shared<Haptics>(haptics));
        dt = 0.02f;
        ContentErrors errors = ContentLoader::LoadAll(TOPPLE_CONTENT_DIR, world);
        for (const auto& e : errors.All())
            if (IsOurs(e.file)) ADD_FAILURE() << e.file << ": " << e.objectPath << ": " << e.field << ": " << e.message;
        test::GameplayRig::IgnoreGameplayPairs(world);
    }
    SceneObject* Place(const char* name, Vec3 position, SceneObject* parent = nullptr) {
        auto t = world.Assets().Find<Template>(name);
        if (!t) {
            ADD_FAILURE() << "no template " << name;
            return nullptr;
        }
        SceneObject* o = world.Instantiate(t->Root(), parent);
        if (o) o->transform().SetLocalPosition(position);
        return o;
    }
    void Hold(int frames) {
        for (int i = 0; i < frames; ++i)
            Frame([&](Input& in) {
                if (held++ == 0) in.FingerDown(1, {540, 500});
            });
    }
};

} // namespace

TEST_F(TemplateLevel, EveryGameplayTemplateBuilds) {
    for (const char* name : {"Platform", "Guy", "Enemy", "Boss", "TowerPiece", "Tower", "MultiplierGate", "Water",
                             "Wall", "Hammer", "Spike", "Collectible", "WaterSplash", "StainBlue0", "StainRed3"}) {
        SceneObject* o = Place(name, {100, 0, 100});
        EXPECT_NE(o, nullptr) << name;
    }
    Frames(5);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
}

TEST_F(TemplateLevel, LevelFromTemplatesPlaysThroughItsFirstTower) {
    for (const char* name : {"Services", "Camera", "LevelCanvas", "GameFlowInput"}) Place(name, {0, 0, 0});
    auto flowObject = SceneObject::CreateDetached("Level Flow");
    auto* flow = flowObject->AddComponent<LevelFlow>();
    for (float z : {0.0f, 22.0f, 44.0f}) flow->platforms.emplace_back(Place("Platform", {0, 0, z})->GetComponent<PlatformBehavior>());
    world.AddRoot(std::move(flowObject));
    auto* game = world.CreateObject("Game").AddComponent<GameManager>();
    game->gameType = GameType::OTHER;
    game->startAutomatically = true;

    SceneObject* tower = Place("Tower", {0, 0, 22});
    // One piece of two hits under a boss of three.
    DestroyNow(tower->FindChild("Piece 2"));
    DestroyNow(tower->FindChild("Piece 3"));
    tower->FindChild("Piece 1")->GetComponent<TowerPiece>()->life = 2;
    BossBehavior* boss = Place("Boss", {0, 1.2f, 0}, tower)->GetComponent<BossBehavior>();
    boss->life = 3;
    SceneObject* enemy = Place("Enemy", {3, 0, 19});
    Place("MultiplierGate", {0, 0, 11});
    for (int i = 0; i < 8; ++i) Place("Guy", {0.6f * float(i % 4) - 0.9f, 0, 2.5f + 0.6f * float(i / 4)});

    Frames(5);
    ASSERT_EQ(flow->ActiveGuyCount(), 8);
    ASSERT_EQ(flow->LiveTowerPieceCount(), 1);
    ASSERT_EQ(flow->LiveBossCount(), 1);
    for (int f = 0; f < int(12 / 0.02f) && flow->PlatformIndex() == 0; ++f) Hold(1);

    EXPECT_EQ(flow->PlatformIndex(), 1);
    EXPECT_TRUE(boss->isDead);
    EXPECT_EQ(flow->LiveTowerPieceCount(), 0);
    EXPECT_TRUE(world.Find("Multiplier Gate")->GetComponent<MultiplierBehavior>()->isActive);
    int stains = 0;
    for (int i = 0; i < 4; ++i)
        stains += int(ObjectPool::Current().LiveCopies(world.Assets().Find<Template>("StainBlue" + std::to_string(i))).size());
    EXPECT_GT(stains, 0);
    EXPECT_TRUE(enemy->HasTag("Guy"));
    Frames(2);
    EXPECT_TRUE(enemy->GetComponent<GuyBehavior>()->HasStarted());
    EXPECT_EQ(flow->FiredGuyCount(), 0);
    EXPECT_GE(flow->ActiveGuyCount(), 1);
    EXPECT_EQ(game->gameState, GameState::INGAME);
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// A boss killed where it stands collapses: within a second and a half its head lies near the height of its
// feet, whether it stood on the platform or on top of its tower, instead of staying balanced on its legs.
TEST_F(TemplateLevel, DeadBossCollapsesWhereItStands) {
    struct Case {
        const char* where;
        bool onPiece;
    };
    for (const Case c : {Case{"on the platform", false}, Case{"on its tower", true}}) {
        SCOPED_TRACE(c.where);
        SceneObject* ground = Place("Platform", {0, 0, 0});
        SceneObject* tower = Place("Tower", {0, 0, 4});
        DestroyNow(tower->FindChild("Piece 2"));
        DestroyNow(tower->FindChild("Piece 3"));
        if (!c.onPiece) DestroyNow(tower->FindChild("Piece 1"));
        const float feet = c.onPiece ? 1.2f : 0;
        BossBehavior* boss = Place("Boss", {0, feet, 0}, tower)->GetComponent<BossBehavior>();
        SceneObject* head = boss->sceneObject().FindChild("Head");
        Frames(25);
        const float standing = head->transform().Position().y - feet;
        ASSERT_GT(standing, 1.5f) << "the boss stands before it dies";
        boss->DieTest();
        Frames(int(1.5f / 0.02f));
        EXPECT_LT(head->transform().Position().y - feet, 0.45f * standing);
        EXPECT_GT(head->transform().Position().z, boss->transform().Position().z) << "it falls away from the crowd";
        DestroyNow(ground);
        DestroyNow(tower);
    }
}

// The last tower of a level coming down is felt: time slides to a fifth of its speed for most of a second
// of real time and back, the camera jolts and settles where its steering put it, a big stain spreads where the
// tower stood, and the smash sounds.
TEST_F(TemplateLevel, FinalBlowSlowsTimeShakesTheCameraSplatsAndSounds) {
    auto device = std::make_shared<AudioDevice>(AudioDeviceSettings{.headless = true});
    AudioDevice& audio = *device;
    game::SetAudioDevice(world, device);
    for (const char* name : {"Services", "Camera"}) Place(name, {0, 0, 0});
    auto flowObject = SceneObject::CreateDetached("Level Flow");
    auto* flow = flowObject->AddComponent<LevelFlow>();
    for (float z : {0.0f, 22.0f}) flow->platforms.emplace_back(Place("Platform", {0, 0, z})->GetComponent<PlatformBehavior>());
    world.AddRoot(std::move(flowObject));
    world.CreateObject("Game").AddComponent<GameManager>()->startAutomatically = true;
    SceneObject* tower = Place("Tower", {0, 0, 25});
    Frames(10);
    SceneObject* camera = world.Find("Main Camera");
    ASSERT_TRUE(camera && flow->isInitialized);

    for (int piece = 0; piece < 3; ++piece) tower->GetComponent<TowerController>()->RemovePiece(99);
    ASSERT_TRUE(flow->MarkedForWin());
    float slowFor = 0, maxJolt = 0;
    for (int f = 0; f < 100; ++f) {  // two seconds of real time
        Frame();
        if (Time::TimeScale() < 0.25f) slowFor += 0.02f;
        maxJolt = std::max(maxJolt, glm::length(camera->GetComponent<game::CameraShake>()->Offset()));
    }
    EXPECT_GT(slowFor, 0.6f) << "real seconds at the slow scale";
    EXPECT_LT(slowFor, 1.0f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "and back to normal";
    EXPECT_GT(maxJolt, 0.15f);
    EXPECT_EQ(camera->GetComponent<game::CameraShake>()->Offset(), Vec3(0)) << "the jolt is gone";
    EXPECT_EQ(ObjectPool::Current().LiveCopies(world.Assets().Find<Template>("StainBig")).size(), 1u);
    int smashes = 0;
    for (const auto& p : audio.Played()) smashes += p.name == "smash";
    EXPECT_EQ(smashes, 1);
    Time::SetTimeScale(1);
}

TEST_F(TemplateLevel, SceneGoneDuringTheFinalSlowMotionLeavesTimeNormal) {
    SceneObject* services = Place("Services", {0, 0, 0});
    Frames(2);
    ASSERT_TRUE(game::FinalBlow::instance);
    game::FinalBlow::instance->Play({0, 0, 0});
    Frames(3);
    ASSERT_LT(Time::TimeScale(), 0.25f);
    DestroyNow(services);  // as a scene load would
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    Time::SetTimeScale(1);
}

// A tower reads as separate pieces: light and dark in turn from the bottom, each with edges of their own; a
// hit on the lowest piece flashes that piece alone, for less than a tenth of a second.
TEST_F(TemplateLevel, TowerPiecesAlternateInShadeAndTheLowestFlashesWhenHit) {
    Place("Platform", {0, 0, 0});
    SceneObject* tower = Place("Tower", {0, 0, 4});
    Frames(2);
    auto* controller = tower->GetComponent<TowerController>();
    ASSERT_EQ(controller->pieces.size(), 3u);
    auto block = [&](int i) { return controller->pieces[size_t(i)]->sceneObject().FindChild("Block")->GetComponent<MeshRenderer>(); };
    const float shades[] = {1.0f, 0.8f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(block(i)->tint.r, shades[i]) << "piece " << i;
        EXPECT_GE(controller->pieces[size_t(i)]->sceneObject().GetComponentsInTree<MeshRenderer>().size(), 2u) << "edges";
    }
    const auto plain = block(0)->material;
    const auto flash = world.Assets().Find<Material>("TowerFlash");
    ASSERT_TRUE(flash && plain && flash != plain);
    controller->pieces[0]->Hurt(1);
    EXPECT_EQ(block(0)->material, flash);
    EXPECT_EQ(block(1)->material, plain) << "only the piece hit flashes";
    Frames(2);
    EXPECT_EQ(block(0)->material, flash);
    controller->pieces[0]->Hurt(1);  // a second hit in the flash keeps it going, then it ends once
    Frames(5);
    EXPECT_EQ(block(0)->material, plain);
    controller->pieces[1]->Hurt(1);
    EXPECT_EQ(block(1)->material, plain) << "a piece that is not the lowest takes no hit and shows none";
}
