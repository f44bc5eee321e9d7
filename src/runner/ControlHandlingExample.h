// The runner's drag handling at its smallest: adds the finger's horizontal drags (InputHandler::OnMove),
// scaled to a 1080-pixel-wide screen, into a value and moves nothing. A starting point for a new controller;
// note that a drag to the right lowers the value, the opposite of CharacterMovementAccelerated's target.
//   auto* control = object.AddComponent<ControlHandlingExample>();
//   control->isActive = true;
//   float amount = control->XAmount();
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace game {

class ControlHandlingExample : public engine::Component {
    TOPPLE_COMPONENT(ControlHandlingExample)
public:
    bool isActive = false;
private:
    float xDragAmount = 0;      // this frame's sum of OnMove x parts; 0 after every frame
public:
    float sensitivity = 0.02f;  // units per scaled pixel of drag
    float sceenCoef = 1;        // 1080 / screen width in pixels, set in the start hook
private:
    float xAmount = 0;

public:
    float XAmount() const { return xAmount; }

    void OnStart() override;
    void OnRemove() override;
    void OnFrame() override;

    static void Describe(engine::TypeInfo<ControlHandlingExample>& t);

private:
    void Drag(engine::Vec2 delta);
};

} // namespace game
