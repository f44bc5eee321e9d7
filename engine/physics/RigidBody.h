// A rigid body puts its object under physics: gravity, velocities, forces, contacts. The colliders on the
// object and on its descendants (down to the next rigid body) form its shape. A kinematic body is moved only
// by its transform and pushes dynamic bodies out of the way. Axis locks freeze movement along or rotation
// about world axes. Setting a velocity, force or torque wakes a sleeping body. Destroying or disabling the
// component leaves its colliders behind as static colliders.
// Fields are tuning fields for content; at run time change them through the setters.
// Angular velocities are in degrees per second; forces in newtons, torques in newton-metres.
//   auto* rb = guy.AddComponent<engine::RigidBody>();
//   rb->SetConstraints(engine::RigidBodyConstraints::FreezePositionY | engine::RigidBodyConstraints::FreezeRotation);
//   rb->SetVelocity({0, 0, 3});  rb->AddImpulse({0, 5, 0});
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Types.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {

class PhysicsWorld;
namespace detail { struct BodyState; }

// Axis locks, combined with `|`.
enum class RigidBodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = 7u,
    FreezeRotation = 7u << 3,
    FreezeAll = 63u,
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return RigidBodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
    return RigidBodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr bool HasAny(RigidBodyConstraints set, RigidBodyConstraints bits) { return (set & bits) != RigidBodyConstraints::None; }

enum class ForceMode {
    Force,           // continuous over the next physics step, scaled by mass (N, N·m)
    Acceleration,    // continuous over the next physics step, independent of mass (m/s², deg/s²)
    Impulse,         // at once, scaled by mass (N·s)
    VelocityChange,  // at once, independent of mass (m/s, deg/s)
};

class RigidBody : public Component {
    TOPPLE_COMPONENT(RigidBody)
public:
    RigidBody();
    ~RigidBody() override;
    static void Describe(TypeInfo<RigidBody>& t);

    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    RigidBodyConstraints constraints() const;
    void SetConstraints(RigidBodyConstraints constraints);

    // Velocities of the centre of mass. A frozen axis reads and stays 0.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    // For a hook's FetchAhead that will set or read this body's velocity: asks for what that reads, a link of
    // the chain a stage (2: this component, 1: its state, 0: Bullet's body). A hint only.
    static constexpr int kVelocityFetchStages = 3;
    void FetchVelocityAhead(int stage) const;
    Vec3 AngularVelocity() const;            // degrees per second about world axes
    void SetAngularVelocity(Vec3 degreesPerSecond);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddImpulse(Vec3 impulse) { AddForce(impulse, ForceMode::Impulse); }
    void AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();
    // In the physics world (enabled, on an active object).
    bool IsSimulated() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnRemove() override;

private:
    friend class PhysicsWorld;
    // Creates the body now if it is waiting to join; null when it is not in a world.
    detail::BodyState* Live() const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    std::array<bool, 3> freezePosition_{};
    std::array<bool, 3> freezeRotation_{};
    std::unique_ptr<detail::BodyState> state_;
};

} // namespace engine
