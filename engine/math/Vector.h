// Vector and scalar helpers on top of glm: zero-safe normalising, clamped interpolation, angles in degrees,
// and the small float utilities gameplay code keeps reaching for. Plain functions, no state.
//   engine::Vec3 dir = engine::Normalized(target - position);       // zero vector stays zero
//   position = engine::MoveTowards(position, target, speed * dt);
//   float a = engine::SignedAngle(forward, dir, {0, 1, 0});           // + turns +z towards +x
#pragma once

#include "engine/math/Types.h"

namespace engine {

// Squared lengths below this count as zero (about 1e-5 in length).
inline constexpr float kApproxZeroSqr = 9.99999944e-11f;

bool IsApproxZero(Vec3 v);
float Magnitude(Vec3 v);
Vec3 Normalized(Vec3 v);                       // zero when IsApproxZero(v)
Vec3 AnyPerpendicular(Vec3 unit);              // some unit vector at right angles to a unit vector

Vec3 Lerp(Vec3 a, Vec3 b, float t);            // t clamped to 0..1
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
// Turns a's direction towards b's and blends the length linearly; t clamped to 0..1.
Vec3 SlerpVector(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
Vec3 ClampMagnitude(Vec3 v, float maxLength);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);

float Angle(Vec3 from, Vec3 to);               // degrees, 0..180; 0 when either is near zero
// Angle from `from` to `to`, positive when it turns the way a positive rotation about `axis` does.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

float Clamp01(float t);
float LerpF(float a, float b, float t);        // t clamped to 0..1
float InverseLerp(float a, float b, float value);  // clamped to 0..1; 0 when a == b
float MoveTowardsF(float current, float target, float maxDelta);
float Repeat(float t, float length);           // wraps into [0, length)
float PingPong(float t, float length);         // 0 -> length -> 0 ...
float DeltaAngle(float current, float target); // shortest difference in degrees, in (-180, 180]
bool Approximately(float a, float b);          // equal up to a relative 1e-6

} // namespace engine
