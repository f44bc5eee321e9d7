/*
 * Glides the camera's object toward its target plus an offset, and swings that offset together
 * with the camera's rotation when the view turns. The start hook settles the offset, the frame
 * hook reads it, and the turn routine rewrites it on physics steps, so the offset is the state the
 * follow and the turn share. Clearing the follow flag stops the frame work and refuses new turns,
 * while a turn already under way runs to its end.
 */
#include "src/presentation/CamFollow.h"

#include "engine/core/Time.h"
#include "engine/math/Rotation.h"
#include "engine/math/Smoothing.h"
#include "engine/math/Vector.h"

#include <algorithm>

namespace game {

void CamFollow::OnCreate() { Instance = this; }

void CamFollow::OnStart() {
    initialPosition = transform().Position();
    if (target) offset = transform().Position() - target->transform().Position();
    // A manual offset wins over the measured one. Zero means "not set" here, so an offset of
    // exactly zero can't be asked for this way.
    if (!engine::IsApproxZero(offsetManuel)) offset = offsetManuel;
    if (additionalIsForward) additionalVector = -transform().Forward();
}

void CamFollow::OnFrame() {
    if (!isFollowing) return;
    additionalY = 0;
    if (!target) return;
    engine::Vec3 followed = target->transform().Position();
    // Adding the offset below cancels this subtraction, so the desired x is the starting x even
    // after a turn has changed the offset. With a start at x = 2 and an offset of 0.5, followed.x
    // is 1.5 and the desired x is 2.
    if (lockX) followed.x = initialPosition.x - offset.x;
    const engine::Vec3 desired = followed + offset;
    transform().SetPosition(engine::SmoothToward(transform().Position(), desired, vel, smoothTime,
                                               engine::kNoSpeedLimit, engine::Time::DeltaTime()));
    if (lookAtTarget) transform().LookAt(followed + lookOffset, {0, 1, 0});
}

// The offset is not measured again, so the camera glides to the same relative place beside the new
// target. With null the camera stays where it is.
void CamFollow::SetNewTarget(engine::SceneObject* newTarget) { target = newTarget; }

void CamFollow::TurnCamera(engine::Vec3 oldForward, engine::Vec3 newForward) {
    if (!isFollowing) return;
    StartRoutine(Turn(engine::FromToRotation(oldForward, newForward)));
}

engine::Routine CamFollow::Turn(engine::Quat turn) {
    const float period = kTurnSeconds;
    float counter = 0;
    // Both ends are fixed before the loop. Each step blends between them instead of adding to the
    // last result, so no rounding error builds up.
    const engine::Vec3 pastOffset = offset;
    const engine::Vec3 targetOffset = turn * pastOffset;
    const engine::Quat pastRotation = transform().Rotation();
    const engine::Quat targetRotation = turn * pastRotation;  // turn in world axes, after the current rotation
    while (counter < period) {
        counter += engine::Time::FixedDeltaTime();
        // The cap makes the last step land exactly on the target. With physics steps of 0.3 s the
        // counter reaches 1.2 on the fourth step, and t runs 0.3, 0.6, 0.9, 1.
        const float t = std::min(counter / period, 1.0f);
        transform().SetRotation(engine::Slerp(pastRotation, targetRotation, t));
        offset = engine::SlerpVector(pastOffset, targetOffset, t);
        co_await engine::NextPhysicsStep{};
    }
}

void CamFollow::Describe(engine::TypeInfo<CamFollow>& t) {
    t.Field("target", &CamFollow::target)
     .Field("lookOffset", &CamFollow::lookOffset)
     .Field("offsetManuel", &CamFollow::offsetManuel)
     .Field("additionalY", &CamFollow::additionalY)
     .Field("additionalVector", &CamFollow::additionalVector)
     .Field("additionalIsForward", &CamFollow::additionalIsForward)
     .Field("stickObject", &CamFollow::stickObject)
     .Field("smoothTime", &CamFollow::smoothTime)
     .Field("isScaling", &CamFollow::isScaling)
     .Field("maxScale", &CamFollow::maxScale)
     .Field("lookAtTarget", &CamFollow::lookAtTarget)
     .Field("lockX", &CamFollow::lockX)
     .Field("addtionalYCo", &CamFollow::addtionalYCo)
     .Field("isFollowing", &CamFollow::isFollowing)
     .Method("SetStackCount", &CamFollow::SetStackCount);
}

TOPPLE_REGISTER_COMPONENT(CamFollow)

} // namespace game
