/*
 * Keeps the settings common to the collider kinds and ties a collider to the physics world.
 * Enabling it only queues it there; the shape is built at the world's next flush. Setters store
 * their value first and then report the change, so several changes between two flushes cost one
 * rebuild.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Checks.h"
#include "engine/physics/detail/State.h"

#include <cmath>

namespace engine {

namespace {
// A plain counter: colliders must be made on one thread for ids to stay unique and in creation
// order.
uint64_t gNextColliderId = 1;
} // namespace

Collider::Collider() : id_(gNextColliderId++), state_(std::make_unique<detail::ColliderState>()) {}

Collider::~Collider() = default;

void Collider::Describe(TypeInfo<Collider>& t) { DescribeBase(t); }

void Collider::ShapeChanged() {
    // Outside the world there is nothing to rebuild, as placing the collider reads the fields
    // afresh.
    if (state_->world) state_->world->ShapeChanged(*this);
}

void Collider::SetCenter(Vec3 center) {
    if (!detail::Accept(std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z), *this,
                        "Collider centre", "must be finite"))
        return;
    center_ = center;
    ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    if (!detail::Accept(friction >= 0, *this, "Collider friction", "must be at least 0")) return;
    friction_ = friction;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    if (!detail::Accept(bounciness >= 0 && bounciness <= 1, *this, "Collider bounciness", "must lie in 0-1")) return;
    bounciness_ = bounciness;
    ShapeChanged();
}

RigidBody* Collider::attachedBody() const {
    // A pending collider may not have its present owner yet; the flush settles that before the
    // answer.
    if (state_->world && state_->pending) state_->world->Flush();
    return state_->placed ? state_->owner : nullptr;
}

void Collider::OnEnable() {
    if (World* w = world()) w->System<PhysicsWorld>().Join(*this);
}

void Collider::OnDisable() {
    if (state_->world) state_->world->Leave(*this);
}

void Collider::OnRemove() {
    // Does nothing after OnDisable, because Leave has already cleared the world pointer.
    if (state_->world) state_->world->Leave(*this);
}

TOPPLE_REGISTER_COMPONENT(Collider)

} // namespace engine
