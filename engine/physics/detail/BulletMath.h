// Conversions between the engine's glm types and Bullet's, used only inside engine/physics.
//   btVector3 v = detail::ToBt(transform.Position());
//   Vec3 p = detail::ToVec3(body->getWorldTransform().getOrigin());
#pragma once

#include "engine/math/Types.h"

#include <LinearMath/btTransform.h>

namespace engine::detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 ToVec3(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

} // namespace engine::detail
