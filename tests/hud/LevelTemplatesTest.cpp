// The shipped canvas, services and camera templates, loaded from content and played through: they load
// without faults, and their controls reach the components they are wired to.
#include "engine/content/ContentLoader.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/detail/CanvasBuilder.h"
#include "src/hud/UICollectiblesHandler.h"
#include "src/util/DevelopmentOnly.h"
#include "src/game/CanvasHandler.h"
#include "src/game/GameManager.h"
#include "src/hud/UIPlayerPrefButton.h"
#include "src/hud/UIStageProgressBar.h"
#include "src/presentation/CamFollow.h"
#include "src/presentation/GameAudio.h"
#include "src/presentation/ParticleManager.h"
#include "src/presentation/SoundModule.h"
#include "src/presentation/VibrationHandler.h"
#include "src/presentation/ZoningManager.h"
#include "tests/hud/HudFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace game;

namespace {

// Loads the real content directory into a headless world, makes the three shipped templates from
// it and uses them as a player would, by tapping controls and running frames. The fixture's set-up
// does this before each test and adds a game manager last. Load faults count only when the file's
// path holds one of the three names right after a slash, so faults elsewhere in the content don't
// fail these tests. Tests then reach components through their static instances, or find objects by
// path and tap the centre of their screen rectangle.
bool IsOurs(const std::string& file) {
    for (const char* name : {"LevelCanvas", "Services", "Camera"})
        if (file.find(std::string("/") + name) != std::string::npos) return true;
    return false;
}

struct Templates : ::testing::Test {
    test::HudWorld hw;
    // The fixture keeps its own share of the device, so a test can read back what was played and
    // whether sound is muted.
    std::shared_ptr<engine::AudioDevice> device =
        std::make_shared<engine::AudioDevice>(engine::AudioDeviceSettings{.headless = true});
    engine::AudioDevice& audio = *device;
    engine::LogCapture log;

    void SetUp() override {
        // The device has to be in place before the services are made, because their music starts
        // with them and must be recorded here.
        SetAudioDevice(hw.world, device);
        engine::ContentErrors errors = engine::ContentLoader::LoadAll(TOPPLE_CONTENT_DIR, hw.world);
        // Each fault is added as a non-fatal failure, so one run lists them all.
        for (const auto& e : errors.All())
            if (IsOurs(e.file)) ADD_FAILURE() << e.file << ": " << e.objectPath << ": " << e.field << ": " << e.message;
        for (const char* name : {"Services", "Camera", "LevelCanvas"}) Instance(name);
        // Created after the camera, whose confetti point the manager is expected to hold in
        // ServicesAreReady.
        hw.world.CreateObject("Game").AddComponent<GameManager>();
        hw.Idle(10);
    }

    // Returns null after reporting a failure when the name is unknown, so a caller that uses the
    // result has to check it.
    engine::SceneObject* Instance(const char* name) {
        auto t = hw.world.Assets().Find<engine::Template>(name);
        if (!t) {
            ADD_FAILURE() << "no template " << name;
            return nullptr;
        }
        return hw.world.Instantiate(t->Root());
    }
    // Gives the centre as it is at the moment of the call, so anything still moving or scaling
    // must settle first. A missing path is reported and yields the screen's corner, and the test
    // goes on.
    engine::Vec2 CentreOf(const char* path) {
        engine::SceneObject* o = hw.world.Find(path);
        if (!o) {
            ADD_FAILURE() << "no object " << path;
            return {0, 0};
        }
        return o->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
};

} // namespace

TEST_F(Templates, CanvasHandlerHasEveryPanelAndLabel) {
    CanvasHandler* h = CanvasHandler::instance.Get();
    ASSERT_TRUE(h);
    for (auto* ref : {&h->startPanel, &h->gamePanel, &h->winPanel, &h->failPanel, &h->settingsPanel})
        EXPECT_TRUE(*ref);
    EXPECT_EQ(bool(h->debugPanel), DevelopmentOnly::kDevelopmentBuild) << "release builds have no debug panel";
    for (auto* ref : {&h->startLevelText, &h->gameLevelText, &h->gameLevelNumberText, &h->gameLevelNumberTextCustomProgressBar})
        EXPECT_TRUE(*ref);
    EXPECT_TRUE(h->progressBar && h->customProgressBar && h->stageBar.As<UIStageProgressBar>() && h->UIMessagePoint);
    EXPECT_TRUE(h->messageUI && h->messageWorld);
    EXPECT_TRUE(h->startPanel->ownActive());
    EXPECT_FALSE(h->gamePanel->ownActive() || h->winPanel->ownActive() || h->failPanel->ownActive() ||
                 h->settingsPanel->ownActive());
    h->UpdateLevelInfo(7);
    EXPECT_EQ(h->startLevelText->Text(), "LEVEL 7");
}

TEST_F(Templates, StartPanelLeavesTheScreenToTheTapExceptItsButtons) {
    // At these two open spots no control claims the pointer, so a tap there can start the level,
    // while the settings button keeps its tap to itself.
    EXPECT_FALSE(engine::Ui::IsPointerOverControl({540, 960}));
    EXPECT_FALSE(engine::Ui::IsPointerOverControl({540, 400}));
    EXPECT_TRUE(engine::Ui::IsPointerOverControl(CentreOf("Level Canvas/Start Panel/Settings Button")));
    hw.Tap({540, 900});
    EXPECT_EQ(GameManager::instance->gameState, GameState::INGAME);
    EXPECT_TRUE(CanvasHandler::instance->gamePanel->ownActive());
}

TEST_F(Templates, SettingsButtonOpensTogglesThatSwitchHapticsAndSound) {
    hw.Tap(CentreOf("Level Canvas/Start Panel/Settings Button"));
    ASSERT_TRUE(CanvasHandler::instance->settingsPanel->ownActive());
    hw.Idle(30);  // the card's pop-in
    // The tap that opened the settings must not also have started the level.
    EXPECT_EQ(GameManager::instance->gameState, GameState::READY);

    hw.Tap(CentreOf("Level Canvas/Settings Panel/Card/Vibration Toggle"));
    // The default of -1 tells a preference that was never written from a stored 0.
    EXPECT_EQ(engine::Prefs().GetInt("VibrateOn", -1), 0);
    EXPECT_FALSE(engine::CurrentHaptics().Enabled());

    hw.Tap(CentreOf("Level Canvas/Settings Panel/Card/Sound Toggle"));
    EXPECT_TRUE(audio.Muted());
    EXPECT_EQ(engine::Prefs().GetInt(SoundModule::Instance->soundPreference, -1), 0);

    hw.Tap(CentreOf("Level Canvas/Settings Panel/Card/Close Button"));
    EXPECT_FALSE(CanvasHandler::instance->settingsPanel->ownActive());
}

TEST_F(Templates, ServicesAreReady) {
    ASSERT_TRUE(ParticleManager::Instance && SoundModule::Instance && VibrationHandler::instance &&
                ZoningManager::instance);
    ASSERT_EQ(ParticleManager::Instance->Pools().size(), 3u);
    for (const auto& pool : ParticleManager::Instance->Pools()) EXPECT_EQ(pool.size(), 3u);
    EXPECT_TRUE(ZoningManager::instance->isReady);
    // Every palette has an entry for each name, and each zone has a ground and a sky of its own.
    const auto& palettes = ZoningManager::instance->palettes;
    // Each palette is compared only with those before it, so every pair is met once: palette 2
    // against 0 and 1.
    for (size_t i = 0; i < palettes.size(); ++i) {
        SCOPED_TRACE(palettes[i]->name);
        // The last name's value plus one is the number of names, so a name added after GROUND or
        // SKYHORIZON means changing these lines. The asserts also guard the indexing below.
        ASSERT_EQ(palettes[i]->materials.size(), size_t(Materials::GROUND) + 1);
        ASSERT_EQ(palettes[i]->colors.size(), size_t(Colors::SKYHORIZON) + 1);
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(palettes[i]->materials[size_t(Materials::GROUND)]->color, palettes[j]->materials[size_t(Materials::GROUND)]->color);
            EXPECT_NE(palettes[i]->colors[size_t(Colors::SKYHORIZON)], palettes[j]->colors[size_t(Colors::SKYHORIZON)]);
        }
    }
    ASSERT_EQ(audio.Played().size(), 1u);
    EXPECT_EQ(audio.Played()[0].name, "music") << "the music starts with the services";
    EXPECT_TRUE(MusicPlaying());
    Instance("Services");  // a second scene's services keep the one loop going
    hw.Idle(2);
    EXPECT_EQ(audio.Played().size(), 1u);
    // Each clip adds one entry to the list, and the music already there accounts for the extra one
    // in the count.
    for (int clip = 0; clip < int(SoundModule::Instance->clips.size()); ++clip) SoundModule::Instance->PlayClip(clip);
    ASSERT_EQ(audio.Played().size(), SoundModule::Instance->clips.size() + 1);
    EXPECT_EQ(audio.Played().back().name, "smash");
    EXPECT_TRUE(CamFollow::Instance);
    EXPECT_EQ(CamFollow::Instance->GetComponent<engine::Camera>()->depthTextureMode, engine::DepthTextureMode::Depth);
    EXPECT_EQ(GameManager::instance->cameraConfettiPoint.Get(), hw.world.Find("Main Camera/Screen Confetti Point"));
}

TEST_F(Templates, CurrencyCounterShowsAnyTotalOnOneLineInsideItsPanel) {
    const engine::Font& font = engine::Font::Default();
    ASSERT_TRUE(font.Valid());
    auto* panel = hw.world.Find("Level Canvas/Currency")->GetComponent<engine::RectTransform>();
    // The range runs from a single digit to the ten digits of the largest int. The level's amount
    // stays 0, so the label shows exactly the number passed.
    for (int total : {0, 1999, 2000, 123456, 2147483647}) {
        SCOPED_TRACE(total);
        UICollectiblesHandler::instance->UpdateCurrency(total, 0);
        hw.Idle(1);
        engine::RenderFrame frame;
        hw.world.System<engine::SceneRenderer>().BuildFrame({1080, 1920}, frame);
        // The counter's text as the renderer lays it out, alone in a frame of its own.
        engine::RenderFrame alone;
        // The lone text needs the same camera and reference width as the full frame, or it would
        // be laid out at another scale.
        alone.camera = frame.camera;
        alone.canvasReferenceWidth = frame.canvasReferenceWidth;
        for (const auto& item : frame.canvas)
            if (const auto* t = std::get_if<engine::CanvasText>(&item); t && t->text == std::to_string(total)) alone.canvas.push_back(*t);
        // The text is picked by its digits alone, so this fails both when the counter isn't drawn
        // and when another label shows the same number.
        ASSERT_EQ(alone.canvas.size(), 1u);
        const auto& text = std::get<engine::CanvasText>(alone.canvas[0]);
        engine::detail::CanvasGeometry geometry;
        engine::detail::BuildCanvas(alone, font, geometry);
        ASSERT_FALSE(geometry.vertices.empty());
        // The corners start far outside the screen and the wrong way round, so the first vertex
        // replaces both.
        engine::Vec2 lo(1e9f), hi(-1e9f);
        for (const auto& v : geometry.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        const engine::UiRect box = panel->ScreenRect();
        EXPECT_GE(lo.x, box.position.x);
        EXPECT_LE(hi.x, box.position.x + box.size.x);
        // For a text size of 40 the drawn block must be at least 10 and less than 60 high.
        EXPECT_LT(hi.y - lo.y, 1.5f * text.size) << "more than one line";  // glyph quads carry a margin
        EXPECT_GE(hi.y - lo.y, text.size * 0.25f) << "shrunk past reading";
    }
}

// Both kinds of build, whichever this one is; a release build never shows the debug panel, not for one frame,
// even to a player whose earlier build left it stored open.
TEST_F(Templates, DebugButtonAndPanelBelongToDevelopmentBuildsOnly) {
    // Stored before the canvases below are made, so both start with the panel marked as open.
    engine::Prefs().SetInt(CanvasHandler::kDebugPanelKey, 1);
    for (bool development : {true, false}) {
        SCOPED_TRACE(development ? "development build" : "release build");
        // Set before the canvas is made, so that its components start under the chosen kind of
        // build.
        DevelopmentOnly::developmentBuild = development;
        engine::SceneObject* canvas = Instance("LevelCanvas");
        ASSERT_TRUE(canvas);
        // Held as Refs because a release build destroys both objects. They still exist right after
        // the canvas is made, and the loop then watches them go.
        engine::Ref<engine::SceneObject> button = canvas->FindChild("Debug/Debug Button");
        engine::Ref<engine::SceneObject> panel = canvas->FindChild("Debug/Debug Panel");
        ASSERT_TRUE(button && panel);
        // Looking after each single frame catches a panel that shows for just one.
        for (int frame = 0; frame < 3; ++frame) {
            hw.Idle(1);
            if (development) {
                EXPECT_TRUE(button->activeInTree() && panel->activeInTree());
            } else {
                // Passes both for a destroyed object and for one that is merely inactive. The Ref
                // is tested first so that a dead one is never followed.
                EXPECT_FALSE(button && button->activeInTree());
                EXPECT_FALSE(panel && panel->activeInTree());
            }
        }
        EXPECT_EQ(bool(button), development) << "release builds destroy the debug controls";
        hw.world.Destroy(canvas);
        hw.Idle(1);
    }
    // The flag is static and outlives this test, so it is put back for the tests that run after it
    // in the same process.
    DevelopmentOnly::developmentBuild = DevelopmentOnly::kDevelopmentBuild;
}
