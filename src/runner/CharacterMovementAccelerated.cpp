#include "src/runner/CharacterMovementAccelerated.h"

#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/math/Smoothing.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "src/input/InputHandler.h"

#include <algorithm>
#include <cmath>

namespace game {

void CharacterMovementAccelerated::Describe(engine::TypeInfo<CharacterMovementAccelerated>& t) {
    t.Field("isActive", &CharacterMovementAccelerated::isActive)
        .Field("sensitivity", &CharacterMovementAccelerated::sensitivity)
        .Field("minXPosition", &CharacterMovementAccelerated::minXPosition)
        .Field("maxXPosition", &CharacterMovementAccelerated::maxXPosition)
        .Field("speed", &CharacterMovementAccelerated::speed)
        .Field("isGravityEnabled", &CharacterMovementAccelerated::isGravityEnabled)
        .Field("gravity", &CharacterMovementAccelerated::gravity)
        .Field("rayOffset", &CharacterMovementAccelerated::rayOffset)
        .Field("heightOffset", &CharacterMovementAccelerated::heightOffset)
        .Field("rayLength", &CharacterMovementAccelerated::rayLength)
        .Field("slowDown", &CharacterMovementAccelerated::slowDown)
        .Field("lateralWallDistance", &CharacterMovementAccelerated::lateralWallDistance)
        .Field("lookAtTarget", &CharacterMovementAccelerated::lookAtTarget);
}

void CharacterMovementAccelerated::OnCreate() { instance = this; }

void CharacterMovementAccelerated::OnStart() {
    // The same finger travel across the same fraction of the screen steers equally on every device.
    sceenCoef = kReferenceScreenWidth / engine::CurrentInput().ScreenSize().x;
    InputHandler::OnMove.Subscribe(this, &CharacterMovementAccelerated::Drag);
    layerMask = engine::Layers::GetMask({"Ground", "Water"});
    blockMask = engine::Layers::GetMask({"Block"});
    currentMinX = minXPosition;
    currentMaxX = maxXPosition;
}

void CharacterMovementAccelerated::OnRemove() {
    // Harmless when the controller never started: there is then no entry to remove.
    InputHandler::OnMove.Unsubscribe(this, &CharacterMovementAccelerated::Drag);
}

void CharacterMovementAccelerated::Drag(engine::Vec2 delta) { xDragAmount += delta.x; }

void CharacterMovementAccelerated::OnPhysicsStep() {
    // Walls on either side narrow the target's range; once a probe misses, its bound returns to the default.
    const engine::Vec3 origin = transform().Position() + engine::Vec3(0, kWallProbeHeight, 0);
    const engine::Vec3 right = transform().Right();
    engine::RaycastHit hit;
    currentMaxX = engine::Physics::Raycast(origin, right, kWallProbeLength, blockMask, hit)
                      ? hit.point.x - lateralWallDistance
                      : maxXPosition;
    currentMinX = engine::Physics::Raycast(origin, -right, kWallProbeLength, blockMask, hit)
                      ? hit.point.x + lateralWallDistance
                      : minXPosition;
}

void CharacterMovementAccelerated::OnFrame() {
    const float dt = engine::Time::DeltaTime();
    if (isActive) Steer(dt);
    if (isGravityEnabled) FollowGround(dt);
    // Drags of an inactive frame are dropped, not saved up for later.
    xDragAmount = 0;
}

void CharacterMovementAccelerated::Steer(float dt) {
    engine::Transform& t = transform();
    const engine::Vec3 p0 = t.Position();
    xAmount += xDragAmount * sensitivity * sceenCoef;
    // Lower bound first, so crossed bounds (walls closer than twice the gap) settle on the lower one.
    if (xAmount < currentMinX) xAmount = currentMinX;
    else if (xAmount > currentMaxX) xAmount = currentMaxX;

    t.SetPosition(engine::SmoothToward(p0, {xAmount, p0.y, p0.z}, dampVelocity, kSmoothTime, engine::kNoSpeedLimit, dt));

    if (lookAtTarget) {
        // Face the steering target one unit ahead of where the frame began.
        const engine::Vec3 p1 = t.Position();
        const engine::Vec3 heading{xAmount - p1.x, p0.y - p1.y, p0.z + 1 - p1.z};
        t.SetRotation(engine::Slerp(t.Rotation(), engine::FacingRotation(heading), kTurnFraction));
    }

    // The run goes along world z whatever the character faces.
    t.Translate(engine::Vec3(0, 0, 1) * speed * slowDown * dt, engine::Space::World);
}

void CharacterMovementAccelerated::FollowGround(float dt) {
    engine::Transform& t = transform();
    const engine::Vec3 p = t.Position();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(p + rayOffset, {0, -1, 0}, rayLength, layerMask, hit)) {
        // diff is 0 at the rest height: ground y + rayLength - rayOffset.y - heightOffset.
        const float diff = hit.point.y - (p.y + heightOffset + rayOffset.y - rayLength);
        float rise;
        if (std::fabs(diff) < kSnapDistance) rise = diff;
        else rise = std::max(diff, -gravity) * dt * kGroundApproachRate;  // sinking is bounded, climbing is not
        t.Translate({0, rise, 0}, engine::Space::World);
        ySpeed = 0;
    } else {
        ySpeed -= gravity * dt;
        t.Translate({0, ySpeed * dt, 0}, engine::Space::World);
    }
}

void CharacterMovementAccelerated::OnDrawDebug(engine::DebugDraw& draw) {
    const engine::Vec3 start = transform().Position() + rayOffset;
    draw.DrawLine(start, start + engine::Vec3(0, -rayLength, 0), engine::Color(1, 0, 0, 1));
}

TOPPLE_REGISTER_COMPONENT(CharacterMovementAccelerated)

} // namespace game
