/*
 * Takes a level from its start to a win or a fail and turns its shots and collected currency into
 * a stored total. OnStart clears the level's counts and reads the total, and LevelInGame opens
 * play. CountShot and AddCurrency then gather results, which Win rates, pays out and saves. The
 * game state ties these together: leaving INGAME through Win or Fail shuts out the other. OnFrame
 * feeds the progress bar whatever the state is.
 */
#include "src/game/GameManager.h"
#include "src/presentation/GameSounds.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Saturating.h"
#include "engine/services/Analytics.h"
#include "engine/services/Preferences.h"
#include "src/game/CanvasHandler.h"
#include "src/game/LevelManager.h"
#include "src/game/CoreLinks.h"
#include "src/presentation/Essentials.h"
#include "src/util/MathUtil.h"
#include "src/util/VectorUtil.h"

#include <algorithm>
#include <string>

namespace game {

void GameManager::Describe(engine::TypeInfo<GameManager>& t) {
    t.Field("gameType", &GameManager::gameType)
        .Field("gameState", &GameManager::gameState)
        .Field("characterTransform", &GameManager::characterTransform)
        .Field("endPointTransform", &GameManager::endPointTransform)
        .Field("startAutomatically", &GameManager::startAutomatically)
        .Field("confetti", &GameManager::confetti)
        .Field("confettiPointList", &GameManager::confettiPointList)
        .Field("cameraConfetti", &GameManager::cameraConfetti)
        .Field("cameraConfettiPoint", &GameManager::cameraConfettiPoint)
        .Field("currencyTotal", &GameManager::currencyTotal)
        .Field("currencyInLevel", &GameManager::currencyInLevel)
        .Field("rewardPerStar", &GameManager::rewardPerStar)
        .Method("LevelInGame", &GameManager::LevelInGame)
        .Method("Win", &GameManager::Win)
        .Method("Fail", &GameManager::Fail)
        .Method("AddCurrency", &GameManager::AddCurrency)
        .Method("LevelReady", &GameManager::LevelReady);
}

void GameManager::OnCreate() {
    instance = this;
    Essentials::Vibrate(HapticTypes::Selection);
}

void GameManager::OnStart() {
    // Must come before the automatic start below, because LevelInGame returns at once in any other
    // state.
    gameState = GameState::READY;
    if (characterTransform && endPointTransform)
        maxLevelDistance = glm::distance(characterTransform->transform().Position(), endPointTransform->transform().Position());
    if (startAutomatically) LevelInGame();
    // A total below 0 is no amount a player can have; only a damaged file holds one.
    currencyTotal = std::max(0, engine::Prefs().GetInt(kCurrencyKey, 0));
    currencyInLevel = 0;
    shots = {};
    stars = 0;
    // Adds nothing, but shows the stored total and a zero level amount on the currency display.
    AddCurrency(0);
}

void GameManager::LevelInGame() {
    if (gameState != GameState::READY) return;
    gameState = GameState::INGAME;
    if (CanvasHandler::instance) CanvasHandler::instance->ShowGameUI();
    Essentials::Vibrate(HapticTypes::MediumImpact);
    if (CoreLinks::setLevelPlayable) CoreLinks::setLevelPlayable();
    engine::Log::Info("[GAME MANAGER] Level Started");
}

void GameManager::PlaceConfetti(const engine::Template& effect, const engine::SceneObject& point) {
    if (!effect.Root()) return;
    // The copy takes the point's position but not its rotation, and has no parent, so it does not
    // follow the point.
    engine::Instantiate(effect.Root(), point.transform().Position(), engine::kIdentity, nullptr);
}

void GameManager::Win() {
    if (gameState != GameState::INGAME) return;
    if (confetti) {
        for (const auto& point : confettiPointList)
            if (point) PlaceConfetti(*confetti, *point);
    }
    if (cameraConfetti && cameraConfettiPoint) PlaceConfetti(*cameraConfetti, *cameraConfettiPoint);
    // Raises and stores the level number, so the next LoadScene plays the following level.
    if (LevelManager::Instance) LevelManager::Instance->LevelCompleted();
    stars = StarsFor(shots);
    // Paid into the level's currency before the save below, which would otherwise miss it. With 5
    // collected, 2 stars at 10 each make it 25.
    AddCurrency(LevelReward(stars, rewardPerStar));
    // A total of 100 and 25 from the level store 125. The sum stops at the int limits, and a
    // negative one is stored as 0. currencyTotal itself keeps the old value until the next OnStart
    // reads the new one.
    engine::Prefs().SetInt(kCurrencyKey, std::max(0, engine::SaturatingAdd(currencyTotal, currencyInLevel)));
    gameState = GameState::WIN;
    if (CanvasHandler::instance) CanvasHandler::instance->ShowSuccessUI();
    Essentials::Vibrate(HapticTypes::Success);
    PlayCue(SoundCue::Win);
    engine::Log::Info("[GAME MANAGER] Level Completed");
}

void GameManager::Fail() {
    if (gameState != GameState::INGAME) return;
    gameState = GameState::FAIL;
    if (CanvasHandler::instance) CanvasHandler::instance->ShowFailUI();
    Essentials::Vibrate(HapticTypes::Failure);
    PlayCue(SoundCue::Fail);
    engine::Log::Info("[GAME MANAGER] Level Fail");
    // Nothing is stored: the currency of a failed level is lost.
    if (LevelManager::Instance)
        engine::Analytics().GameFinished(false, 0, std::to_string(LevelManager::Instance->currentLevel), {});
}

void GameManager::AddCurrency(int amount) {
    // A negative amount lowers the level's currency, even below 0.
    currencyInLevel = engine::SaturatingAdd(currencyInLevel, amount);
    if (CoreLinks::updateCurrency) CoreLinks::updateCurrency(currencyTotal, currencyInLevel);
}

void GameManager::CountShot(bool hit) {
    // The conditional picks the counter itself, so the increment changes that field. Win reads the
    // tally once, so a shot counted later no longer affects the stars.
    ++(hit ? shots.hits : shots.lost);
}

void GameManager::LevelReady() { engine::Log::Info("[GAME MANAGER] Level Ready"); }

void GameManager::OnFrame() {
    if (gameType != GameType::SIMPLERUNNER || !characterTransform || !endPointTransform) return;
    // Progress is the covered share of the starting distance: with 40 at the start and 10 left it
    // is 0.75. The clamp keeps it at 0 when the character moves farther away than it started.
    const float d = VectorUtil::DistanceXZ(characterTransform->transform().Position(), endPointTransform->transform().Position());
    // A character that starts at the end point has nothing left to cover; the ratio would be 0 / 0.
    const float progress = maxLevelDistance > 0 ? MathUtil::NormalizeAndClamp(d, 0, maxLevelDistance, 1, 0, 0, 1) : 1.0f;
    if (CanvasHandler::instance) CanvasHandler::instance->SetProgress(progress);
}

void GameManager::OnSceneLoaded() {
    gameState = GameState::READY;
    LevelReady();
}

TOPPLE_REGISTER_COMPONENT(GameManager)

} // namespace game
