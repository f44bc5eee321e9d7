// The player's level number across runs ("level"), the scene that belongs to it, and the publisher reports
// (a game-started report for every level it loads, a game-finished report for every level won).
// Scene 0 is the start-up scene that holds the one level manager; it survives every later load. Scenes 1 to
// introLevelCount are played once in order; the next loopingLevelCount scenes are the looping levels. Every
// level number past the last scene plays the stored looping scene `fakeLevel` ("fakel"), redrawn after each
// win and never the same twice in a row, while the number shown to the player keeps counting.
//   LevelManager::Instance->LoadScene();            // the continue control, after a win
//   LevelManager::Instance->HackChangeLevel(-1);    // a debug control
//   int level = LevelManager::Instance->currentLevel;
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"

namespace game {

class LevelManager : public engine::Component {
    TOPPLE_COMPONENT(LevelManager)
public:
    static constexpr const char* kLevelKey = "level";
    static constexpr const char* kFakeLevelKey = "fakel";

    // The one live level manager; a second one destroys itself in its creation hook.
    static inline engine::StaticRef<LevelManager> Instance;

    int currentLevel = 1;  // the level number, from 1
private:
    int levelCount = 1;  // introLevelCount + loopingLevelCount + 1 (the start-up scene)
public:
    int introLevelCount = 0;
    int loopingLevelCount = 0;
    int fakeLevel = -1;  // the looping scene played for level numbers at or beyond levelCount
    bool startTestLevel = false;
    int TestLevel = 0;  // level number and fake level used when startTestLevel is set

    void LoadScene();
    void LevelCompleted();
    void LevelUp();
    void HackChangeLevel(int amount);

    int LevelCount() const { return levelCount; }

    void OnCreate() override;
    void OnStart() override;
    void OnSceneLoaded() override;

    static void Describe(engine::TypeInfo<LevelManager>& t);

private:
    // The build index for the current level number, drawing a looping scene first when none is chosen yet;
    // -1 when there is no level scene at all.
    int SceneIndexForCurrentLevel();
    void RefreshFakeLevel();
    // The draw of RefreshFakeLevel without storing it.
    void DrawFakeLevel();
    // Whether a draw could give this index: a looping scene, or the last level scene when there are none.
    bool CanBeFakeLevel(int index) const;
};

} // namespace game
