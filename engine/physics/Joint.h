// Joints tie a rigid body to another (or to a fixed point in the world) for ragdolls. `Joint` is the common
// base of BallJoint and HingeJoint: the joint sits on the limb's object, which must carry a RigidBody, and
// names the body it hangs from. The anchor and axis are in the limb's local space; the joint's rest pose is the
// pose of both bodies when the joint first comes into the world, and limits are measured from it. Jointed
// bodies do not collide with each other unless `enableCollision` is set.
//   auto* j = forearm.AddComponent<engine::HingeJoint>();
//   j->SetConnectedBody(upperArm.GetComponent<engine::RigidBody>());
//   j->SetAnchor({0, 0.3f, 0});  j->SetAxis({1, 0, 0});  j->SetLimits(-90, 0);
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Types.h"

#include <memory>

namespace engine {

class RigidBody;
class PhysicsWorld;
namespace detail {
struct JointState;
enum class JointKind { Ball, Hinge };
} // namespace detail

class Joint : public Component {
    TOPPLE_COMPONENT(Joint)
public:
    Joint();
    ~Joint() override;
    static void Describe(TypeInfo<Joint>& t);

    // Empty: the joint holds the limb to the point in the world where the anchor was.
    RigidBody* connectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(RigidBody* body);
    Vec3 anchor() const { return anchor_; }
    void SetAnchor(Vec3 localAnchor);
    Vec3 axis() const { return axis_; }
    void SetAxis(Vec3 localAxis);
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    // In the physics world: both bodies are simulated.
    bool IsActive() const;
    virtual detail::JointKind Kind() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnRemove() override;

protected:
    void Changed();
    detail::JointState& State() const { return *state_; }
    template <class T>
    static void DescribeBase(TypeInfo<T>& t) {
        t.Field("connectedBody", static_cast<Ref<RigidBody> T::*>(&Joint::connectedBody_))
            .Field("anchor", static_cast<Vec3 T::*>(&Joint::anchor_))
            .Field("axis", static_cast<Vec3 T::*>(&Joint::axis_))
            .Field("enableCollision", static_cast<bool T::*>(&Joint::enableCollision_));
    }

private:
    friend class PhysicsWorld;
    Ref<RigidBody> connectedBody_;
    Vec3 anchor_{0};
    Vec3 axis_{1, 0, 0};
    bool enableCollision_ = false;
    std::unique_ptr<detail::JointState> state_;
};

} // namespace engine
