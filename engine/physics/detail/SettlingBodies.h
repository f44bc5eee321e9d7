// The bodies that a wake could change: asleep, or awake with their deactivation clock running (slow enough to
// be on the way to sleep). Every other body moves, and activating it leaves it exactly as it was, so a wake
// around something that moved or went away (a gate's punch, a dying guy) need only look at these, where a box
// query over a flying crowd visited hundreds of guys it could not change. The physics world notes each body
// after every step and wherever it puts one to sleep itself. Only engine/physics uses this.
//   settling.Note(state, SettlingBodies::Settling(*state.rb));
//   for (btRigidBody* rb : settling.Bodies()) ...
#pragma once

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <vector>

namespace engine::detail {

struct BodyState;

class SettlingBodies {
public:
    // Whether activating the body (without force) would change it: its state or its deactivation clock.
    static bool Settling(const btRigidBody& rb) {
        if (rb.isStaticOrKinematicObject()) return false;
        const int state = rb.getActivationState();
        const bool kept = state == ACTIVE_TAG || state == DISABLE_DEACTIVATION || state == DISABLE_SIMULATION;
        return !kept || rb.getDeactivationTime() != 0;
    }

    void Note(BodyState& s, bool settling);
    void Remove(BodyState& s) { Note(s, false); }
    const std::vector<btRigidBody*>& Bodies() const { return bodies_; }

private:
    std::vector<btRigidBody*> bodies_;
    std::vector<BodyState*> states_;  // beside bodies_, for the swap on removal
};

} // namespace engine::detail
