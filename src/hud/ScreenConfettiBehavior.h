// Marks where the win sequence drops its screen confetti: at start it hands its own object to the game
// manager as the camera confetti point. Sits on an object in front of the camera.
//   // content: an empty child of the camera with { "type": "ScreenConfettiBehavior" }
#pragma once

#include "engine/core/Component.h"

namespace game {

class ScreenConfettiBehavior : public engine::Component {
    TOPPLE_COMPONENT(ScreenConfettiBehavior)
public:
    void OnStart() override;

    static void Describe(engine::TypeInfo<ScreenConfettiBehavior>&) {}
};

} // namespace game
