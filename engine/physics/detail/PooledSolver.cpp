#include "engine/physics/detail/PooledSolver.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace engine::detail {

namespace {
template <class Array>
void Room(Array& array, int needed) {
    if (array.capacity() < needed) array.reserve(2 * needed);
}
} // namespace

btScalar PooledSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                                    int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                                    const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    int points = 0;
    for (int i = 0; i < numManifolds; ++i) points += manifolds[i]->getNumContacts();
    // One contact row per point, one or two friction rows; joints take at most six rows each.
    const int friction = (info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS) ? 2 * points : points;
    const int jointRows = 6 * numConstraints;
    Room(m_tmpSolverBodyPool, numBodies + 1);
    Room(m_tmpSolverContactConstraintPool, points);
    Room(m_tmpSolverContactFrictionConstraintPool, friction);
    Room(m_orderTmpConstraintPool, 2 * points);
    Room(m_orderFrictionConstraintPool, friction);
    Room(m_tmpSolverNonContactConstraintPool, jointRows);
    Room(m_orderNonContactConstraintPool, jointRows);
    Room(m_tmpConstraintSizesPool, numConstraints);
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                                            numConstraints, info, debugDrawer);
}

} // namespace engine::detail
