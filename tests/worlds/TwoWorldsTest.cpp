// Two worlds in one process — two tests, a content check beside a running game, a reloaded page — each
// with its own layers, physics settings, input, services, static instances and static event lists.
#include "tests/support/TestWorld.h"

#include "engine/core/WorldStatic.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Input.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "src/input/InputHandler.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a component sees of its world's run from its hooks.
class RunProbe : public engine::Component {
    TOPPLE_COMPONENT(RunProbe)
public:
    static void Describe(engine::TypeInfo<RunProbe>&) {}
    static inline engine::StaticRef<RunProbe> instance;
    static inline engine::WorldStatic<int> created;

    int crateLayer = -2, storedLevel = -2, holds = 0;
    float screenWidth = 0;

    void OnCreate() override {
        instance = this;
        ++created.Get();
        crateLayer = engine::Layers::NameToLayer("Crate");
        storedLevel = engine::Prefs().GetInt("level", 0);
        screenWidth = engine::CurrentInput().ScreenSize().x;
        game::InputHandler::OnHold.Subscribe(this, &RunProbe::Held);
    }
    void OnRemove() override { game::InputHandler::OnHold.Unsubscribe(this, &RunProbe::Held); }
    void Held() { ++holds; }
};
TOPPLE_REGISTER_COMPONENT(RunProbe)

struct GameRun {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::Input input;
    std::shared_ptr<engine::Preferences> prefs = std::make_shared<engine::Preferences>();
    std::shared_ptr<engine::MemoryAnalyticsSink> reports = std::make_shared<engine::MemoryAnalyticsSink>();
    RunProbe* probe = nullptr;
    engine::RigidBody* ball = nullptr;

    GameRun(int crateLayer, float gravity, int level, float width) {
        engine::World& w = *world;
        w.layers().SetName(crateLayer, "Crate");
        w.System<engine::PhysicsSettings>().gravity = {0, gravity, 0};
        prefs->SetInt("level", level);
        engine::SetPreferences(w, prefs);
        engine::SetAnalyticsSink(w, reports);
        input.SetScreenSize(width, width * 2);
        engine::SetInput(w, &input);
        probe = w.CreateObject("Probe").AddComponent<RunProbe>();
        auto& body = w.CreateObject("Ball");
        body.AddComponent<engine::SphereCollider>();
        ball = body.AddComponent<engine::RigidBody>();
    }
    ~GameRun() {
        world.reset();  // before the input it reads
    }
};

TEST(TwoWorlds, SideBySideEachSeesOnlyItsOwnRun) {
    GameRun a(8, -5, 3, 400);
    GameRun b(9, -20, 7, 800);  // created last: the default world outside any call

    EXPECT_EQ(a.probe->crateLayer, 8);
    EXPECT_EQ(b.probe->crateLayer, 9);
    EXPECT_EQ(a.probe->storedLevel, 3);
    EXPECT_EQ(b.probe->storedLevel, 7);
    EXPECT_EQ(a.probe->screenWidth, 400);
    EXPECT_EQ(b.probe->screenWidth, 800);

    // Interleaved frames: each ball falls under its own world's gravity.
    for (int i = 0; i < 10; ++i) {
        a.world->RunFrame(0.02f);
        b.world->RunFrame(0.02f);
    }
    EXPECT_NEAR(a.ball->Velocity().y, -5 * 0.2f, 0.05f);
    EXPECT_NEAR(b.ball->Velocity().y, -20 * 0.2f, 0.2f);

    // Statics, subscribers and services, asked from inside each world.
    {
        engine::World::Scope in(*a.world);
        EXPECT_EQ(RunProbe::instance.Get(), a.probe);
        EXPECT_EQ(RunProbe::created.Get(), 1);
        EXPECT_EQ(game::InputHandler::OnHold.Count(), 1u);
        game::InputHandler::OnHold.Raise();
        engine::Analytics().GameStarted("3");
        engine::CurrentHaptics().SetEnabled(false);
    }
    EXPECT_EQ(a.probe->holds, 1);
    EXPECT_EQ(b.probe->holds, 0);
    EXPECT_EQ(a.reports->Reports().size(), 1u);
    EXPECT_TRUE(b.reports->Reports().empty());
    EXPECT_EQ(RunProbe::instance.Get(), b.probe);  // outside any call: the default world, b
    EXPECT_TRUE(engine::CurrentHaptics().Enabled());
}

TEST(TwoWorlds, DestroyedOutOfOrderTheOtherRunsOnAndANewWorldStartsClean) {
    auto a = std::make_unique<GameRun>(8, -5, 3, 400);
    auto b = std::make_unique<GameRun>(9, -20, 7, 800);
    a.reset();  // the older world first: b's statics and services stay as they were
    b->world->RunFrame(0.02f);
    {
        engine::World::Scope in(*b->world);
        EXPECT_EQ(RunProbe::instance.Get(), b->probe);
        EXPECT_EQ(RunProbe::created.Get(), 1);
        EXPECT_EQ(game::InputHandler::OnHold.Count(), 1u);
        EXPECT_EQ(engine::Prefs().GetInt("level"), 7);
        EXPECT_EQ(engine::Layers::NameToLayer("Crate"), 9);
    }
    b.reset();
    EXPECT_EQ(engine::World::Current(), nullptr);

    engine::World fresh;  // a reloaded page: nothing of the earlier runs
    EXPECT_FALSE(RunProbe::instance);
    EXPECT_EQ(RunProbe::created.Get(), 0);
    EXPECT_TRUE(game::InputHandler::OnHold.Empty());
    EXPECT_FALSE(engine::Prefs().HasKey("level"));
    EXPECT_EQ(engine::Layers::NameToLayer("Crate"), -1);
    EXPECT_EQ(fresh.System<engine::PhysicsSettings>().gravity, engine::Vec3(0, -9.81f, 0));
    EXPECT_EQ(engine::CurrentInput().ScreenSize(), engine::Vec2(1080, 1920));
}

// Static event lists keep their entries across scene loads, as the game relies on.
TEST(TwoWorlds, StaticEventListsOutliveSceneLoads) {
    test::TestWorld tw;
    int calls = 0;
    static int* counter = nullptr;
    counter = &calls;
    game::InputHandler::OnRelease.Subscribe(+[] { ++*counter; });
    tw.world.Scenes().RegisterScene("Next", [](engine::World& w) {
        w.CreateObject("Thing");
        return true;
    });
    tw.world.Scenes().LoadScene("Next");
    tw.Frames(2);
    EXPECT_EQ(tw.world.Scenes().LoadCount(), 1);
    game::InputHandler::OnRelease.Raise();
    EXPECT_EQ(calls, 1);
}

} // namespace
