/*
 * Stores a ball joint's two limits and has the world rebuild the constraint when they change,
 * since limits are read only while it is built.
 */
#include "engine/physics/BallJoint.h"

#include "engine/physics/RigidBody.h"

namespace engine {

void BallJoint::Describe(TypeInfo<BallJoint>& t) {
    DescribeBase(t);
    t.Field("swingLimit", &BallJoint::swingLimit_).Field("twistLimit", &BallJoint::twistLimit_);
}

void BallJoint::SetLimits(float swingDegrees, float twistDegrees) {
    swingLimit_ = swingDegrees;
    twistLimit_ = twistDegrees;
    Changed();
}

TOPPLE_REGISTER_COMPONENT(BallJoint)

} // namespace engine
