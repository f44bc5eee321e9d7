// A headless game: a start-up scene with the level manager and level scenes built in code, each with a game
// manager and a screen canvas (panels, labels, bars, message point and templates). Preferences are in
// memory, reports and haptic pulses are recorded, and log lines are captured.
//   GameFlowRig rig({.intro = 3, .looping = 4});
//   rig.Boot();                      // loads the stored level's scene
//   rig.Game()->LevelInGame();
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "src/game/CanvasHandler.h"
#include "src/game/GameManager.h"
#include "src/game/LevelManager.h"
#include "src/game/MessageUI.h"
#include "src/game/MessageWorld.h"
#include "src/hud/UICollectiblesHandler.h"
#include "src/presentation/HapticTypes.h"
#include "tests/support/TestWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

struct LevelLayout {
    int intro = 3;
    int looping = 4;
    bool startTestLevel = false;
    int testLevel = 0;
};

// The scene's canvas as built by BuildLevelCanvas, for checks.
struct CanvasParts {
    engine::SceneObject* start = nullptr;
    engine::SceneObject* game = nullptr;
    engine::SceneObject* win = nullptr;
    engine::SceneObject* fail = nullptr;
    engine::SceneObject* settings = nullptr;
    engine::SceneObject* debug = nullptr;
};

inline engine::TextLabel* Label(engine::World& w, const std::string& name, engine::SceneObject& parent) {
    auto& o = w.CreateObject(name, &parent);
    o.AddComponent<engine::RectTransform>();
    return o.AddComponent<engine::TextLabel>();
}

// A message template: a rectangle with a text label and the message component of kind M.
template <class M>
std::shared_ptr<engine::Template> MessageTemplate(const std::string& name, bool onCanvas) {
    auto t = std::make_shared<engine::Template>();
    t->name = name;
    t->root = engine::SceneObject::CreateDetached(name);
    if (onCanvas) t->root->AddComponent<engine::RectTransform>();
    auto* label = t->root->AddComponent<engine::TextLabel>();
    t->root->AddComponent<M>()->messageText = label;
    return t;
}

using game::CanvasHandler;

// The level canvas: a screen canvas with the controller, its panels (start shown, the rest hidden), level
// labels, both progress bars, a 1000 x 400 message point and the two message templates.
inline CanvasHandler* BuildLevelCanvas(engine::World& w, CanvasParts* parts = nullptr) {
    // Built detached so the controller's fields are set before its creation hook runs.
    auto canvasRoot = engine::SceneObject::CreateDetached("Canvas");
    canvasRoot->AddComponent<engine::RectTransform>();
    canvasRoot->AddComponent<engine::Canvas>();
    auto* handler = canvasRoot->AddComponent<CanvasHandler>();
    engine::SceneObject& canvas = w.AddRoot(std::move(canvasRoot));

    auto panel = [&](const char* name, bool active) {
        auto& o = w.CreateObject(name, &canvas);
        o.AddComponent<engine::RectTransform>();
        o.SetActive(active);
        return &o;
    };
    CanvasParts p;
    p.start = panel("Start", true);
    p.game = panel("Game", false);
    p.win = panel("Win", false);
    p.fail = panel("Fail", false);
    p.settings = panel("Settings", false);
    p.debug = panel("Debug", false);
    handler->startPanel = p.start;
    handler->gamePanel = p.game;
    handler->winPanel = p.win;
    handler->failPanel = p.fail;
    handler->settingsPanel = p.settings;
    handler->debugPanel = p.debug;

    handler->startLevelText = Label(w, "StartLevel", *p.start);
    handler->gameLevelText = Label(w, "GameLevel", canvas);
    handler->gameLevelNumberText = Label(w, "GameLevelNumber", canvas);
    handler->gameLevelNumberTextCustomProgressBar = Label(w, "CustomLevelNumber", canvas);

    auto& bar = w.CreateObject("Progress", &canvas);
    bar.AddComponent<engine::RectTransform>();
    handler->progressBar = bar.AddComponent<engine::Slider>();
    auto& custom = w.CreateObject("CustomProgress", &canvas);
    custom.AddComponent<engine::RectTransform>();
    auto* image = custom.AddComponent<engine::Image>();
    image->fillMethod = engine::ImageFillMethod::Horizontal;
    image->SetFillAmount(0);
    handler->customProgressBar = image;

    auto& point = w.CreateObject("MessagePoint", &canvas);
    auto* rect = point.AddComponent<engine::RectTransform>();
    rect->sizeDelta = {1000, 400};
    rect->SetAnchoredPosition({30, -200});
    handler->UIMessagePoint = rect;
    handler->messageUI = MessageTemplate<game::MessageUI>("MessageUI", true);
    handler->messageWorld = MessageTemplate<game::MessageWorld>("MessageWorld", false);
    if (parts) *parts = p;
    return handler;
}

// The currency HUD: the total (stored + this level's) and this level's amount alone.
inline game::UICollectiblesHandler* BuildCurrencyHud(engine::World& w, engine::SceneObject& canvas) {
    auto& o = w.CreateObject("Currency", &canvas);
    o.AddComponent<engine::RectTransform>();
    auto* hud = o.AddComponent<game::UICollectiblesHandler>();
    hud->currencyText = Label(w, "Total", o);
    hud->currencyFinalText = Label(w, "InLevel", o);
    return hud;
}

struct GameFlowRig : TestWorld {
    engine::LogCapture log;
    std::shared_ptr<engine::Preferences> prefs = std::make_shared<engine::Preferences>();
    std::shared_ptr<engine::MemoryAnalyticsSink> reports = std::make_shared<engine::MemoryAnalyticsSink>();
    std::shared_ptr<engine::RecordingHaptics> pulses = std::make_shared<engine::RecordingHaptics>();
    LevelLayout layout;
    std::vector<std::string> loadedScenes;

    explicit GameFlowRig(LevelLayout l = {}, std::shared_ptr<engine::Preferences> storage = nullptr) : layout(l) {
        if (storage) prefs = std::move(storage);
        engine::SetPreferences(world, prefs);
        engine::SetAnalyticsSink(world, reports);
        engine::SetHaptics(world, std::make_shared<engine::Haptics>(pulses));
        std::vector<std::string> names{"Startup"};
        for (int i = 1; i <= layout.intro + layout.looping; ++i) names.push_back("Level " + std::to_string(i));
        world.Scenes().SetBuildList(names);
        for (size_t i = 1; i < names.size(); ++i)
            world.Scenes().RegisterScene(names[i], [](engine::World& w) {
                w.CreateObject("GameManager").AddComponent<game::GameManager>()->gameType = game::GameType::OTHER;
                CanvasHandler* canvas = BuildLevelCanvas(w);
                BuildCurrencyHud(w, canvas->sceneObject());
                return true;
            });
        world.Scenes().SetOnSceneLoaded([this](const std::string& name) { loadedScenes.push_back(name); });
    }

    // The start-up scene's level manager, made live with the layout's settings.
    game::LevelManager* AddLevelManager() {
        auto o = engine::SceneObject::CreateDetached("LevelManager");
        auto* lm = o->AddComponent<game::LevelManager>();
        lm->introLevelCount = layout.intro;
        lm->loopingLevelCount = layout.looping;
        lm->startTestLevel = layout.startTestLevel;
        lm->TestLevel = layout.testLevel;
        world.AddRoot(std::move(o));
        return lm;
    }
    // Adds the level manager and runs frames until its start hook has loaded the level's scene.
    game::LevelManager* Boot() {
        auto* lm = AddLevelManager();
        Frames(2);
        return lm;
    }

    game::GameManager* Game() const { return game::GameManager::instance.Get(); }
    CanvasHandler* Canvas() const { return CanvasHandler::instance.Get(); }
    game::LevelManager* Levels() const { return game::LevelManager::Instance.Get(); }
    std::string CurrencyShown() const {
        auto* hud = game::UICollectiblesHandler::instance.Get();
        return hud ? hud->currencyText->Text() + " / " + hud->currencyFinalText->Text() : "no HUD";
    }
    int ActiveSceneIndex() { return world.Scenes().ActiveSceneBuildIndex(); }

    std::vector<game::HapticTypes> Haptics() const {
        std::vector<game::HapticTypes> kinds;
        for (const auto& e : pulses->Events()) kinds.push_back(game::HapticTypes(e.kind));
        return kinds;
    }
    int Lines(const std::string& text) const {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.text == text;
        return n;
    }
};

} // namespace test
