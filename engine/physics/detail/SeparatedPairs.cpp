#include "engine/physics/detail/SeparatedPairs.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine::detail {

namespace {

// Whether a pair's manifold would keep points farther out than `distance`: Bullet gives a new manifold the
// smaller shape's share of the global breaking threshold, so one small shape is enough to say no.
bool BreaksBeyond(const btCollisionObject& a, const btCollisionObject& b, btScalar distance) {
    return a.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold) > distance &&
           b.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold) > distance;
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
    // Each box holds its shape widened by the global threshold, so shapes of disjoint boxes are at least two
    // thresholds apart; a pair of large shapes may keep points farther out than that, and is tested with its
    // boxes grown by the difference.
    const auto* oa = static_cast<const btCollisionObject*>(a.m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b.m_clientObject);
    const btScalar margins = 2 * gContactBreakingThreshold;
    if (!BreaksBeyond(*oa, *ob, margins)) return true;
    const btScalar extra = btMin(oa->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                                 ob->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold)) - margins;
    const btVector3 pad(extra, extra, extra);
    return !TestAabbAgainstAabb2(a.m_aabbMin - pad, a.m_aabbMax + pad, b.m_aabbMin, b.m_aabbMax);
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
