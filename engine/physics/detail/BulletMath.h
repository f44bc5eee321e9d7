// Conversions between the engine's glm types and Bullet's, and a product of transforms, used only inside
// engine/physics.
//   btVector3 v = detail::ToBt(transform.Position());
//   Vec3 p = detail::ToVec3(body->getWorldTransform().getOrigin());
//   btTransform objectPose = detail::Compose(bodyPose, offsetInverse);   // bodyPose * offsetInverse
#pragma once

#include "engine/math/Types.h"

#include <LinearMath/btTransform.h>

#include <cstring>

namespace engine::detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 ToVec3(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// a * b to the bit as Bullet's scalar operator* works it out (each element the same three products, summed in
// the same order), a basis row four lanes at a time: every pose a body writes back to its object takes one,
// and Bullet's, out of line and one element at a time, was 4% of a flying crowd's frame.
inline btTransform Compose(const btTransform& a, const btTransform& b) {
    using Lanes = btScalar __attribute__((vector_size(4 * sizeof(btScalar))));
    static_assert(sizeof(btVector3) == sizeof(Lanes));
    Lanes r[3];
    for (int i = 0; i < 3; ++i) std::memcpy(&r[i], &b.getBasis()[i], sizeof(Lanes));
    btTransform out;
    btMatrix3x3& basis = out.getBasis();
    for (int i = 0; i < 3; ++i) {
        const btVector3& row = a.getBasis()[i];
        const Lanes product = row.x() * r[0] + row.y() * r[1] + row.z() * r[2];
        basis[i].setValue(product[0], product[1], product[2]);
    }
    const btVector3& o = b.getOrigin();
    const btMatrix3x3& ab = a.getBasis();
    out.getOrigin().setValue(o.x() * ab[0].x() + o.y() * ab[0].y() + o.z() * ab[0].z() + a.getOrigin().x(),
                             o.x() * ab[1].x() + o.y() * ab[1].y() + o.z() * ab[1].z() + a.getOrigin().y(),
                             o.x() * ab[2].x() + o.y() * ab[2].y() + o.z() * ab[2].z() + a.getOrigin().z());
    return out;
}

} // namespace engine::detail
