// The state of the level being played (READY, INGAME, WIN, FAIL) and its three transitions: starting,
// winning and failing. It also keeps the currency of this level and the stored total ("Currency"), and for
// runner levels feeds the progress bar from the distance between the character and the end point.
// One per level scene, on an object of its own, reached through `instance` (the one created last wins).
// The guards make late or repeated requests harmless: LevelInGame acts only in READY, Win and Fail only
// in INGAME.
//   GameManager::instance->LevelInGame();        // the start controls
//   GameManager::instance->AddCurrency(5);       // a collectible
//   Invoke on the manager: "Win" after the last platform (the level flow)
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "src/game/GameState.h"
#include "src/game/LevelRating.h"
#include "src/game/GameType.h"

#include <memory>
#include <vector>

namespace game {

class GameManager : public engine::Component {
    TOPPLE_COMPONENT(GameManager)
public:
    static constexpr const char* kCurrencyKey = "Currency";

    static inline engine::StaticRef<GameManager> instance;

    GameType gameType = GameType::SIMPLERUNNER;
    GameState gameState = GameState::READY;
    engine::Ref<engine::SceneObject> characterTransform;  // runner: the moving character; optional
    engine::Ref<engine::SceneObject> endPointTransform;   // runner: the end of the level; optional
private:
    // 3D distance between the character and the end point when the scene started.
    float maxLevelDistance = 0;
public:
    bool startAutomatically = false;
    std::shared_ptr<engine::Template> confetti;                  // copied to every confetti point on a win
    std::vector<engine::Ref<engine::SceneObject>> confettiPointList;
    std::shared_ptr<engine::Template> cameraConfetti;            // shown in front of the camera on a win
    engine::Ref<engine::SceneObject> cameraConfettiPoint;        // set by the screen confetti marker
    int currencyTotal = 0;    // the player's stored total, read when the scene starts
    int currencyInLevel = 0;  // collected in this level so far, and at a win the level's reward too
    int rewardPerStar = 10;   // a win pays this for each star it earns
    ShotTally shots;          // how the fired guys of this level fared, kept by the guys
    int stars = 0;            // earned by the win; 0 until then

    void LevelInGame();
    void Win();
    void Fail();
    void AddCurrency(int amount);
    // A fired guy's end: it hit what it was fired at, or it was lost on the way.
    void CountShot(bool hit);
    void LevelReady();

    float MaxLevelDistance() const { return maxLevelDistance; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnSceneLoaded() override;

    static void Describe(engine::TypeInfo<GameManager>& t);

private:
    void PlaceConfetti(const engine::Template& effect, const engine::SceneObject& point);
};

} // namespace game
