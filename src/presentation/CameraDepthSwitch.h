// Makes the camera on its object render the scene's depth to a texture each frame, so water can fade and
// foam where it meets the ground. Acts once, at start.
//   // on the camera: { "type": "CameraDepthSwitch" }
#pragma once

#include "engine/core/Component.h"

namespace game {

class CameraDepthSwitch : public engine::Component {
    TOPPLE_COMPONENT(CameraDepthSwitch)
public:
    void OnStart() override;

    static void Describe(engine::TypeInfo<CameraDepthSwitch>&) {}
};

} // namespace game
