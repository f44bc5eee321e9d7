/*
 * Keeps the settings common to the joint kinds and reports changes to the physics world, which
 * drops the constraint at once and builds a new one at a later flush. A new partner, anchor or
 * axis also clears `framesKnown`, so the rest pose is taken from where the bodies then stand.
 * Other changes keep the old rest pose, and limits stay measured from it.
 */
#include "engine/physics/Joint.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/State.h"

namespace engine {

Joint::Joint() : state_(std::make_unique<detail::JointState>()) {}

Joint::~Joint() = default;

void Joint::Describe(TypeInfo<Joint>& t) { DescribeBase(t); }

void Joint::Changed() {
    if (state_->world) state_->world->SettingsChanged(*this);
}

void Joint::SetConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    state_->framesKnown = false;  // a new partner: the rest pose is taken again
    Changed();
}

void Joint::SetAnchor(Vec3 localAnchor) {
    anchor_ = localAnchor;
    state_->framesKnown = false;
    Changed();
}

void Joint::SetAxis(Vec3 localAxis) {
    axis_ = localAxis;
    state_->framesKnown = false;
    Changed();
}

void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Changed();
}

bool Joint::IsActive() const {
    // More than a getter: the flush may place bodies and build constraints before the answer is
    // known.
    if (state_->world) state_->world->Flush();
    return state_->constraint != nullptr;
}

void Joint::OnEnable() {
    if (World* w = world()) w->System<PhysicsWorld>().Join(*this);
}

void Joint::OnDisable() {
    if (state_->world) state_->world->Leave(*this);
}

void Joint::OnRemove() {
    if (state_->world) state_->world->Leave(*this);
}

TOPPLE_REGISTER_COMPONENT(Joint)

} // namespace engine
