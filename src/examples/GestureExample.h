// Shows the gesture event lists in use: subscribes to the five lists of GestureHandler in its start hook,
// removes them in its removal hook, and names each gesture in a floating UI message, clearing the older
// ones first so only the newest shows. Needs a GestureHandler (and its InputHandler) and a CanvasHandler.
//   object.AddComponent<GestureExample>();   // a swipe to the left shows "SWIPE LEFT"
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace game {

class GestureExample : public engine::Component {
    TOPPLE_COMPONENT(GestureExample)
public:
    void OnStart() override;
    void OnRemove() override;

    static void Describe(engine::TypeInfo<GestureExample>&) {}

private:
    void SwipeLeft();
    void SwipeRight();
    void SwipeUp();
    void SwipeDown();
    void Tap();
    void Show(const std::string& text);

    bool reportedMissingCanvas = false;
};

} // namespace game
