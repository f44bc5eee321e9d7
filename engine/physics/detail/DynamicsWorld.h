// The physics world's dynamics world: Bullet's, with bodies that know their place in its list
// (IndexedDynamicsWorld), without its continuous-collision pass while no body asks for one, and with the
// islands handed to the solver through lists sized ahead (IslandSolver). The engine gives no body a CCD motion
// threshold, so Bullet's predictive-contact pass would only predict every moving body's next transform once
// more each step (besides the motion prediction and the integration) and find nothing: about 7% of a flying
// crowd's frame. A body given a threshold brings Bullet's pass back. The island lists hold as many objects as
// the world and as many manifolds as the dispatcher's pools (a PooledDispatcher's; any other's count, doubled
// when short), so they grow as bodies join or the pools grow, never because a crowd piles up a little more.
// Everything else is Bullet's. Only engine/physics uses this.
//   detail::DynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
#pragma once

#include "engine/physics/detail/IndexedDynamicsWorld.h"
#include "engine/physics/detail/IslandSolver.h"

namespace engine::detail {

class PooledDispatcher;

class DynamicsWorld final : public IndexedDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config);

    void solveConstraints(btContactSolverInfo& info) override;

    // Steps whose predictive-contact pass ran, for tests.
    int PredictiveSteps() const { return predictiveSteps_; }
    const IslandSolver& Islands() const { return islands_; }

protected:
    void createPredictiveContacts(btScalar timeStep) override;

private:
    PooledDispatcher* pooled_;  // null for another dispatcher
    IslandSolver islands_;
    int predictiveSteps_ = 0;
};

} // namespace engine::detail
