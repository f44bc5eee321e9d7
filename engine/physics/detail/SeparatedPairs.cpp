#include "engine/physics/detail/SeparatedPairs.h"

#include "engine/physics/detail/LayeredBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <cassert>

namespace engine::detail {

namespace {

// How far out an object's manifolds may keep points, or farther. Bullet gives a shape the share of the global
// breaking threshold of its bounding sphere about the object's origin; a box, sphere or capsule is centred there,
// so its sphere is no larger than half the diagonal of any box around it, the proxy's included, which saves
// Bullet's chain of virtual calls for the shapes of a crowd.
btScalar BoxReach(const btBroadphaseProxy& proxy) { return (proxy.m_aabbMax - proxy.m_aabbMin).length() / 2 * gContactBreakingThreshold; }

btScalar Reach(const btBroadphaseProxy& proxy, const btCollisionObject& object) {
    const btCollisionShape& shape = *object.getCollisionShape();
    if (LayeredBroadphase::IsPrimitive(shape.getShapeType())) return BoxReach(proxy);
    return shape.getContactBreakingThreshold(gContactBreakingThreshold);
}

bool ApartBy(const btBroadphaseProxy& a, const btBroadphaseProxy& b, btScalar reach) {
    const btVector3 pad(reach, reach, reach);
    return !TestAabbAgainstAabb2(a.m_aabbMin - pad, a.m_aabbMax + pad, b.m_aabbMin, b.m_aabbMax);
}

bool HasPoints(btCollisionAlgorithm& algorithm) {
    // One scratch list for the whole process: the callback runs in the stepping thread only.
    static btManifoldArray manifolds;
    manifolds.resize(0);
    algorithm.getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return true;
    return false;
}

} // namespace

bool SeparatedPairs::Apart(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    if (TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax)) return false;
    // Each box holds its shape (a moving object's widened by the contact margin, a static one's often not); a
    // new manifold keeps points out to the smaller of its shapes' thresholds, so boxes apart by more than that
    // hold shapes that no test would give a point.
    // A side whose shape kind its proxy knows (a fired guy's) bounds that smaller threshold by its own: boxes
    // apart by more than it are apart without a look at either object or shape, which for a crowd's pairs
    // apart are four cache lines each.
    const bool knownA = LayeredBroadphase::HoldsPrimitive(a);
    if (knownA || LayeredBroadphase::HoldsPrimitive(b)) {
        const btBroadphaseProxy& known = knownA ? a : b;
        assert(Reach(known, *static_cast<const btCollisionObject*>(known.m_clientObject)) == BoxReach(known));
        if (ApartBy(a, b, BoxReach(known))) return true;
    }
    const btScalar reach = btMin(Reach(a, *static_cast<const btCollisionObject*>(a.m_clientObject)),
                                 Reach(b, *static_cast<const btCollisionObject*>(b.m_clientObject)));
    return ApartBy(a, b, reach);
}

void SeparatedPairs::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE && Apart(*pair.m_pProxy0, *pair.m_pProxy1)) {
        if (!pair.m_algorithm) return;
        // Points left from when the two touched go the way Bullet takes them: its own refresh drops them.
        if (!HasPoints(*pair.m_algorithm)) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

} // namespace engine::detail
