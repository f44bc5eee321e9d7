/*
 * Stores a hinge's angle limits and reads its current angle from the live Bullet constraint.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/State.h"

namespace engine {

void HingeJoint::Describe(TypeInfo<HingeJoint>& t) {
    DescribeBase(t);
    t.Field("useLimits", &HingeJoint::useLimits_)
        .Field("minAngle", &HingeJoint::minAngle_)
        .Field("maxAngle", &HingeJoint::maxAngle_);
}

void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
    minAngle_ = minDegrees;
    maxAngle_ = maxDegrees;
    useLimits_ = true;
    Changed();
}

void HingeJoint::SetUseLimits(bool use) {
    // The two angles are kept while limits are off, so turning them on again restores the same
    // range.
    useLimits_ = use;
    Changed();
}

float HingeJoint::Angle() const {
    // IsActive flushes first, so the constraint read below is there and built from the latest
    // settings.
    if (!IsActive()) return 0;
    auto* hinge = static_cast<btHingeConstraint*>(State().constraint.get());
    return glm::degrees(float(hinge->getHingeAngle()));
}

TOPPLE_REGISTER_COMPONENT(HingeJoint)

} // namespace engine
