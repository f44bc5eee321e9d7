#include "app/common/GameProbe.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/SceneFiles.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include "src/game/GameManager.h"
#include "src/game/LevelManager.h"
#include "src/gameplay/LevelFlow.h"

#include <filesystem>

namespace app {

GameProbe::GameProbe(engine::World& world, engine::AudioDevice* audio) : world_(world), audio_(audio) {}
GameProbe::~GameProbe() = default;

bool GameProbe::LoadContent(const std::string& contentDir, const Options& options) {
    engine::ContentErrors errors = engine::ContentLoader::LoadAll(contentDir, world_);
    if (!errors.Empty()) {
        errors.Report();
        return false;
    }
    auto& scenes = world_.Scenes();
    const std::string& scene = options.scene;
    if (scene.empty()) {
        if (scenes.SceneCount() == 0) {
            engine::Log::Error("The project settings list no scenes; add the start-up scene to the build list");
            return false;
        }
        scenes.LoadScene(0);
    } else if (scenes.HasScene(scene)) {
        scenes.LoadScene(scene);
    } else if (std::filesystem::is_regular_file(scene)) {
        // A scene file from outside the build list, loaded under its file name.
        std::filesystem::path file = scene;
        std::string name = file.stem().string();
        scenes.RegisterScene(name, [file](engine::World& w) {
            engine::ContentErrors e = engine::SceneFiles::Load(file, w);
            if (!e.Empty()) e.Report();
            return e.Empty();
        });
        scenes.LoadScene(name);
    } else {
        engine::Log::Error("No scene \"" + scene + "\" in the build list and no such file");
        return false;
    }
    // Bring the first scene in now, so a broken one stops the program before it runs.
    world_.RunFrame(0);
    if (scenes.lastLoadFailed) return false;
    if (options.level) {
        // Start where the level manager's test level starts: that level, nothing stored until a win.
        if (!game::LevelManager::Instance) {
            engine::Log::Error("--level needs the start-up scene's level manager; scene \"" + scenes.ActiveSceneName() +
                               "\" has none");
            return false;
        }
        game::LevelManager::Instance->startTestLevel = true;
        game::LevelManager::Instance->TestLevel = *options.level;
    }
    return true;
}
void GameProbe::AfterFrame() {
    auto* gm = game::GameManager::instance.Get();
    bool decided = gm && (gm->gameState == game::GameState::WIN || gm->gameState == game::GameState::FAIL);
    if (decided && decidedAt_ < 0) decidedAt_ = world_.time().time;
    if (!decided) decidedAt_ = -1;
    if (auto* flow = game::LevelFlow::singleton.Get()) {
        // Fired guys join firedGuys once each; count the new ones this frame.
        int fired = flow->FiredGuyCount();
        if (flow != lastFlow_) lastFired_ = 0;
        if (fired > lastFired_) guysFired_ += fired - lastFired_;
        lastFired_ = fired;
        lastFlow_ = flow;
    }
}

bool GameProbe::LevelDecided() const {
    // The outcome is stored and shown a moment after the state changes; give the sequence time to finish.
    return decidedAt_ >= 0 && world_.time().time - decidedAt_ >= kSettleSeconds;
}

void GameProbe::AddToReport(nlohmann::json& r) const {
    if (auto* lm = game::LevelManager::Instance.Get()) {
        r["currentLevel"] = lm->currentLevel;
        r["fakeLevel"] = lm->fakeLevel;
    }
    if (auto* gm = game::GameManager::instance.Get()) {
        const char* name = engine::ValueTypeOf<game::GameState>().EnumName(int(gm->gameState));
        r["gameState"] = name ? name : "?";
        r["currencyTotal"] = gm->currencyTotal;
        r["currencyInLevel"] = gm->currencyInLevel;
        r["outcome"] = gm->gameState == game::GameState::WIN ? "won" : gm->gameState == game::GameState::FAIL ? "failed" : "undecided";
    }
    if (decidedAt_ >= 0) r["decidedAtSeconds"] = decidedAt_;
    if (auto* flow = game::LevelFlow::singleton.Get()) {
        r["platformIndex"] = flow->PlatformIndex();
        r["activeGuys"] = flow->ActiveGuyCount();
        r["firedGuys"] = flow->FiredGuyCount();
        r["guysLeft"] = flow->ActiveGuyCount() + flow->FiredGuyCount();
        r["towerPieces"] = flow->LiveTowerPieceCount();
        r["bosses"] = flow->LiveBossCount();
    }
    r["guysFired"] = guysFired_;
}
bool GameProbe::RenderToPng(const std::string&, int, int) {
    engine::Log::Error("Rendering to a PNG is not available in this build");
    return false;
}
int GameProbe::RunWindowed(const Options&) {
    engine::Log::Error("The windowed game is not available in this build");
    return 1;
}

} // namespace app
