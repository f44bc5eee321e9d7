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

btScalar DynamicsWorld::Retention::Of(btScalar damping, btScalar step) {
    for (const Entry& e : entries_)
        if (e.damping == damping && e.step == step) return e.keep;
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % kSize;
    e = {damping, step, btPow(btScalar(1) - damping, step)};
    return e.keep;
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    // Bullet's pass, with btRigidBody::applyDamping's two products taken from the retentions.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        body->setLinearVelocity(body->getLinearVelocity() * linearRetention_.Of(body->getLinearDamping(), timeStep));
        body->setAngularVelocity(body->getAngularVelocity() * angularRetention_.Of(body->getAngularDamping(), timeStep));
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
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
