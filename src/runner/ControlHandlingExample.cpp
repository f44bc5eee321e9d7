/*
 * Drags reported through OnMove are summed between frames, and the frame hook folds the sum into
 * the running value. The subscription made at start ends at removal.
 */
#include "src/runner/ControlHandlingExample.h"

#include "engine/platform/Input.h"
#include "src/input/InputHandler.h"
#include "src/runner/CharacterMovementAccelerated.h"

namespace game {

void ControlHandlingExample::Describe(engine::TypeInfo<ControlHandlingExample>& t) {
    t.Field("isActive", &ControlHandlingExample::isActive)
        .Field("sensitivity", &ControlHandlingExample::sensitivity);
}

void ControlHandlingExample::OnStart() {
    sceenCoef = CharacterMovementAccelerated::kReferenceScreenWidth / engine::CurrentInput().ScreenSize().x;
    InputHandler::OnMove.Subscribe(this, &ControlHandlingExample::Drag);
}

void ControlHandlingExample::OnRemove() { InputHandler::OnMove.Unsubscribe(this, &ControlHandlingExample::Drag); }

void ControlHandlingExample::Drag(engine::Vec2 delta) { xDragAmount += delta.x; }

void ControlHandlingExample::OnFrame() {
    // At a width of 540 the coefficient is 2, so a 100-pixel drag lowers the value by 100 * 0.02 *
    // 2 = 4.
    if (isActive) xAmount -= xDragAmount * sensitivity * sceenCoef;
    // Cleared while inactive too, so earlier drags do not arrive as one jump on activation.
    xDragAmount = 0;
}

TOPPLE_REGISTER_COMPONENT(ControlHandlingExample)

} // namespace game
