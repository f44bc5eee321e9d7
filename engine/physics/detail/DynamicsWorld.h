// The physics world's dynamics world: Bullet's, with bodies that know their place in its list
// (IndexedDynamicsWorld), without its continuous-collision pass while no body asks for one, and with the
// islands handed to the solver through lists sized ahead (IslandSolver). The engine gives no body a CCD motion
// threshold, so Bullet's predictive-contact pass would only predict every moving body's next transform once
// more each step (besides the motion prediction and the integration) and find nothing: about 7% of a flying
// crowd's frame. A body given a threshold brings Bullet's pass back. The island lists hold as many objects as
// the world and as many manifolds as the dispatcher's pools (a PooledDispatcher's; any other's count, doubled
// when short), so they grow as bodies join or the pools grow, never because a crowd piles up a little more.
// Damping works out each velocity's retention for the step once per damping value, not twice per body (the
// two powf calls were 3% of a flying crowd's frame); the engine's bodies use no additional damping, the one
// part of Bullet's damping this leaves out. The integration takes the motion prediction's transform for each
// body whose pose and velocities are still, to the bit, what the prediction started from (a flying body that
// no force or contact changed), instead of predicting it again: the same function of the same numbers, and
// about 7% of a flying crowd's frame. Everything else is Bullet's. Only engine/physics uses this.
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
    // Bodies whose integration took the motion prediction's transform, over all steps, for tests.
    long long ReusedPredictions() const { return reusedPredictions_; }
    const IslandSolver& Islands() const { return islands_; }
    // Told of each step's manifolds as they are gathered for the islands (IslandSolver::Watcher).
    void WatchManifolds(IslandSolver::Watcher* watcher) { islands_.Watch(watcher); }

protected:
    void createPredictiveContacts(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    // (1 - damping)^step for the last few damping values seen, as Bullet works it out.
    class Retention {
    public:
        btScalar Of(btScalar damping, btScalar step);

    private:
        static constexpr int kSize = 4;
        struct Entry {
            btScalar damping = -1, step = -1, keep = 1;
        };
        Entry entries_[kSize];
        int next_ = 0;
    };

    // What one body's motion prediction started from, at its place in the list of moving bodies.
    struct Prediction {
        const btRigidBody* body = nullptr;
        btTransform from = btTransform::getIdentity();
        btVector3 linear{0, 0, 0}, angular{0, 0, 0};
    };
    bool AnyContinuous() const;
    bool PredictionStands(const Prediction& p, const btRigidBody& body) const;

    btAlignedObjectArray<Prediction> predictions_;
    PooledDispatcher* pooled_;  // null for another dispatcher
    Retention linearRetention_, angularRetention_;
    IslandSolver islands_;
    int predictiveSteps_ = 0;
    long long reusedPredictions_ = 0;
};

} // namespace engine::detail
