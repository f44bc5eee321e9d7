/*
 * Reads the screen size once at start and scales the camera's own field of view by the screen's
 * shape relative to the reference shape. The arithmetic sits in a static function that checks
 * nothing, so the start hook tests the inputs first.
 */
#include "src/presentation/PerspCamScaler.h"

#include "engine/core/Log.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cstdio>

namespace game {

float PerspCamScaler::ScaledFieldOfView(float size0, float width, float height, engine::Vec2 base, float minRatio,
                                        float maxRatio) {
    const float ratio = std::clamp(height / width, minRatio, maxRatio);
    // With a base of 1080 x 1920 and limits 0.1 to 2.5, a 1080 x 2400 screen gives 2.222 / 1.778 =
    // 1.25, so a field of view of 60 becomes 75.
    return ratio * size0 / (base.y / base.x);
}

void PerspCamScaler::OnStart() {
    cam = GetComponent<engine::Camera>();
    if (!cam) {
        engine::Log::Error("PerspCamScaler on \"" + sceneObject().name() + "\": the object has no Camera to fit");
        return;
    }
    size0 = cam->fieldOfView;
    const engine::Vec2 screen = engine::Ui::ScreenSize();
    width = screen.x;
    height = screen.y;
    char line[32];
    std::snprintf(line, sizeof line, "%g", double(width));
    engine::Log::Info(line);
    // Written as !(x > 0) so that NaN is refused too. These values are divisors, and std::clamp is
    // undefined when its lower limit exceeds the upper.
    if (!(width > 0) || !(baseSize.x > 0) || !(baseSize.y > 0) || minRatio > maxRatio) {
        engine::Log::Error("PerspCamScaler on \"" + sceneObject().name() +
                           "\": needs a screen, a baseSize with positive sides and minRatio <= maxRatio; the field of view is kept");
        return;
    }
    cam->fieldOfView = ScaledFieldOfView(size0, width, height, baseSize, minRatio, maxRatio);
}

void PerspCamScaler::Describe(engine::TypeInfo<PerspCamScaler>& t) {
    t.Field("baseSize", &PerspCamScaler::baseSize)
     .Field("maxRatio", &PerspCamScaler::maxRatio)
     .Field("minRatio", &PerspCamScaler::minRatio);
}

TOPPLE_REGISTER_COMPONENT(PerspCamScaler)

} // namespace game
