/*
 * Passes gameplay's messages and widget calls on to the receiver that is present and drops them
 * silently when there is none, so callers need no checks of their own.
 */
#include "src/gameplay/HudLinks.h"

#include "src/game/CanvasHandler.h"
#include "src/game/CanvasMessageText.h"

namespace game {

void HudLinks::ShowCountMessage(engine::Vec3 position, int count) {
    if (!CanvasHandler::instance) return;
    const engine::Vec3 up{0, 1, 0};
    CanvasHandler::instance->DisplayWorldMessage(position, "+" + std::to_string(count), /*lookAtCamera=*/true,
                                                 3.0f * up, /*size=*/3, /*life=*/0.7f, /*moveTime=*/0.6f,
                                                 /*scaleInTime=*/0.2f, /*scaleOutTime=*/0.1f);
}

void HudLinks::ShowPraise(const std::string& text) {
    if (CanvasMessageText::instance) CanvasMessageText::instance->CreateText(text);
}

void HudLinks::StageBarIncreaseByOne() {
    // Null until the HUD assigns it; calling a null function pointer is undefined, hence the test.
    if (stageBarIncreaseByOne) stageBarIncreaseByOne();
}

void HudLinks::CreateUICollectible(engine::Vec3 screenPoint) {
    if (createUICollectible) createUICollectible(screenPoint);
}

} // namespace game
