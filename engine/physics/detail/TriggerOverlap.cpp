#include "engine/physics/detail/TriggerOverlap.h"

#include "engine/physics/detail/CapsuleBoxCollision.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace engine::detail {

namespace {

bool InsideCore(const btVector3& half, const btVector3& local) {
    return btFabs(local.x()) <= half.x() && btFabs(local.y()) <= half.y() && btFabs(local.z()) <= half.z();
}

// Whether a point of `other`'s core (a capsule's axis ends and middle, any other shape's centre) lies inside the
// box's core: the cores overlap, which is what GJK would find, without its iterations. A guy inside a gate or a
// pool of water is mostly this case.
bool CoresOverlap(const btCollisionShape* boxShape, const btTransform& boxPose, const btCollisionShape* other,
                  const btTransform& otherPose) {
    if (boxShape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 half = static_cast<const btBoxShape*>(boxShape)->getHalfExtentsWithoutMargin();
    const btTransform toBox = boxPose.inverseTimes(otherPose);
    if (InsideCore(half, toBox.getOrigin())) return true;
    if (other->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    const auto& capsule = *static_cast<const btCapsuleShape*>(other);
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btVector3 end = toBox.getBasis() * axis;
    return InsideCore(half, toBox.getOrigin() + end) || InsideCore(half, toBox.getOrigin() - end);
}

// The pair's one point, straight into its manifold: a trigger's points are only ever asked how far apart the two
// are, so the friction, restitution and friction directions that Bullet's result works out for the solver are
// left out (the solver never sees a pair without contact response).
void AddPoint(btPersistentManifold& manifold, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
              const btVector3& normalOnB, const btVector3& pointOnB, btScalar separation) {
    if (separation > manifold.getContactBreakingThreshold()) return;
    const bool swapped = manifold.getBody0() != a->getCollisionObject();
    const btVector3 pointOnA = pointOnB + normalOnB * separation;
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    // Local points in the frames of the manifold's own bodies, as Bullet's result gives them.
    btManifoldPoint point(swapped ? tb.invXform(pointOnA) : ta.invXform(pointOnA),
                          swapped ? ta.invXform(pointOnB) : tb.invXform(pointOnB), normalOnB, separation);
    point.m_positionWorldOnA = pointOnA;
    point.m_positionWorldOnB = pointOnB;
    manifold.addManifoldPoint(point);
}

// The cores overlap: how deep does not matter to a trigger.
void AddOverlapPoint(btPersistentManifold& manifold, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                     btScalar margins) {
    const btVector3& oa = a->getWorldTransform().getOrigin();
    const btVector3& ob = b->getWorldTransform().getOrigin();
    const btVector3 apart = oa - ob;
    AddPoint(manifold, a, b, apart.fuzzyZero() ? btVector3(0, 1, 0) : apart.normalized(), (oa + ob) * btScalar(0.5), -margins);
}

} // namespace

bool TriggerOverlap::Serves(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    if (a->getCollisionObject()->hasContactResponse() && b->getCollisionObject()->hasContactResponse()) return false;
    return a->getCollisionShape()->isConvex() && b->getCollisionShape()->isConvex();
}

void TriggerOverlap::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      const btDispatcherInfo&, btManifoldResult* result) {
    btPersistentManifold* manifold = Manifold(a->getCollisionObject(), b->getCollisionObject());
    result->setPersistentManifold(manifold);
    manifold->clearManifold();
    const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    const btScalar reach = manifold->getContactBreakingThreshold();
    const btScalar margins = sa->getMargin() + sb->getMargin();
    const int ka = sa->getShapeType(), kb = sb->getShapeType();

    if ((ka == CAPSULE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE) || (ka == BOX_SHAPE_PROXYTYPE && kb == CAPSULE_SHAPE_PROXYTYPE)) {
        // A capsule and a box (a guy in a gate): all of it in the box's frame, from one transform.
        const bool capsuleIsA = ka == CAPSULE_SHAPE_PROXYTYPE;
        const auto& capsule = *static_cast<const btCapsuleShape*>(capsuleIsA ? sa : sb);
        const auto& box = *static_cast<const btBoxShape*>(capsuleIsA ? sb : sa);
        const btTransform& capsulePose = capsuleIsA ? ta : tb;
        const btTransform& boxPose = capsuleIsA ? tb : ta;
        const btTransform toBox = boxPose.inverseTimes(capsulePose);
        btVector3 up(0, 0, 0);
        up[capsule.getUpAxis()] = capsule.getHalfHeight();
        const btVector3 axis = toBox.getBasis() * up;
        const btVector3& centre = toBox.getOrigin();
        const btVector3 half = box.getHalfExtentsWithoutMargin();
        // Farther apart along one of the box's axes than the breaking distance: no point. The capsule's bounds
        // there are its segment's grown by its radius, the box's its core grown by its margin.
        const btScalar grow = capsule.getRadius() + box.getMargin() + reach;
        const btVector3 spread = axis.absolute();
        for (int i = 0; i < 3; ++i)
            if (btFabs(centre[i]) - spread[i] > half[i] + grow) return;
        if (InsideCore(half, centre) || InsideCore(half, centre + axis) || InsideCore(half, centre - axis)) {
            AddOverlapPoint(*manifold, a, b, margins);
            return;
        }
        // Their exact closest points, no GJK.
        CapsuleBoxPoint points[2];
        const int n = CapsuleBoxPoints(centre - axis, centre + axis, capsule.getRadius(), half, box.getMargin(), reach, points);
        if (n == 0) return;
        const CapsuleBoxPoint& p = n == 2 && points[1].distance < points[0].distance ? points[1] : points[0];
        const btVector3 normal = boxPose.getBasis() * p.normal;
        const btVector3 onBox = boxPose * p.onBox;
        AddPoint(*manifold, a, b, capsuleIsA ? normal : -normal, capsuleIsA ? onBox : onBox + normal * p.distance,
                 std::max(p.distance, -margins));
        return;
    }

    // The shapes' own bounds (margins included) farther apart than the breaking distance: no point.
    btVector3 loA, hiA, loB, hiB;
    sa->getAabb(ta, loA, hiA);
    sb->getAabb(tb, loB, hiB);
    const btVector3 pad(reach, reach, reach);
    if (!TestAabbAgainstAabb2(loA - pad, hiA + pad, loB, hiB)) return;

    // GJK between the cores; the margins are the rest of each shape (a sphere's whole radius).
    btGjkEpaSolver2::sResults r;
    if (CoresOverlap(sa, ta, sb, tb) || CoresOverlap(sb, tb, sa, ta) || !btGjkEpaSolver2::Distance(sa, ta, sb, tb, axis_, r)) {
        AddOverlapPoint(*manifold, a, b, margins);
        return;
    }
    const btScalar separation = r.distance - margins;
    if (separation > reach) return;
    if (r.distance > SIMD_EPSILON) axis_ = r.normal;
    const btVector3 normalOnB = ta.getBasis() * r.normal;
    AddPoint(*manifold, a, b, normalOnB, r.witnesses[1] + normalOnB * sb->getMargin(), separation);
}

} // namespace engine::detail
