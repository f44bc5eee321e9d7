// Critically damped smoothing: follows a moving target without oscillating or overshooting. The caller
// keeps the velocity between calls (start it at zero).
//   Vec3 camVelocity{};                                   // a field of the follower
//   pos = engine::SmoothToward(pos, target, camVelocity, 0.3f, dt);
//   yaw = engine::SmoothTowardAngle(yaw, targetYaw, yawVelocity, 0.2f, 360.0f, dt);
#pragma once

#include <limits>

#include "engine/math/Types.h"

namespace engine {

inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

// smoothTime is roughly the time to reach the target; maxSpeed caps the speed of approach.
// A deltaTime of zero or less returns current and leaves velocity alone.
float SmoothToward(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
float SmoothToward(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 SmoothToward(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);
Vec3 SmoothToward(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);
// Angles in degrees, taking the short way round; the result may leave [0, 360).
float SmoothTowardAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);

} // namespace engine
