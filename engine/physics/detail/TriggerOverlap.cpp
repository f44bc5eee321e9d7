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

bool InsideCore(const btBoxShape& box, const btVector3& local) {
    const btVector3 half = box.getHalfExtentsWithoutMargin();
    return btFabs(local.x()) <= half.x() && btFabs(local.y()) <= half.y() && btFabs(local.z()) <= half.z();
}

// Whether a point of `other`'s core (a capsule's axis ends and middle, any other shape's centre) lies inside the
// box's core: the cores overlap, which is what GJK would find, without its iterations. A guy inside a gate or a
// pool of water is mostly this case.
bool CoresOverlap(const btCollisionShape* boxShape, const btTransform& boxPose, const btCollisionShape* other,
                  const btTransform& otherPose) {
    if (boxShape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const auto& box = *static_cast<const btBoxShape*>(boxShape);
    const btTransform toBox = boxPose.inverseTimes(otherPose);
    if (!InsideCore(box, toBox.getOrigin())) {
        if (other->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
        const auto& capsule = *static_cast<const btCapsuleShape*>(other);
        btVector3 axis(0, 0, 0);
        axis[capsule.getUpAxis()] = capsule.getHalfHeight();
        const btVector3 end = toBox.getBasis() * axis;
        return InsideCore(box, toBox.getOrigin() + end) || InsideCore(box, toBox.getOrigin() - end);
    }
    return true;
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

    // The shapes' own bounds (margins included) farther apart than the breaking distance: no point.
    btVector3 loA, hiA, loB, hiB;
    sa->getAabb(ta, loA, hiA);
    sb->getAabb(tb, loB, hiB);
    const btVector3 pad(reach, reach, reach);
    if (!TestAabbAgainstAabb2(loA - pad, hiA + pad, loB, hiB)) return;

    // GJK between the cores; the margins are the rest of each shape (a capsule's or a sphere's whole radius).
    const btScalar margins = sa->getMargin() + sb->getMargin();
    btGjkEpaSolver2::sResults r;
    btScalar separation;
    btVector3 normalOnB, pointOnB;
    const bool overlap = CoresOverlap(sa, ta, sb, tb) || CoresOverlap(sb, tb, sa, ta);
    const int ka = sa->getShapeType(), kb = sb->getShapeType();
    if (!overlap && ((ka == CAPSULE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE) ||
                     (ka == BOX_SHAPE_PROXYTYPE && kb == CAPSULE_SHAPE_PROXYTYPE))) {
        // A capsule and a box: their exact closest points, no GJK.
        const bool capsuleIsA = ka == CAPSULE_SHAPE_PROXYTYPE;
        const auto& capsule = *static_cast<const btCapsuleShape*>(capsuleIsA ? sa : sb);
        const auto& box = *static_cast<const btBoxShape*>(capsuleIsA ? sb : sa);
        CapsuleBoxPoint points[2];
        const int n = CapsuleBoxPoints(capsule, capsuleIsA ? ta : tb, box, capsuleIsA ? tb : ta, reach, points);
        if (n == 0) return;
        const CapsuleBoxPoint& p = n == 2 && points[1].distance < points[0].distance ? points[1] : points[0];
        separation = std::max(p.distance, -margins);
        normalOnB = capsuleIsA ? p.normal : -p.normal;
        pointOnB = capsuleIsA ? p.onBox : p.onBox + p.normal * p.distance;
    } else if (!overlap && btGjkEpaSolver2::Distance(sa, ta, sb, tb, axis_, r)) {
        separation = r.distance - margins;
        if (separation > reach) return;
        if (r.distance > SIMD_EPSILON) axis_ = r.normal;
        normalOnB = ta.getBasis() * r.normal;
        pointOnB = r.witnesses[1] + normalOnB * sb->getMargin();
    } else {
        // The cores overlap: how deep does not matter to a trigger.
        separation = -margins;
        normalOnB = ta.getOrigin() - tb.getOrigin();
        normalOnB = normalOnB.fuzzyZero() ? btVector3(0, 1, 0) : normalOnB.normalized();
        pointOnB = (ta.getOrigin() + tb.getOrigin()) * btScalar(0.5);
    }
    result->addContactPoint(normalOnB, pointOnB, separation);
}

} // namespace engine::detail
