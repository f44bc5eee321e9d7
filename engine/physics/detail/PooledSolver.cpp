#include "engine/physics/detail/PooledSolver.h"

#include "engine/physics/detail/GrowAhead.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace engine::detail {

btScalar PooledSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                                    int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                                    const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    int points = 0;
    for (int i = 0; i < numManifolds; ++i) points += manifolds[i]->getNumContacts();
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

} // namespace engine::detail
