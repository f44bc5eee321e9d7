// A hinge joint: the limb turns about `axis` through the anchor, optionally between two angles in degrees from
// the rest pose. A positive angle is the turn `Transform::Rotate(axis, angle, Space::World)` makes with the
// axis in world space. A limit acts once passed, so a fast swing may overshoot it by one step's turn.
//   auto* knee = shin.AddComponent<engine::HingeJoint>();
//   knee->SetConnectedBody(thigh);  knee->SetAxis({1, 0, 0});  knee->SetLimits(0, 120);
#pragma once

#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint : public Joint {
    TOPPLE_COMPONENT(HingeJoint)
public:
    static void Describe(TypeInfo<HingeJoint>& t);
    detail::JointKind Kind() const override { return detail::JointKind::Hinge; }

    bool useLimits() const { return useLimits_; }
    float minAngle() const { return minAngle_; }
    float maxAngle() const { return maxAngle_; }
    void SetLimits(float minDegrees, float maxDegrees);  // and turns limits on
    void SetUseLimits(bool use);
    // The current angle from the rest pose, in degrees; 0 while the joint is not in the world.
    float Angle() const;

private:
    bool useLimits_ = false;
    float minAngle_ = -90;
    float maxAngle_ = 90;
};

} // namespace engine
