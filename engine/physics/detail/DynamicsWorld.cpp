#include "engine/physics/detail/DynamicsWorld.h"

#include "engine/physics/detail/FetchAhead.h"
#include "engine/physics/detail/GrowAhead.h"
#include "engine/physics/detail/PooledDispatcher.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cstdint>
#include <cstring>

namespace engine::detail {

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : IndexedDynamicsWorld(dispatcher, broadphase, solver, config), pooled_(dynamic_cast<PooledDispatcher*>(dispatcher)) {}

// Bullet's continuous-collision work acts only on bodies with a threshold (and on the predictive manifolds it
// made before, of which there are none without one).
bool DynamicsWorld::AnyContinuous() const {
    if (m_predictiveManifolds.size() > 0) return true;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) return true;
    return false;
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // The hit fraction Bullet's pass resets, the integration resets as well.
    if (!AnyContinuous()) return;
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
    const int n = m_nonStaticRigidBodies.size();
    // Room ahead of need: a gate's births add bodies every step, and each exact resize copied them all.
    GrowAhead(predictions_, n);
    if (predictions_.size() < n) predictions_.resize(n);
    for (int i = 0; i < n; ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        Prediction& p = predictions_[i];
        p.body = nullptr;
        if (body->isStaticOrKinematicObject()) continue;
        body->setLinearVelocity(body->getLinearVelocity() * linearRetention_.Of(body->getLinearDamping(), timeStep));
        body->setAngularVelocity(body->getAngularVelocity() * angularRetention_.Of(body->getAngularDamping(), timeStep));
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        p = {body, body->getWorldTransform(), body->getLinearVelocity(), body->getAngularVelocity()};
    }
}

namespace {
// The bits by which two vectors differ, four lanes at a time: bitwise, so that a zero's sign or a NaN counts
// as a change.
using Bits = uint32_t __attribute__((vector_size(16)));
static_assert(sizeof(btVector3) == sizeof(Bits));
Bits Differ(const btVector3& a, const btVector3& b) {
    Bits x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x ^ y;
}
} // namespace

bool DynamicsWorld::PredictionStands(const Prediction& p, const btRigidBody& body) const {
    if (p.body != &body) return false;
    const btTransform& t = body.getWorldTransform();
    const Bits d = Differ(p.linear, body.getLinearVelocity()) | Differ(p.angular, body.getAngularVelocity()) |
                   Differ(p.from.getOrigin(), t.getOrigin()) | Differ(p.from.getBasis()[0], t.getBasis()[0]) |
                   Differ(p.from.getBasis()[1], t.getBasis()[1]) | Differ(p.from.getBasis()[2], t.getBasis()[2]);
    return (d[0] | d[1] | d[2]) == 0;  // the fourth lanes are padding
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    // The motion clamping of bodies with a CCD threshold and the speculative restitution are Bullet's alone.
    if (m_applySpeculativeContactRestitution || (getDispatchInfo().m_useContinuous && AnyContinuous())) {
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        return;
    }
    // Bullet's integration otherwise: the squared motion it works out feeds only the clamping.
    const int n = m_nonStaticRigidBodies.size();
    btTransform predicted;
    for (int i = 0; i < n; ++i) {
        // The bodies lie where their guys were made, each read nearly whole (poses, velocities, inertia): those
        // further on are fetched ahead.
        if (i + 2 * int(kFetchStride) < n) PrefetchRange<sizeof(btRigidBody)>(m_nonStaticRigidBodies[i + 2 * kFetchStride]);
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.f);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        // The prediction left its transform in the interpolation transform, which nothing in the step since
        // has written.
        if (i < predictions_.size() && PredictionStands(predictions_[i], *body)) {
            predicted = body->getInterpolationWorldTransform();
            ++reusedPredictions_;
        } else {
            body->predictIntegratedTransform(timeStep, predicted);
        }
        body->proceedToTransform(predicted);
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
