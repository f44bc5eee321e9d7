// Bullet's sequential-impulse solver with its working arrays reserved ahead: Bullet sizes several of them to
// exactly the rows a step needs, so a crowd whose contacts creep up to a new largest count allocates step
// after step. Here each array gets twice what the step needs whenever it is short, so once a crowd has
// reached its size the steps allocate nothing. Its walk that turns manifolds into rows fetches the manifolds
// further on ahead. The solving itself is Bullet's. Only engine/physics uses this.
//   detail::PooledSolver solver;
//   btDiscreteDynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::detail {

class PooledSolver final : public btSequentialImpulseConstraintSolver {
public:
    // Rows each array can hold without growing, for tests: bodies, contacts, friction.
    int BodyRoom() const { return m_tmpSolverBodyPool.capacity(); }
    int ContactRoom() const { return m_tmpSolverContactConstraintPool.capacity(); }
    int FrictionRoom() const { return m_tmpSolverContactFrictionConstraintPool.capacity(); }

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    void convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) override;

private:
    void FetchSolverSide(const btCollisionObject* object) const;
};

} // namespace engine::detail
