/*
 * Reloads the level from a tap event, gated by a flag that a delayed call sets. The subscription
 * made at start lasts until removal.
 */
#include "src/hud/TapToRetry.h"

#include "src/game/CanvasHandler.h"
#include "src/input/GestureHandler.h"

namespace game {

void TapToRetry::OnStart() {
    GestureHandler::OnTap.Subscribe(this, &TapToRetry::Click);
    // The method is named by string, so a rename has to change this text too.
    Invoke("CanBeClicked", kGuardSeconds);
}

void TapToRetry::OnRemove() { GestureHandler::OnTap.Unsubscribe(this, &TapToRetry::Click); }

void TapToRetry::CanBeClicked() { canBeClicked = true; }

void TapToRetry::Click() {
    // Taps during the guard time are dropped, not remembered for later.
    if (canBeClicked && CanvasHandler::instance) CanvasHandler::instance->Restart();
}

void TapToRetry::Describe(engine::TypeInfo<TapToRetry>& t) {
    t.Field("canBeClicked", &TapToRetry::canBeClicked)
     .Method("CanBeClicked", &TapToRetry::CanBeClicked)
     .Method("Click", &TapToRetry::Click);
}

TOPPLE_REGISTER_COMPONENT(TapToRetry)

} // namespace game
