#include "engine/physics/detail/PooledSolver.h"

#include "engine/physics/detail/FetchAhead.h"
#include "engine/physics/detail/GrowAhead.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace engine::detail {

btScalar PooledSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                                    int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                                    const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    int points = 0;
    // The first walk over the island's manifolds, scattered over their pools: each one's count is fetched
    // ahead (which the walk that turns them into rows then finds at hand).
    for (int i = 0; i < numManifolds; ++i) {
        if (i + 4 * int(kFetchStride) < numManifolds) BulletLines::ManifoldBodies(manifolds[i + 4 * kFetchStride]);
        points += manifolds[i]->getNumContacts();
    }
    // One contact row per point, one or two friction rows; joints take at most six rows each.
    const int friction = (info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS) ? 2 * points : points;
    const int jointRows = 6 * numConstraints;
    GrowAhead(m_tmpSolverBodyPool, numBodies + 1);
    GrowAhead(m_tmpSolverContactConstraintPool, points);
    GrowAhead(m_tmpSolverContactFrictionConstraintPool, friction);
    GrowAhead(m_orderTmpConstraintPool, 2 * points);
    GrowAhead(m_orderFrictionConstraintPool, friction);
    GrowAhead(m_tmpSolverNonContactConstraintPool, jointRows);
    GrowAhead(m_orderNonContactConstraintPool, jointRows);
    GrowAhead(m_tmpConstraintSizesPool, numConstraints);
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                                            numConstraints, info, debugDrawer);
}

// What a contact row reads of a body besides its object's lines: its inertia and angular factor, and its
// solver body.
void PooledSolver::FetchSolverSide(const btCollisionObject* object) const {
    if (const btRigidBody* body = btRigidBody::upcast(object)) {
        PrefetchRange<sizeof(btMatrix3x3)>(&body->getInvInertiaTensorWorld());
        __builtin_prefetch(&body->getAngularFactor());
    }
    const int id = object->getCompanionId();
    if (id >= 0 && id < m_tmpSolverBodyPool.size()) PrefetchRange<sizeof(btSolverBody)>(&m_tmpSolverBodyPool[id]);
}

void PooledSolver::convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) {
    // Bullet's walk, each manifold in turn. The manifolds come by island, scattered over their pools, and each
    // leads to its bodies: the manifolds further on are fetched ahead, whole (every point is read), then their
    // bodies.
    const size_t n = size_t(numManifolds);
    for (size_t i = 0; i < n; ++i) {
        if (i + 4 * kFetchStride < n) BulletLines::Manifold(manifolds[i + 4 * kFetchStride]);
        if (i + 2 * kFetchStride < n) {
            const btPersistentManifold* ahead = manifolds[i + 2 * kFetchStride];
            BulletLines::Object(ahead->getBody0());
            BulletLines::Object(ahead->getBody1());
        }
        if (i + kFetchStride < n) {
            const btPersistentManifold* ahead = manifolds[i + kFetchStride];
            FetchSolverSide(ahead->getBody0());
            FetchSolverSide(ahead->getBody1());
        }
        convertContact(manifolds[i], info);
    }
}

} // namespace engine::detail
