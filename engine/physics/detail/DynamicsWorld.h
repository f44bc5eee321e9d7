// The physics world's dynamics world: Bullet's, with bodies that know their place in its list
// (IndexedDynamicsWorld), and without its continuous-collision pass while no body asks for one. The
// engine gives no body a CCD motion threshold, so Bullet's predictive-contact pass would only predict every
// moving body's next transform once more each step (besides the motion prediction and the integration) and
// find nothing: about 7% of a flying crowd's frame. A body given a threshold brings Bullet's pass back.
// Everything else is Bullet's. Only engine/physics uses this.
//   detail::DynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
#pragma once

#include "engine/physics/detail/IndexedDynamicsWorld.h"

namespace engine::detail {

class DynamicsWorld final : public IndexedDynamicsWorld {
public:
    using IndexedDynamicsWorld::IndexedDynamicsWorld;

    // Steps whose predictive-contact pass ran, for tests.
    int PredictiveSteps() const { return predictiveSteps_; }

protected:
    void createPredictiveContacts(btScalar timeStep) override;

private:
    int predictiveSteps_ = 0;
};

} // namespace engine::detail
