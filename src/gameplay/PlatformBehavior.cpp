/*
 * Lists a platform's scene references for the engine's type description and draws its debug
 * markers.
 */
#include "src/gameplay/PlatformBehavior.h"

#include "engine/core/SceneObject.h"
#include "src/gameplay/TowerController.h"

namespace game {

void PlatformBehavior::Describe(engine::TypeInfo<PlatformBehavior>& t) {
    t.Field("attractionPoint", &PlatformBehavior::attractionPoint)
        .Field("cameraPoint", &PlatformBehavior::cameraPoint)
        .Field("firingPoint", &PlatformBehavior::firingPoint)
        .Field("tower", &PlatformBehavior::tower);
}

// Red marks the platform itself, cyan the attraction point and black the firing point. An unset
// point is skipped, and the camera point has no marker.
void PlatformBehavior::OnDrawDebug(engine::DebugDraw& draw) {
    draw.WireSphere(transform().Position(), 9, engine::Color(1, 0, 0));
    if (attractionPoint) draw.WireSphere(attractionPoint->transform().Position(), 3, engine::Color(0, 1, 1));
    if (firingPoint) draw.WireSphere(firingPoint->transform().Position(), 1, engine::Color::Black());
}

TOPPLE_REGISTER_COMPONENT(PlatformBehavior)

} // namespace game
