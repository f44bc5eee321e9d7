// One platform of a tower-shooter level: where the waiting guys gather (attraction point), where the camera
// settles while the platform is current, and where fired guys slide to before they fly. The level flow
// walks its list of platforms in order; the tower standing on the platform registers itself here.
// The points are scene objects of the level (usually children of the platform); the platform owns none.
//   auto* p = platform.AddComponent<PlatformBehavior>();
//   p->attractionPoint = &attraction;  p->cameraPoint = &cameraSpot;  p->firingPoint = &firing;
//   levelFlow->platforms.push_back(p);
#pragma once

#include "engine/core/Component.h"

namespace game {

class TowerController;

class PlatformBehavior : public engine::Component {
    TOPPLE_COMPONENT(PlatformBehavior)
public:
    // Waiting guys walk here while this platform is current; fired guys fly here while it is the target.
    engine::Ref<engine::SceneObject> attractionPoint;
    // Position and rotation the camera settles into while this platform is current.
    engine::Ref<engine::SceneObject> cameraPoint;
    // Fired guys of this platform slide here before they fly.
    engine::Ref<engine::SceneObject> firingPoint;
    // Set by the tower standing on this platform in its start hook; nothing reads it.
    engine::Ref<TowerController> tower;

    void OnDrawDebug(engine::DebugDraw& draw) override;

    static void Describe(engine::TypeInfo<PlatformBehavior>& t);
};

} // namespace game
