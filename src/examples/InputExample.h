// Shows the touch input's event lists in use: subscribes one handler to each of the five lists of
// InputHandler in its start hook, removes them in its removal hook, and logs every event it receives.
// Needs an InputHandler in the scene to see anything.
//   object.AddComponent<InputExample>();   // log: "Started Touch", "(12.00, 0.00)", "Holding Touch", ...
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace game {

class InputExample : public engine::Component {
    TOPPLE_COMPONENT(InputExample)
public:
    void OnStart() override;
    void OnRemove() override;

    static void Describe(engine::TypeInfo<InputExample>&) {}

private:
    void Movement(engine::Vec2 vector);
    void Started();
    void Release();
    void Hold();
    void Idle();
};

} // namespace game
