// A small tower-shooter level built in code and stepped headless: the project's layers and tags, the
// gameplay's collision pairs, a recording haptics service, a palette with the three guy materials, the game
// manager, touch input, registry and camera, and builders for platforms, guys, towers, bosses, enemies,
// gates and water. Frames are 0.02 s, one physics step each, so steps and frames count alike.
//   GameplayRig rig;  auto* p0 = rig.AddPlatform({0, 0, 0});  auto* p1 = rig.AddPlatform({0, 0, 20});
//   rig.AddLevelFlow({p0, p1});  rig.AddGuy({0, 0.3f, 4});  rig.Start();
//   rig.Hold(10);   // ten frames with a finger down
#pragma once

#include "engine/content/ProjectSettings.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "src/game/CanvasHandler.h"
#include "src/game/CanvasMessageText.h"
#include "src/game/GameManager.h"
#include "src/game/MessageWorld.h"
#include "src/gameplay/BossBehavior.h"
#include "src/gameplay/EnemyBehavior.h"
#include "src/gameplay/GuyBehavior.h"
#include "src/gameplay/LevelFlow.h"
#include "src/gameplay/MultiplierBehavior.h"
#include "src/gameplay/PlatformBehavior.h"
#include "src/gameplay/TowerController.h"
#include "src/gameplay/TowerPiece.h"
#include "src/input/InputHandler.h"
#include "src/presentation/HapticTypes.h"
#include "src/presentation/Palette.h"
#include "src/presentation/ZoningManager.h"
#include "src/util/ReferenceList.h"
#include "tests/input/TouchFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

struct GuySetup {
    engine::Vec3 position{0, 0.3f, 4};
    float speed = 0;
    float fireSpeed = 10;
    game::CollisionReaction reaction = game::CollisionReaction::DESTROY;
    bool canLerp = false;
};

struct GameplayRig : TouchFixture {
    engine::LogCapture log;
    std::shared_ptr<engine::RecordingHaptics> haptics = std::make_shared<engine::RecordingHaptics>();
    std::shared_ptr<engine::Material> deadMaterial, blueMaterial, redMaterial;
    game::GameManager* manager = nullptr;
    game::LevelFlow* flow = nullptr;
    engine::SceneObject* camera = nullptr;
    int fingerDownFrames = 0;

    static constexpr float kStep = 0.02f;

    GameplayRig() {
        dt = kStep;
        engine::ProjectSettings settings;
        EXPECT_TRUE(settings.Load(TOPPLE_CONTENT_DIR "/project.json").Empty());
        settings.Apply(world);
        IgnoreGameplayPairs(world);
        engine::SetHaptics(world, std::make_shared<engine::Haptics>(haptics));
        AddServices();
    }
    ~GameplayRig() {
    }

    // Fired guys pass through the waiting crowd and each other; dead guys touch nothing but the scenery.
    static void IgnoreGameplayPairs(engine::World& world) {
        const int guy = engine::Layers::NameToLayer("Guy");
        const int ready = engine::Layers::NameToLayer("GuyReady");
        const int dead = engine::Layers::NameToLayer("GuyDead");
        for (auto [a, b] : {std::pair{guy, guy}, {guy, ready}, {dead, guy}, {dead, ready}, {dead, dead}})
            world.System<engine::PhysicsSettings>().IgnoreLayerCollision(a, b);
    }

    static int Layer(const char* name) { return engine::Layers::NameToLayer(name); }

    // A detached object to fill before it goes live, so creation hooks see the fields.
    static std::unique_ptr<engine::SceneObject> Detached(const std::string& name, const char* tag = nullptr,
                                                         const char* layer = nullptr) {
        auto o = engine::SceneObject::CreateDetached(name);
        if (tag) o->SetTag(tag);
        if (layer) o->SetLayer(Layer(layer));
        return o;
    }

    void AddServices() {
        auto palette = std::make_shared<game::Palette>();
        deadMaterial = std::make_shared<engine::Material>();
        blueMaterial = std::make_shared<engine::Material>();
        redMaterial = std::make_shared<engine::Material>();
        deadMaterial->name = "Dead";
        blueMaterial->name = "Blue";
        redMaterial->name = "Red";
        palette->materials = {deadMaterial, blueMaterial, redMaterial};
        auto zoning = Detached("Zoning");
        zoning->AddComponent<game::ZoningManager>()->palettes = {palette};
        world.AddRoot(std::move(zoning));

        auto services = Detached("Services");
        services->AddComponent<game::InputHandler>();
        services->AddComponent<game::ReferenceList>();
        manager = services->AddComponent<game::GameManager>();
        manager->gameType = game::GameType::OTHER;
        manager->startAutomatically = true;
        world.AddRoot(std::move(services));

        // Floating messages: world messages and praise texts are labels the tests can read.
        auto messages = Detached("Messages");
        auto worldMessage = std::make_shared<engine::Template>();
        worldMessage->root = Detached("World Message");
        auto* text = worldMessage->root->AddComponent<engine::TextLabel>();
        worldMessage->root->AddComponent<game::MessageWorld>()->messageText = text;
        messages->AddComponent<game::CanvasHandler>()->messageWorld = worldMessage;
        auto praise = std::make_shared<engine::Template>();
        praise->root = Detached("Praise");
        praise->root->AddComponent<engine::TextLabel>();
        auto* praiser = messages->AddComponent<game::CanvasMessageText>();
        praiser->textTemplate = praise;
        praiser->messagePoint = messages.get();
        world.AddRoot(std::move(messages));

        auto cam = Detached("Main Camera", "MainCamera");
        cam->transform().SetPosition({0, 8, -10});
        cam->AddComponent<engine::Camera>();
        camera = &world.AddRoot(std::move(cam));
    }

    // A platform whose top is at its position's height, facing +z: attraction 4 ahead, firing point 6
    // ahead, camera point behind and above.
    game::PlatformBehavior* AddPlatform(engine::Vec3 position) {
        auto o = Detached("Platform", "Ground", "Ground");
        o->transform().SetPosition(position);
        auto* ground = o->AddComponent<engine::BoxCollider>();
        ground->SetSize({10, 1, 10});
        ground->SetCenter({0, -0.5f, 0});
        auto* platform = o->AddComponent<game::PlatformBehavior>();
        auto point = [&](const char* name, engine::Vec3 local) {
            auto p = engine::SceneObject::CreateDetached(name);
            p->transform().SetLocalPosition(local);
            return engine::Ref<engine::SceneObject>(&o->AddDetachedChild(std::move(p)));
        };
        platform->attractionPoint = point("Attraction", {0, 1, 4});
        platform->firingPoint = point("Firing", {0, 1, 6});
        platform->cameraPoint = point("Camera", {0, 8, -10});
        world.AddRoot(std::move(o));
        return platform;
    }

    game::LevelFlow* AddLevelFlow(const std::vector<game::PlatformBehavior*>& platforms) {
        auto o = Detached("Level Flow");
        flow = o->AddComponent<game::LevelFlow>();
        for (auto* p : platforms) flow->platforms.emplace_back(p);
        flow->maxShootTime = 0.5f;
        flow->minShootTime = 0.1f;
        world.AddRoot(std::move(o));
        return flow;
    }

    // A guy's object, detached: sphere body on "GuyReady", tag "Guy", ready constraints, one mesh renderer.
    std::unique_ptr<engine::SceneObject> GuyObject(const GuySetup& setup) {
        auto o = Detached("Guy", "Guy", "GuyReady");
        o->transform().SetPosition(setup.position);
        auto* body = o->AddComponent<engine::RigidBody>();
        body->SetConstraints(engine::RigidBodyConstraints::FreezePositionY | engine::RigidBodyConstraints::FreezeRotation);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        o->AddComponent<engine::MeshRenderer>()->material = blueMaterial;
        auto* guy = o->AddComponent<game::GuyBehavior>();
        guy->rigidbody = body;
        guy->speed = setup.speed;
        guy->fireSpeed = setup.fireSpeed;
        guy->reaction = setup.reaction;
        guy->canLerp = setup.canLerp;
        return o;
    }

    game::GuyBehavior* AddGuy(const GuySetup& setup = {}) {
        return world.AddRoot(GuyObject(setup)).GetComponent<game::GuyBehavior>();
    }

    std::shared_ptr<engine::Template> GuyTemplate(const GuySetup& setup = {}) {
        auto t = std::make_shared<engine::Template>();
        t->name = "Guy";
        t->root = GuyObject(setup);
        return t;
    }

    // A tower of box pieces of size 1 stacked from the platform top, lowest first in the hierarchy unless
    // `order` lists the stack places in hierarchy order.
    game::TowerController* AddTower(game::PlatformBehavior* platform, int count, int life, bool scripted,
                                    std::vector<int> order = {}) {
        auto o = Detached("Tower");
        o->transform().SetPosition(platform->transform().Position());
        auto* tower = o->AddComponent<game::TowerController>();
        tower->scriptedFall = scripted;
        if (order.empty())
            for (int i = 0; i < count; ++i) order.push_back(i);
        for (int place : order) {
            auto piece = Detached("Piece " + std::to_string(place), "Obstacle", "Obstacle");
            piece->transform().SetLocalPosition({0, 0.5f + float(place), 0});
            piece->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 2});
            auto* body = piece->AddComponent<engine::RigidBody>();
            body->SetConstraints(engine::RigidBodyConstraints::FreezePositionX |
                                 engine::RigidBodyConstraints::FreezePositionZ | engine::RigidBodyConstraints::FreezeRotation);
            auto* tp = piece->AddComponent<game::TowerPiece>();
            tp->life = life;
            tp->rigidbody = body;
            o->AddDetachedChild(std::move(piece));
        }
        world.AddRoot(std::move(o));
        return tower;
    }

    // A boss standing `height` above the tower's base: a box main body on the root, two limbs with their own
    // kinematic bodies, a health bar canvas and an animation stand-in.
    game::BossBehavior* AddBoss(game::TowerController* tower, int life, float height = 0.75f) {
        auto o = Detached("Boss", "Boss", "Obstacle");
        o->transform().SetLocalPosition({0, height, 0});
        auto* boss = o->AddComponent<game::BossBehavior>();
        boss->life = life;
        auto* main = o->AddComponent<engine::BoxCollider>();
        main->SetSize({1.5f, 1.5f, 1.5f});
        auto* body = o->AddComponent<engine::RigidBody>();
        body->SetConstraints(engine::RigidBodyConstraints::FreezePositionX |
                             engine::RigidBodyConstraints::FreezePositionZ | engine::RigidBodyConstraints::FreezeRotation);
        boss->mainCollider = main;
        boss->mainRigidbody = body;
        for (float side : {-1.0f, 1.0f}) {
            auto limb = Detached(side < 0 ? "Arm Left" : "Arm Right");
            limb->transform().SetLocalPosition({side * 1.2f, 0.2f, 0});
            limb->AddComponent<engine::RigidBody>();
            limb->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.8f, 0.4f});
            limb->AddComponent<engine::MeshRenderer>()->skinned = true;
            o->AddDetachedChild(std::move(limb));
        }
        auto bar = Detached("Health Bar");
        boss->canvas = bar->AddComponent<engine::Canvas>();
        boss->healthBar = bar->AddComponent<engine::Image>();
        o->AddDetachedChild(std::move(bar));
        boss->animator = o->AddComponent<engine::TextLabel>();  // any component stands in for the animation
        world.AddRoot(std::move(o), &tower->sceneObject());
        return boss;
    }

    // An enemy as the proceed finds it: tag "Enemy" on "Obstacle", a disabled guy component, a rotator.
    engine::SceneObject* AddEnemy(engine::Vec3 position) {
        GuySetup setup;
        setup.position = position;
        auto o = GuyObject(setup);
        o->SetName("Enemy");
        o->SetTag("Enemy");
        o->SetLayer(Layer("Obstacle"));
        o->GetComponent<engine::MeshRenderer>()->material = redMaterial;
        o->GetComponent<game::GuyBehavior>()->SetEnabled(false);
        o->AddComponent<game::EnemyBehavior>()->isKillable = true;
        return &world.AddRoot(std::move(o));
    }

    void Start(int frames = 5) { Frames(frames); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames with a finger held (put down on the first one if it is not down yet).
    void Hold(int frames) {
        for (int i = 0; i < frames; ++i) {
            const bool down = fingerDownFrames++ == 0;
            Frame([&](engine::Input& in) {
                if (down) in.FingerDown(1, {540, 400});
            });
        }
    }
    void Release() {
        if (fingerDownFrames == 0) return;
        fingerDownFrames = 0;
        Frame([](engine::Input& in) { in.FingerUp(1, {540, 400}); });
    }
    void PressKey(engine::Key key) {
        Frame([key](engine::Input& in) { in.KeyEvent(key, true); });
        Frame([key](engine::Input& in) { in.KeyEvent(key, false); });
    }

    int HapticCount(game::HapticTypes kind) const {
        int n = 0;
        for (const auto& e : haptics->Events()) n += e.kind == int(kind);
        return n;
    }
    // Labels in the scene showing exactly `text` (floating messages, gate labels).
    int LabelsReading(const std::string& text) const {
        int n = 0;
        for (auto* label : world.FindComponents<engine::TextLabel>()) n += label->text == text;
        return n;
    }
};

// The rig as a test fixture.
struct GameplayTest : GameplayRig, ::testing::Test {};

// A level of three platforms 20 apart along +z.
struct ThreePlatformTest : GameplayTest {
    game::PlatformBehavior* p0 = AddPlatform({0, 0, 0});
    game::PlatformBehavior* p1 = AddPlatform({0, 0, 20});
    game::PlatformBehavior* p2 = AddPlatform({0, 0, 40});
    game::LevelFlow* lf = AddLevelFlow({p0, p1, p2});
};

} // namespace test
