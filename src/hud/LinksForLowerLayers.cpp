// The HUD answers the calls of the game manager (src/game/CoreLinks.h) and of the gameplay
// (src/gameplay/HudLinks.h), which sit below it.
#include "src/game/CoreLinks.h"
#include "src/gameplay/HudLinks.h"

#include "src/hud/UICollectiblesHandler.h"
#include "src/hud/UIStageProgressBar.h"

namespace game {
namespace {

const bool kLinked = [] {
    CoreLinks::updateCurrency = [](int amountTotal, int amountCurrent) {
        if (UICollectiblesHandler::instance) UICollectiblesHandler::instance->UpdateCurrency(amountTotal, amountCurrent);
    };
    HudLinks::stageBarIncreaseByOne = [] {
        if (UIStageProgressBar::instance) UIStageProgressBar::instance->IncreaseByOne();
    };
    HudLinks::createUICollectible = [](engine::Vec3 screenPoint) {
        if (UICollectiblesHandler::instance) UICollectiblesHandler::instance->CreateUICollectible(screenPoint);
    };
    return true;
}();

} // namespace
} // namespace game
