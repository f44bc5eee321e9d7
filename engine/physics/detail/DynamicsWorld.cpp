#include "engine/physics/detail/DynamicsWorld.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine::detail {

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

} // namespace engine::detail
