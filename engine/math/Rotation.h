// Rotations in the world's conventions: degrees, left-handed (+z forward, +x right, y up), Euler angles
// applied about z, then x, then y (q = Ry * Rx * Rz). Every result is a unit quaternion.
//   engine::Quat q = engine::Euler({0, 90, 0});            // q * (0,0,1) == (1,0,0)
//   engine::Quat look = engine::FacingRotation(target - eye);
//   q = engine::RotateTowards(q, look, turnSpeed * dt);
#pragma once

#include "engine/math/Types.h"

namespace engine {

Quat Euler(Vec3 degrees);
Vec3 ToEuler(Quat q);                          // each angle in [0, 360)
Quat AngleAxis(float degrees, Vec3 axis);      // a zero axis gives identity
// Rotation whose local +z points along forward and whose local +y leans towards up. A zero forward gives
// identity; a forward parallel to up turns +z straight onto forward.
Quat FacingRotation(Vec3 forward, Vec3 up = {0, 1, 0});
Quat FromToRotation(Vec3 from, Vec3 to);       // opposite vectors turn half a turn about a perpendicular
Quat Slerp(Quat a, Quat b, float t);           // t clamped to 0..1, shortest path
Quat SlerpUnclamped(Quat a, Quat b, float t);
Quat Lerp(Quat a, Quat b, float t);            // normalised linear blend, t clamped, shortest path
float Angle(Quat a, Quat b);                   // degrees, 0..180
// Steps from towards to by at most maxDegrees, landing exactly on to.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

} // namespace engine
