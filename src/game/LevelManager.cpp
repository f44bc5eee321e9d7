#include "src/game/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/math/Saturating.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/Preferences.h"
#include "src/game/CanvasHandler.h"

#include <algorithm>
#include <string>

namespace game {

void LevelManager::Describe(engine::TypeInfo<LevelManager>& t) {
    t.Field("currentLevel", &LevelManager::currentLevel)
        .Field("introLevelCount", &LevelManager::introLevelCount)
        .Field("loopingLevelCount", &LevelManager::loopingLevelCount)
        .Field("fakeLevel", &LevelManager::fakeLevel)
        .Field("startTestLevel", &LevelManager::startTestLevel)
        .Field("TestLevel", &LevelManager::TestLevel)
        .Method("LoadScene", &LevelManager::LoadScene)
        .Method("LevelCompleted", &LevelManager::LevelCompleted)
        .Method("LevelUp", &LevelManager::LevelUp)
        .Method("HackChangeLevel", &LevelManager::HackChangeLevel);
}

void LevelManager::OnCreate() {
    if (Instance) {
        // The start-up scene's manager already runs this game; a copy in a loaded scene removes itself at once.
        engine::CurrentWorld().DestroyNow(&sceneObject());
        return;
    }
    Instance = this;
    engine::CurrentWorld().KeepAcrossLoads(&sceneObject());
    levelCount = introLevelCount + loopingLevelCount + 1;
}

void LevelManager::OnStart() {
    // A level below 1 names the start-up scene, which would load nothing; only a damaged file stores one.
    currentLevel = std::max(1, engine::Prefs().GetInt(kLevelKey, 1));
    fakeLevel = engine::Prefs().GetInt(kFakeLevelKey, -1);
    if (startTestLevel) {
        currentLevel = std::max(1, TestLevel);
        fakeLevel = TestLevel;
    }
    LoadScene();
}

bool LevelManager::CanBeFakeLevel(int index) const {
    if (loopingLevelCount > 0) return index > introLevelCount && index < levelCount;
    return index >= 1 && index == levelCount - 1;
}

int LevelManager::SceneIndexForCurrentLevel() {
    if (currentLevel < levelCount) return currentLevel;
    // Past the last scene with no looping scene chosen yet (a debug jump before the first win, a stored value
    // from another build, or a test level beyond the scenes): draw one now, so such a level always plays a
    // looping scene. It is stored like every draw, except in the test-level mode, which stores nothing.
    if (!CanBeFakeLevel(fakeLevel)) {
        DrawFakeLevel();
        if (!startTestLevel && fakeLevel >= 0) engine::Prefs().SetInt(kFakeLevelKey, fakeLevel);
    }
    return fakeLevel;
}

void LevelManager::LoadScene() {
    const int index = SceneIndexForCurrentLevel();
    if (index < 1) {
        engine::Log::Error("LevelManager has no level scene for level " + std::to_string(currentLevel) +
                           "; set introLevelCount and loopingLevelCount to the number of level scenes");
        return;
    }
    engine::CurrentWorld().Scenes().LoadScene(index);
    engine::Analytics().GameStarted(std::to_string(currentLevel));
}

void LevelManager::LevelCompleted() {
    engine::Analytics().GameFinished(true, 1, std::to_string(currentLevel), {});
    currentLevel = engine::SaturatingAdd(currentLevel, 1);
    engine::Prefs().SetInt(kLevelKey, currentLevel);
    RefreshFakeLevel();
}

void LevelManager::LevelUp() { LoadScene(); }

void LevelManager::HackChangeLevel(int amount) {
    currentLevel = std::max(1, engine::SaturatingAdd(currentLevel, amount));
    engine::Prefs().SetInt(kLevelKey, currentLevel);
    LoadScene();
}

void LevelManager::DrawFakeLevel() {
    const int first = introLevelCount + 1;
    if (loopingLevelCount < 1) {
        // No looping scenes: the last level scene stands in for every later level (none at all: -1).
        fakeLevel = levelCount > 1 ? levelCount - 1 : -1;
        return;
    }
    const int previous = fakeLevel;
    fakeLevel = engine::DefaultRandom().Range(first, levelCount);
    // A single looping scene can never differ from the previous draw; redrawing only makes sense with two.
    if (loopingLevelCount >= 2)
        while (fakeLevel == previous) fakeLevel = engine::DefaultRandom().Range(first, levelCount);
}

void LevelManager::RefreshFakeLevel() {
    DrawFakeLevel();
    engine::Prefs().SetInt(kFakeLevelKey, fakeLevel);
}

void LevelManager::OnSceneLoaded() {
    if (CanvasHandler::instance) CanvasHandler::instance->UpdateLevelInfo(currentLevel);
}

TOPPLE_REGISTER_COMPONENT(LevelManager)

} // namespace game
