/*
 * Switches the game's panels, fills its progress bars and level labels, and spawns floating
 * messages in the world or on the canvas. Other code reaches it through the static instance, set
 * on creation. Panels, bars and labels are optional references, tested before use, so a scene may
 * leave some unset. Messages are copies of templates: each is instantiated, placed under its
 * parent if it has one, and then given its text and timings.
 */
#include "src/game/CanvasHandler.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Preferences.h"
#include "src/game/LevelManager.h"
#include "src/game/MessageUI.h"
#include "src/game/MessageWorld.h"
#include "src/presentation/Essentials.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::SceneObject>& panel, bool active) {
    if (panel) panel->SetActive(active);
}
void SetText(const engine::Ref<engine::TextLabel>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}
} // namespace

void CanvasHandler::Describe(engine::TypeInfo<CanvasHandler>& t) {
    t.Field("startPanel", &CanvasHandler::startPanel)
        .Field("gamePanel", &CanvasHandler::gamePanel)
        .Field("winPanel", &CanvasHandler::winPanel)
        .Field("failPanel", &CanvasHandler::failPanel)
        .Field("settingsPanel", &CanvasHandler::settingsPanel)
        .Field("debugPanel", &CanvasHandler::debugPanel)
        .Field("progressBar", &CanvasHandler::progressBar)
        .Field("stageBar", &CanvasHandler::stageBar)
        .Field("customProgressBar", &CanvasHandler::customProgressBar)
        .Field("startLevelText", &CanvasHandler::startLevelText)
        .Field("gameLevelText", &CanvasHandler::gameLevelText)
        .Field("gameLevelNumberText", &CanvasHandler::gameLevelNumberText)
        .Field("gameLevelNumberTextCustomProgressBar", &CanvasHandler::gameLevelNumberTextCustomProgressBar)
        .Field("messageWorld", &CanvasHandler::messageWorld)
        .Field("messageUI", &CanvasHandler::messageUI)
        .Field("UIMessagePoint", &CanvasHandler::UIMessagePoint)
        .Method("SettingsMenu", &CanvasHandler::SettingsMenu)
        .Method("ShowGameUI", &CanvasHandler::ShowGameUI)
        .Method("ShowSuccessUI", &CanvasHandler::ShowSuccessUI)
        .Method("ShowFailUI", &CanvasHandler::ShowFailUI)
        .Method("ToggleDebug", &CanvasHandler::ToggleDebug)
        .Method("UpdateLevelInfo", &CanvasHandler::UpdateLevelInfo)
        .Method("Continue", &CanvasHandler::Continue)
        .Method("Restart", &CanvasHandler::Restart)
        .Method("ClearUIMessages", &CanvasHandler::ClearUIMessages);
}

// A handler created later replaces an earlier one as the shared instance.
void CanvasHandler::OnCreate() { instance = this; }

void CanvasHandler::OnStart() { CheckDebug(); }

void CanvasHandler::SettingsMenu() {
    // Toggles the panel's own flag; the vibration comes even when no panel is set.
    if (settingsPanel) settingsPanel->SetActive(!settingsPanel->ownActive());
    Essentials::Vibrate(HapticTypes::Selection);
}

void CanvasHandler::ShowGameUI() {
    SetActive(startPanel, false);
    SetActive(gamePanel, true);
}

void CanvasHandler::ShowSuccessUI() {
    SetActive(gamePanel, false);
    SetActive(winPanel, true);
}

void CanvasHandler::ShowFailUI() {
    SetActive(gamePanel, false);
    SetActive(failPanel, true);
}

// Opens the panel when the stored value is 1 and otherwise leaves it as the scene set it; it does
// not close one that is already open.
void CanvasHandler::CheckDebug() {
    if (debugPanel && engine::Prefs().GetInt(kDebugPanelKey, 0) == 1) debugPanel->SetActive(true);
}

void CanvasHandler::ToggleDebug() {
    if (!debugPanel) return;
    // The new state is worked out once, before the switch, so the panel and the stored value
    // agree. The 1 written here is what CheckDebug looks for at the next start.
    const bool open = !debugPanel->ownActive();
    debugPanel->SetActive(open);
    engine::Prefs().SetInt(kDebugPanelKey, open ? 1 : 0);
}

// Bars move forward only, each judged against its own value: at 0.6, an amount of 0.4 is ignored
// and 0.7 is taken. A lower value cannot reset them through this method.
void CanvasHandler::SetProgress(float amount) {
    if (progressBar && progressBar->Value() < amount) progressBar->SetValue(amount);
    if (customProgressBar && customProgressBar->FillAmount() < amount) customProgressBar->SetFillAmount(amount);
}

// Level 7 puts "LEVEL 7" in the first two labels and a bare "7" in the number labels.
void CanvasHandler::UpdateLevelInfo(int levelNumber) {
    const std::string number = std::to_string(levelNumber);
    SetText(startLevelText, "LEVEL " + number);
    SetText(gameLevelText, "LEVEL " + number);
    SetText(gameLevelNumberText, number);
    SetText(gameLevelNumberTextCustomProgressBar, number);
}

void CanvasHandler::Continue() {
    Essentials::Vibrate(HapticTypes::Selection);
    if (LevelManager::Instance) {
        LevelManager::Instance->LoadScene();
        return;
    }
    // Without a level manager there is no next level to ask for, so the button replays the active
    // scene instead of doing nothing.
    engine::Log::Warning("No level manager, reloading the current level");
    Restart();
}

void CanvasHandler::Restart() {
    Essentials::Vibrate(HapticTypes::Selection);
    engine::SceneDirector& scenes = engine::CurrentWorld().Scenes();
    scenes.LoadScene(scenes.ActiveSceneName());
}

void CanvasHandler::DisplayWorldMessage(engine::Vec3 position, const std::string& message, bool lookAtCamera,
                                        engine::Vec3 moveTo, float size, float life, float moveTime, float scaleInTime,
                                        float scaleOutTime) {
    // The template and its root object are checked separately, since a template can exist without
    // a root to copy.
    if (!messageWorld || !messageWorld->Root()) return;
    engine::SceneObject* copy = engine::Instantiate(messageWorld->Root(), position, engine::kIdentity, nullptr);
    if (!copy) return;
    if (auto* m = copy->GetComponent<MessageWorld>())
        m->SetMessage(message, moveTo, size, life, moveTime, scaleInTime, scaleOutTime);
    if (lookAtCamera) MessageWorld::FaceMainCamera(copy->transform());
}

namespace {
// A copy of the canvas message template under `parent`, at the parent's origin with no rotation.
MessageUI* PlaceUIMessage(const engine::Template& messageUI, engine::SceneObject& parent) {
    if (!messageUI.Root()) return nullptr;
    engine::SceneObject* copy = engine::Instantiate(messageUI.Root(), &parent);
    if (!copy) return nullptr;
    copy->transform().SetLocalPositionAndRotation({0, 0, 0}, engine::kIdentity);
    return copy->GetComponent<MessageUI>();
}
} // namespace

// Takes position and moveTo as fractions of UIMessagePoint's size and drops their z. The copy
// becomes a child of UIMessagePoint, where ClearUIMessages will find it.
void CanvasHandler::DisplayUIMessage(engine::Vec3 position, const std::string& message, engine::Vec3 moveTo,
                                     float size, float life, float moveTime, float scaleInTime, float scaleOutTime) {
    if (!messageUI || !UIMessagePoint) return;
    MessageUI* m = PlaceUIMessage(*messageUI, UIMessagePoint->sceneObject());
    if (!m) return;
    // With an area of 1000 by 800, a position of (0.1, 0.25) becomes (100, 200) in local units.
    const engine::Vec2 area = UIMessagePoint->Size();
    m->SetMessage({area.x * position.x, area.y * position.y, 0}, message, {area.x * moveTo.x, area.y * moveTo.y, 0},
                  size, life, moveTime, scaleInTime, scaleOutTime);
}

// Shows the message at UIMessagePoint's anchored position, with start and target equal so that it
// stays in place. The copy hangs under this handler's own object, so ClearUIMessages does not
// reach it unless that object is also the message point's.
void CanvasHandler::DisplayUIMessage(const std::string& message, float size, float life, float moveTime,
                                     float scaleInTime, float scaleOutTime) {
    if (!messageUI || !UIMessagePoint) return;
    MessageUI* m = PlaceUIMessage(*messageUI, sceneObject());
    if (!m) return;
    const engine::Vec2 p = UIMessagePoint->AnchoredPosition();
    m->SetMessage({p.x, p.y, 0}, message, {p.x, p.y, 0}, size, life, moveTime, scaleInTime, scaleOutTime);
}

// Destroys every child of UIMessagePoint, whether or not it is a message, so keep permanent
// elements elsewhere.
void CanvasHandler::ClearUIMessages() {
    if (!UIMessagePoint) return;
    for (const auto& child : UIMessagePoint->sceneObject().Children()) engine::Destroy(child.get());
}

TOPPLE_REGISTER_COMPONENT(CanvasHandler)

} // namespace game
