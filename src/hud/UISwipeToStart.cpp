/*
 * Sums scaled sideways finger movement frame by frame and asks the game manager to start the level
 * once the sum passes the threshold. A repeating timer clears the sum, so slow drags do not build
 * up. The timer is independent of the early returns in OnFrame, which leave the sum as it was.
 */
#include "src/hud/UISwipeToStart.h"

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/Ui.h"
#include "src/game/CanvasHandler.h"
#include "src/game/GameManager.h"

#include <cmath>

namespace game {

void UISwipeToStart::OnStart() {
    screenWidth = int(engine::CurrentInput().ScreenSize().x);
    // The string must match the Method entry in Describe.
    InvokeRepeating("ResetTimer", kWindowSeconds, kWindowSeconds);
}

void UISwipeToStart::ResetTimer() { totalDistanceInTime = 0; }

void UISwipeToStart::OnFrame() {
    const engine::Input& input = engine::CurrentInput();
    if (engine::Ui::IsPointerOverControl() || engine::Ui::IsPointerOverControl(input.MousePosition())) return;
    if (CanvasHandler::instance && CanvasHandler::instance->settingsPanel &&
        CanvasHandler::instance->settingsPanel->activeInTree())
        return;
    float amount = 0;
    if (input.TouchCount() > 0 && screenWidth > 0)
        amount = sensitivity * (input.GetTouch(0).deltaPosition.x / float(screenWidth));
    // At sensitivity 1 on a 1000-pixel-wide screen, 300 pixels right and 300 back add 0.6.
    totalDistanceInTime += std::abs(amount);
    if (totalDistanceInTime > distanceToTrigger && engine::Time::TimeSinceSceneLoad() > kSceneStartGuard &&
        GameManager::instance)
        GameManager::instance->LevelInGame();
}

void UISwipeToStart::Describe(engine::TypeInfo<UISwipeToStart>& t) {
    t.Field("distanceToTrigger", &UISwipeToStart::distanceToTrigger)
     .Field("sensitivity", &UISwipeToStart::sensitivity)
     .Method("ResetTimer", &UISwipeToStart::ResetTimer);
}

TOPPLE_REGISTER_COMPONENT(UISwipeToStart)

} // namespace game
