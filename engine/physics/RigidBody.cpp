/*
 * Keeps a body's settings as plain members and hands the physics world each change, while motion
 * calls go straight to the Bullet body. Those calls reach it through Live, which brings in a body
 * still waiting to join and gives null when there is none; reads then return zero or false and
 * writes are dropped, not stored. Settings can be changed at any time, since they stay in the
 * members whether or not the body has joined a world. OnEnable joins the world; OnDisable and
 * OnRemove leave it.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/Checks.h"
#include "engine/physics/detail/FetchAhead.h"
#include "engine/physics/detail/State.h"

#include <cmath>

namespace engine {

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

btVector3 Radians(Vec3 degrees) { return detail::ToBt(glm::radians(degrees)); }
} // namespace

// The state exists from construction on, so the setters can test state_->world without checking
// state_ first.
RigidBody::RigidBody() : state_(std::make_unique<detail::BodyState>()) {}

// Defined here because the header only declares BodyState, and the unique_ptr needs the full type
// to delete it.
RigidBody::~RigidBody() = default;

void RigidBody::Describe(TypeInfo<RigidBody>& t) {
    t.Field("mass", &RigidBody::mass_)
        .Field("drag", &RigidBody::drag_)
        .Field("angularDrag", &RigidBody::angularDrag_)
        .Field("useGravity", &RigidBody::useGravity_)
        .Field("isKinematic", &RigidBody::isKinematic_)
        .Field("freezePosition", &RigidBody::freezePosition_)
        .Field("freezeRotation", &RigidBody::freezeRotation_);
}

// Flush can create the Bullet body, so placed is read only after it. A body may still be unplaced
// then, and callers must handle null.
detail::BodyState* RigidBody::Live() const {
    detail::BodyState* s = state_.get();
    if (!s->world) return nullptr;
    if (s->pending) s->world->Flush();
    return s->placed ? s : nullptr;
}

void RigidBody::SetMass(float mass) {
    // Infinity passes the comparison, hence the separate finite test; NaN fails both.
    if (!detail::Accept(mass > 0 && std::isfinite(mass), *this, "RigidBody mass", "must be a finite number above 0")) return;
    mass_ = mass;
    if (state_->world) state_->world->SettingsChanged(*this);
}

void RigidBody::SetDrag(float drag) {
    // NaN is refused too, since comparing it with 0 gives false.
    if (!detail::Accept(drag >= 0, *this, "RigidBody drag", "must be at least 0")) return;
    drag_ = drag;
    if (state_->world) state_->world->SettingsChanged(*this);
}

void RigidBody::SetAngularDrag(float angularDrag) {
    if (!detail::Accept(angularDrag >= 0, *this, "RigidBody angular drag", "must be at least 0")) return;
    angularDrag_ = angularDrag;
    if (state_->world) state_->world->SettingsChanged(*this);
}

void RigidBody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (state_->world) state_->world->SettingsChanged(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    // An unchanged flag returns early, so the world is not told of a change that did not happen.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (state_->world) state_->world->SettingsChanged(*this);
}

// Packs position locks into bits 0 to 2 and rotation locks into bits 3 to 5. Position Y with
// rotation X gives 2 + 8 = 10, which SetConstraints unpacks the same way.
RigidBodyConstraints RigidBody::constraints() const {
    uint32_t bits = 0;
    for (int i = 0; i < 3; ++i) {
        if (freezePosition_[size_t(i)]) bits |= 1u << i;
        if (freezeRotation_[size_t(i)]) bits |= 1u << (i + 3);
    }
    return RigidBodyConstraints(bits);
}

void RigidBody::SetConstraints(RigidBodyConstraints constraints) {
    for (int i = 0; i < 3; ++i) {
        freezePosition_[size_t(i)] = (uint32_t(constraints) >> i) & 1u;
        freezeRotation_[size_t(i)] = (uint32_t(constraints) >> (i + 3)) & 1u;
    }
    if (state_->world) state_->world->SettingsChanged(*this);
}

Vec3 RigidBody::Velocity() const {
    detail::BodyState* s = Live();
    return s ? detail::ToVec3(s->rb->getLinearVelocity()) : Vec3(0);
}

void RigidBody::SetVelocity(Vec3 velocity) {
    if (!detail::Accept(Finite(velocity), *this, "RigidBody velocity", "must be finite")) return;
    detail::BodyState* s = Live();
    if (!s) return;
    // The linear factor is multiplied in per axis, so an axis whose factor is 0 gets no velocity.
    s->rb->setLinearVelocity(detail::ToBt(velocity) * s->rb->getLinearFactor());
    // Never lost to sleep: a body told to move wakes up.
    s->rb->activate();
}

// Goes by state_ directly rather than through Live, so a hint never triggers a Flush. Stages run
// from 2 down to 0.
void RigidBody::FetchVelocityAhead(int stage) const {
    // The stages read only what the one before asked for: the pointer to the state, then the state's pointer to
    // Bullet's body, whose velocity, linear factor and activation lie on lines of their own.
    static const ptrdiff_t activation = detail::CollisionObjectPlaces::ActivationState();
    // Bullet's setLinearVelocity also bumps the update revision, so its line is fetched along with
    // the velocity.
    static const ptrdiff_t revision = detail::CollisionObjectPlaces::UpdateRevision();
    switch (stage) {
    case 2: __builtin_prefetch(&state_); break;
    case 1: detail::PrefetchRange<offsetof(detail::BodyState, settlingIndex)>(state_.get()); break;
    case 0:
        // The Bullet body may not exist yet, in which case there is nothing to fetch.
        if (const btRigidBody* rb = state_->rb.get()) {
            __builtin_prefetch(reinterpret_cast<const char*>(rb) + activation);
            __builtin_prefetch(reinterpret_cast<const char*>(rb) + revision);
            detail::PrefetchRange<sizeof(btVector3)>(&rb->getLinearVelocity());
            detail::PrefetchRange<sizeof(btVector3)>(&rb->getLinearFactor());
        }
        break;
    default: break;
    }
}

Vec3 RigidBody::AngularVelocity() const {
    detail::BodyState* s = Live();
    return s ? glm::degrees(detail::ToVec3(s->rb->getAngularVelocity())) : Vec3(0);
}

void RigidBody::SetAngularVelocity(Vec3 degreesPerSecond) {
    if (!detail::Accept(Finite(degreesPerSecond), *this, "RigidBody angular velocity", "must be finite")) return;
    detail::BodyState* s = Live();
    if (!s) return;
    // Bullet works in radians per second, so degrees are converted on the way in and back again in
    // AngularVelocity.
    s->rb->setAngularVelocity(Radians(degreesPerSecond) * s->rb->getAngularFactor());
    s->rb->activate();
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (!detail::Accept(Finite(force), *this, "RigidBody force", "must be finite")) return;
    detail::BodyState* s = Live();
    // A kinematic body follows its transform, so forces on it are ignored.
    if (!s || isKinematic_) return;
    btVector3 f = detail::ToBt(force);
    // Bullet divides by mass, so multiplying first cancels it: a velocity change of 3 on a 2 kg
    // body becomes an impulse of 6, which adds 3 m/s.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) s->rb->applyCentralForce(f);
    else s->rb->applyCentralImpulse(f);
    s->rb->activate();
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode) {
    if (!detail::Accept(Finite(force) && Finite(worldPosition), *this, "RigidBody force", "must be finite")) return;
    detail::BodyState* s = Live();
    if (!s || isKinematic_) return;
    btRigidBody& rb = *s->rb;
    btVector3 f = detail::ToBt(force);
    // Bullet wants the point as an offset from the centre of mass, in world axes; a non-zero arm
    // adds spin as well as push.
    btVector3 arm = detail::ToBt(worldPosition) - rb.getCenterOfMassPosition();
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) rb.applyForce(f, arm);
    else rb.applyImpulse(f, arm);
    rb.activate();
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!detail::Accept(Finite(torque), *this, "RigidBody torque", "must be finite")) return;
    detail::BodyState* s = Live();
    if (!s || isKinematic_) return;
    btRigidBody& rb = *s->rb;
    switch (mode) {
    case ForceMode::Force: rb.applyTorque(detail::ToBt(torque)); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(detail::ToBt(torque)); break;
    // Mass-free turns are changes of angular velocity, in degrees; an acceleration acts over one step.
    case ForceMode::Acceleration:
        // Applied to the velocity at once, not accumulated like a torque: 90 deg/s² with a 0.02 s
        // step adds 1.8 deg/s.
        rb.setAngularVelocity(rb.getAngularVelocity() + Radians(torque) * Time::FixedDeltaTime() * rb.getAngularFactor());
        break;
    case ForceMode::VelocityChange:
        rb.setAngularVelocity(rb.getAngularVelocity() + Radians(torque) * rb.getAngularFactor());
        break;
    }
    rb.activate();
}

bool RigidBody::IsSleeping() const {
    detail::BodyState* s = Live();
    return s && s->rb->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    // Bullet's activate also resets the timer that counts towards sleep.
    if (detail::BodyState* s = Live(); s && !isKinematic_) s->rb->activate(true);
}

void RigidBody::Sleep() {
    detail::BodyState* s = Live();
    if (!s || isKinematic_) return;
    // Velocities are cleared first, so the body does not resume its old motion when something
    // wakes it.
    s->rb->setLinearVelocity(btVector3(0, 0, 0));
    s->rb->setAngularVelocity(btVector3(0, 0, 0));
    // The forced call is needed because Bullet's plain setter leaves a body alone once its
    // deactivation is disabled.
    s->rb->forceActivationState(ISLAND_SLEEPING);
    s->world->Slept(*this);
}

bool RigidBody::IsSimulated() const { return Live() != nullptr; }

void RigidBody::OnEnable() {
    // System creates the physics world on first use, so enabling a first body is enough to start
    // physics.
    if (World* w = world()) w->System<PhysicsWorld>().Join(*this);
}

void RigidBody::OnDisable() {
    if (state_->world) state_->world->Leave(*this);
}

void RigidBody::OnRemove() {
    if (state_->world) state_->world->Leave(*this);
}

TOPPLE_REGISTER_COMPONENT(RigidBody)

} // namespace engine
