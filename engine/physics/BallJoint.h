// A ball joint: the limb turns freely about the anchor within a cone around `axis` (the swing limit, the
// cone's half angle) and twists about `axis` within ± the twist limit. Degrees; 180 leaves an angle free.
//   auto* shoulder = arm.AddComponent<engine::BallJoint>();
//   shoulder->SetConnectedBody(torso);  shoulder->SetAnchor({0, 0.25f, 0});
//   shoulder->SetLimits(60, 30);
#pragma once

#include "engine/physics/Joint.h"

namespace engine {

class BallJoint : public Joint {
    TOPPLE_COMPONENT(BallJoint)
public:
    static void Describe(TypeInfo<BallJoint>& t);
    detail::JointKind Kind() const override { return detail::JointKind::Ball; }

    float swingLimit() const { return swingLimit_; }
    float twistLimit() const { return twistLimit_; }
    void SetLimits(float swingDegrees, float twistDegrees);

private:
    float swingLimit_ = 45;
    float twistLimit_ = 20;
};

} // namespace engine
