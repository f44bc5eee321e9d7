/*
 * Carries an object around another one frame by frame, and can choose that other object through a
 * physics query. The search runs on request and stores its result in the target, which the frame
 * hook reads; while there is no target the object stays put.
 */
#include "src/gameplay/AnimateAlwaysRotateAround.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "src/gameplay/PlatformBehavior.h"

#include <algorithm>

namespace game {

void AnimateAlwaysRotateAround::Describe(engine::TypeInfo<AnimateAlwaysRotateAround>& t) {
    t.Field("direction", &AnimateAlwaysRotateAround::direction)
        .Field("rotateSpeed", &AnimateAlwaysRotateAround::rotateSpeed)
        .Field("target", &AnimateAlwaysRotateAround::target)
        .Method("FindTarget", &AnimateAlwaysRotateAround::FindTarget);
}

void AnimateAlwaysRotateAround::OnFrame() {
    if (!target) return;
    // The centre is read anew on each frame, so the circle follows a target that moves. At 120
    // degrees per second a frame of 0.02 s gives a step of 2.4 degrees.
    transform().RotateAround(target->transform().Position(), direction, rotateSpeed * engine::Time::DeltaTime());
}

void AnimateAlwaysRotateAround::FindTarget() { SetTarget(); }

// Takes the nearest hit whose own object carries a PlatformBehavior; one on a parent or child does
// not count. If none matches, the earlier target is kept.
void AnimateAlwaysRotateAround::SetTarget() {
    SetEnabled(false);
    const engine::Vec3 here = transform().Position();
    auto hits = engine::Physics::OverlapSphere(here, kSearchRadius, ~0u);
    // Measured between object positions, not collider surfaces; squares sort in the same order as
    // the distances themselves.
    auto squaredDistance = [&](engine::Collider* c) {
        const engine::Vec3 d = c->sceneObject().transform().Position() - here;
        return d.x * d.x + d.y * d.y + d.z * d.z;
    };
    // Nearest first; equal distances keep the query's order.
    std::stable_sort(hits.begin(), hits.end(),
                     [&](engine::Collider* a, engine::Collider* b) { return squaredDistance(a) < squaredDistance(b); });
    for (engine::Collider* c : hits) {
        if (c->sceneObject().GetComponent<PlatformBehavior>()) {
            target = &c->sceneObject();
            break;
        }
    }
    // The component ends up enabled even if it was disabled before the search.
    SetEnabled(true);
}

TOPPLE_REGISTER_COMPONENT(AnimateAlwaysRotateAround)

} // namespace game
