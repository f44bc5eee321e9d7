/*
 * Sets the depth texture mode on the camera beside it at start, or logs an error with the object's
 * name if there is none.
 */
#include "src/presentation/CameraDepthSwitch.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace game {

void CameraDepthSwitch::OnStart() {
    if (auto* cam = GetComponent<engine::Camera>())
        cam->depthTextureMode = engine::DepthTextureMode::Depth;
    else
        engine::Log::Error("CameraDepthSwitch on \"" + sceneObject().name() + "\": the object has no Camera");
}

TOPPLE_REGISTER_COMPONENT(CameraDepthSwitch)

} // namespace game
