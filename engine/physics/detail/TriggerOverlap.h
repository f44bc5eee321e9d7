// The narrowphase of a pair where one side is a trigger: whether the two convex shapes are within the
// manifold's breaking distance, and how far apart, with no penetration depth. Trigger pairs only ever ask "do
// they touch", but Bullet's convex algorithm works out the depth of every overlap (GJK, then EPA), step after
// step, for every guy inside a gate. Here a box test of the shapes' own bounds comes first, then GJK's
// distance alone; a capsule and a box (a guy and a gate) are tested in the box's frame instead, their bounds,
// then whether the capsule's axis reaches into the box's core, then their exact closest points. The pair's
// manifold holds at most one point, written anew each step: its separation is the distance between the shapes
// (margins included), or the margins' sum below zero when they overlap. The dispatcher picks it
// (PooledDispatcher::findAlgorithm); only engine/physics uses this.
#pragma once

#include "engine/physics/detail/OwnManifoldAlgorithm.h"

#include <LinearMath/btVector3.h>

struct btCollisionObjectWrapper;
class btPersistentManifold;

namespace engine::detail {

class TriggerOverlap final : public OwnManifoldAlgorithm {
public:
    // Pairs it serves: one side without contact response, both shapes convex.
    static bool Serves(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);

    explicit TriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci) : OwnManifoldAlgorithm(ci) {}

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                          btManifoldResult* result) override;

private:
    btVector3 axis_{1, 0, 0};  // from b towards a at the last step, in a's frame: where GJK starts next step
};

} // namespace engine::detail
