// Two worlds in one process — two tests, a content check beside a running game, a reloaded page — each
// with its own layers, physics settings, input, services, static instances and static event lists, sound,
// screenshots, registry IDs and effect seeds.
#include "tests/support/TestWorld.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/WorldStatic.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "src/input/InputHandler.h"
#include "src/presentation/GameAudio.h"
#include "src/presentation/SoundModule.h"
#include "src/util/ReferenceList.h"
#include "src/util/ScreenCaptureBehavior.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// A level's sound services in a world of its own, on a device of its own.
struct SoundRun {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::shared_ptr<engine::AudioDevice> device =
        std::make_shared<engine::AudioDevice>(engine::AudioDeviceSettings{.headless = true});
    std::shared_ptr<engine::Preferences> prefs = std::make_shared<engine::Preferences>();
    game::SoundModule* module = nullptr;

    explicit SoundRun(bool soundOn) {
        prefs->SetInt("SoundOn", soundOn ? 1 : 0);
        engine::SetPreferences(*world, prefs);
        game::SetAudioDevice(*world, device);
        auto& root = world->CreateObject("Sound");
        module = root.AddComponent<game::SoundModule>();
        module->musicVolume = 0.5f;
        module->sources.push_back(world->CreateObject("Source", &root).AddComponent<game::SoundSource>());
        module->clips = {std::make_shared<game::SoundClip>("coin")};
        world->RunFrame(0.02f);  // the module's start: the sound setting, then the music
    }
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (const auto& p : device->Played()) names.push_back(p.name);
        return names;
    }
    bool Music() {
        engine::World::Scope in(*world);
        return game::MusicPlaying();
    }
};

TEST(TwoWorlds, EachPlaysItsOwnMusicAndSoundsAndTakesThemAlongWhenDestroyed) {
    SoundRun a(true);
    auto b = std::make_unique<SoundRun>(false);  // installed last, with sound off
    EXPECT_EQ(a.Played(), (std::vector<std::string>{"music"}));
    EXPECT_EQ(b->Played(), (std::vector<std::string>{"music"}));
    EXPECT_FALSE(a.device->Muted()) << "the other world's sound setting mutes only its own device";
    EXPECT_TRUE(b->device->Muted());

    {
        engine::World::Scope in(*a.world);
        a.module->PlayClip(0);
        game::KeepMusicPlaying(0.5f);  // already playing here: no second loop
    }
    EXPECT_EQ(a.Played(), (std::vector<std::string>{"music", "coin"}));
    EXPECT_EQ(b->Played(), (std::vector<std::string>{"music"}));
    EXPECT_TRUE(a.Music());
    EXPECT_TRUE(b->Music());

    // The other world goes (a reloaded page, the end of a check): its loop stops, this one's plays on.
    std::shared_ptr<engine::AudioDevice> kept = b->device;
    b.reset();
    EXPECT_EQ(kept->ActiveVoices(), 0) << "the destroyed world's music is released";
    a.world->RunFrame(0.02f);
    EXPECT_TRUE(a.Music());
    EXPECT_EQ(a.device->ActiveVoices(), 2);  // the loop and the coin

    // A world recreated on the same device starts its music once more.
    engine::World again;
    game::SetAudioDevice(again, kept);
    {
        engine::World::Scope in(again);
        EXPECT_FALSE(game::MusicPlaying());
        game::KeepMusicPlaying(0.5f);
        EXPECT_TRUE(game::MusicPlaying());
    }
    EXPECT_EQ(kept->ActiveVoices(), 1);
}

// Screenshots of two runs, each with its own data folder, writer and stored number.
TEST(TwoWorlds, EachNumbersAndWritesItsOwnScreenshots) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("topple-two-worlds-" + std::to_string(::getpid()));
    fs::remove_all(root);
    struct Run {
        engine::World world;
        engine::Input input;
        std::shared_ptr<engine::Preferences> prefs;
        std::vector<std::string> written;
        Run(const fs::path& dataDir, int stored, const char* prefix) {
            fs::create_directories(dataDir);
            prefs = std::make_shared<engine::Preferences>(dataDir);
            prefs->SetInt("ss", stored);
            engine::SetPreferences(world, prefs);
            engine::SetInput(world, &input);
            game::ScreenCaptureBehavior::SetWriter(world, [this](const fs::path& file) {
                written.push_back(file.filename().string());
                return true;
            });
            world.CreateObject("Capture").AddComponent<game::ScreenCaptureBehavior>()->prefix = prefix;
            world.RunFrame(0.02f);  // the start hook reads the stored number
        }
        void PressF() {
            input.BeginFrame();
            input.KeyEvent(engine::Key::F, true);
            world.RunFrame(0.02f);
            input.BeginFrame();
            input.KeyEvent(engine::Key::F, false);
            world.RunFrame(0.02f);
        }
        ~Run() { engine::SetInput(world, nullptr); }
    };
    {
        engine::LogCapture quiet;
        Run a(root / "a" / "topple", 5, "a");
        Run b(root / "b" / "topple", 40, "b");
        a.PressF();
        b.PressF();
        a.PressF();
        EXPECT_EQ(a.written, (std::vector<std::string>{"a5.png", "a6.png"}));
        EXPECT_EQ(b.written, (std::vector<std::string>{"b40.png"}));
        EXPECT_EQ(a.prefs->GetInt("ss"), 7);
        EXPECT_EQ(b.prefs->GetInt("ss"), 41);
    }
    fs::remove_all(root);
}

// Registry IDs run on for the whole run of a world and start at "000001" in every new one.
TEST(TwoWorlds, EachHandsOutItsOwnRegistryIds) {
    engine::LogCapture quiet;
    auto a = std::make_unique<engine::World>();
    auto* first = a->CreateObject("Registry").AddComponent<game::ReferenceList>();
    EXPECT_EQ(first->InitiateComponent(), "000001");
    engine::World b;
    auto* other = b.CreateObject("Registry").AddComponent<game::ReferenceList>();
    EXPECT_EQ(other->InitiateComponent(), "000001");
    EXPECT_EQ(other->InitiateComponent(), "000002");
    EXPECT_EQ(first->InitiateComponent(), "000002") << "the other world's IDs do not shift these";
    a.reset();
    engine::World fresh;
    EXPECT_EQ(fresh.CreateObject("Registry").AddComponent<game::ReferenceList>()->InitiateComponent(), "000001");
    EXPECT_EQ(other->InitiateComponent(), "000003");
}

// Effects without a seed of their own draw the same particles in the same order in every run, also in a run
// that starts after (or beside) another one in the process.
TEST(TwoWorlds, EffectsDrawTheSameSeedsInEveryRun) {
    auto burst = [](engine::World& w) {
        auto* fx = w.CreateObject("Effect").AddComponent<engine::ParticleSystem>();
        fx->bursts = {{0, 5}};
        fx->rateOverTime = 0;
        fx->startSpeed = {1, 5};
        w.RunFrame(0.02f);
        std::vector<float> xs;
        for (const auto& p : fx->Particles()) xs.push_back(p.position.x);
        return xs;
    };
    engine::World a;
    const std::vector<float> firstOfA = burst(a);
    const std::vector<float> secondOfA = burst(a);
    engine::World b;
    EXPECT_EQ(burst(b), firstOfA);
    EXPECT_EQ(burst(b), secondOfA);
    EXPECT_NE(firstOfA, secondOfA);
}

} // namespace
