// Fits the camera's vertical field of view to the shape of the screen once, at start: relative to the
// reference shape `baseSize`, a taller screen gets a proportionally larger field of view, with the
// screen's height / width clamped to minRatio..maxRatio. Later changes of the screen are not followed.
//   // on the camera: { "type": "PerspCamScaler", "baseSize": [1080, 1920], "minRatio": 0.1, "maxRatio": 2.5 }
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/render/Camera.h"

namespace game {

class PerspCamScaler : public engine::Component {
    TOPPLE_COMPONENT(PerspCamScaler)
public:
    engine::Vec2 baseSize{1080, 1920};  // reference width and height; only their ratio matters
    float maxRatio = 1.1f;
    float minRatio = 0.1f;

    void OnStart() override;

    // The field of view for a screen of width x height pixels, as the start hook works it out.
    static float ScaledFieldOfView(float size0, float width, float height, engine::Vec2 baseSize, float minRatio,
                                   float maxRatio);

    static void Describe(engine::TypeInfo<PerspCamScaler>& t);

private:
    engine::Ref<engine::Camera> cam;
    float width = 0;
    float height = 0;
    float size0 = 0;
};

} // namespace game
