// The narrowphase of a capsule against a box, both solid: the closest points of the capsule's axis segment and
// the box, worked out exactly instead of by Bullet's general convex algorithm (GJK, then EPA once the cores
// overlap), which a crowd of guys meeting a tower of boxes runs for every pair, every step. The geometry is
// the one Bullet's convex algorithm sees: the capsule is its segment grown by its radius, the box its core (the
// half extents less the margin) grown by the margin. It gives one or two contact points a step into a
// persistent manifold: two where the capsule lies along a face of the box (its segment clipped to the face),
// one at an edge or a corner. Apart, the normal joins the closest points; with the cores overlapping it is the
// axis of least overlap among the box's three and the three across the capsule and the box's edges. The
// dispatcher picks it (PooledDispatcher::findAlgorithm); only engine/physics uses this.
//   CapsuleBoxPoint points[2];
//   int n = CapsuleBoxPoints(endA, endB, radius, coreHalfExtents, margin, 0.02f, points);  // in the box frame
#pragma once

#include "engine/physics/detail/OwnManifoldAlgorithm.h"

#include <LinearMath/btVector3.h>

class btBoxShape;
class btCapsuleShape;
struct btCollisionObjectWrapper;

namespace engine::detail {

// A contact in the box's frame: the normal points from the box towards the capsule, the point lies on the
// box's surface, the distance is negative where they overlap.
struct CapsuleBoxPoint {
    btVector3 normal;
    btVector3 onBox;
    btScalar distance;
};

// The contacts of a capsule (the segment from `a` to `b`, grown by `radius`) and a box (its core from -half to
// half, grown by `margin`), in the box's frame: those no farther apart than `reach`, at most two. Returns how
// many it wrote.
int CapsuleBoxPoints(const btVector3& a, const btVector3& b, btScalar radius, const btVector3& half, btScalar margin,
                     btScalar reach, CapsuleBoxPoint out[2]);

// The same for a capsule and a box where they stand, in world space (the normals still point from the box).
int CapsuleBoxPoints(const btCapsuleShape& capsule, const btTransform& capsulePose, const btBoxShape& box,
                     const btTransform& boxPose, btScalar reach, CapsuleBoxPoint out[2]);

class CapsuleBoxCollision final : public OwnManifoldAlgorithm {
public:
    // Pairs it serves: a capsule and a box, in either order.
    static bool Serves(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);

    explicit CapsuleBoxCollision(const btCollisionAlgorithmConstructionInfo& ci) : OwnManifoldAlgorithm(ci) {}

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                          btManifoldResult* result) override;
};

} // namespace engine::detail
