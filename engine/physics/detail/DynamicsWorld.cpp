#include "engine/physics/detail/DynamicsWorld.h"

#include "engine/physics/detail/PooledDispatcher.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine::detail {

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : IndexedDynamicsWorld(dispatcher, broadphase, solver, config), pooled_(dynamic_cast<PooledDispatcher*>(dispatcher)) {}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // Bullet's pass acts only on bodies with a threshold (and on the predictive manifolds it made before,
    // of which there are none without one); the hit fraction it resets, the integration resets as well.
    bool anyContinuous = m_predictiveManifolds.size() > 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size() && !anyContinuous; ++i)
        anyContinuous = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
    if (!anyContinuous) return;
    ++predictiveSteps_;
    IndexedDynamicsWorld::createPredictiveContacts(timeStep);
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    // Bullet's list of joints sorted by island grows only as joints join.
    IslandSolver::SortJoints(m_constraints, m_sortedConstraints);
    btTypedConstraint** joints = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;

    const int manifolds = pooled_ ? pooled_->ManifoldCapacity() : m_dispatcher1->getNumManifolds();
    islands_.Reserve(getNumCollisionObjects(), manifolds);
    islands_.Solve(*m_islandManager, *this, *m_constraintSolver, info, joints, m_sortedConstraints.size(), getDebugDrawer());
}

} // namespace engine::detail
